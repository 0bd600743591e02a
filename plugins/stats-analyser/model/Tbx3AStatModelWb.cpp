// The AWB graph data and the white-balance writes of the statistics model.
#include "model/Tbx3AStatModel.h"

#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/TbxWholeNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TUNEBENCH {

using namespace Tbx3AKeys;

namespace {

// A missing group or an empty key both end in null, so callers have to test just the returned
// item.
TbxRegItem *Query(TbxRegGroup *group, const QString &key)
{
    return group == nullptr || key.isEmpty() ? nullptr : group->QueryItem(key);
}

// A register the table lacks is skipped without a sign, so a series of writes still reaches the
// others.
void Set(TbxRegItem *item, double value)
{
    if (item)
        item->SetValue(value, 0, false);
}

// A register value as 16 bits: the low bits of its whole part, 0 for a NaN.
quint16 U16(double value) { return static_cast<quint16>(TbxWholeNumber::TruncWide(value)); }

// floor(t * t) >> 8 with t = ((x - p5) << 8) / p3 taken in single precision.
qint64 WhiteZoneEdge(qint64 x, const int p[6])
{
    // The shifted difference is divided as whole numbers, truncating, before it becomes a float;
    // p[3] must not be 0. With x = 23272, p[5] = 3272 and p[3] = 20000, t is 256 and the edge
    // 65536 >> 8 = 256.
    const float t = static_cast<float>(((x - p[5]) * 256) / p[3]);
    return TbxWholeNumber::TruncWide(std::floor(double(t) * double(t))) >> 8;
}

// A whole number held within int.
int WithinInt(__int128 value)
{
    // The clamp happens in 128 bits, before the narrowing, so a large value ends at the int limit
    // instead of wrapping.
    return int(std::clamp<__int128>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The curve's (x p0 + 256 p1) / (x + p2) at an edge x, taken without overflow for any 32-bit
// parameters and held within int.
qint64 CurveAtEdge(qint64 x, const int p[6])
{
    // The caller has to make sure that x + p[2] is not 0.
    return WithinInt((__int128(x) * p[0] + __int128(p[1]) * 256) / (__int128(x) + p[2]));
}

// The white gain of a light source: ((s * 65536) / gain) / s1, 0 when a divisor is 0.
quint32 WhiteGain(quint16 s, quint16 s1, quint16 gain)
{
    if (gain == 0 || s1 == 0)
        return 0;
    // 65535 * 65536 still fits 32 unsigned bits, so the product cannot wrap. For s = s1 = 256 and
    // gain = 128 the result is 131072 / 256 = 512.
    return (quint32(s) * 65536u / gain) / s1;
}

} // namespace

// On false p is left unset, so callers must return before reading it.
bool Tbx3AStatModel::CurveParams(int p[6]) const
{
    const TbxRegItem *item = Query(m_awbAttrGroup, K(CurvePara));
    if (!item)
        return false;
    for (int i = 0; i < 6; ++i)
        p[i] = int(TbxWholeNumber::TruncWide(item->GetValue(quint32(i))));
    return true;
}

// Turns the zone's averages into gains that bring red and blue up or down to green, in units where
// 256 is 1. The zone comes from the bin shown in the table, whereas SetLightSourceFromZone takes
// the bin the graph draws.
bool Tbx3AStatModel::ApplyZoneToManualWb(int row, int column)
{
    double v[4];
    AwbZoneValues(AwbZoneIndex(row, column, AwbInfo().bin), v);
    const quint16 r = U16(v[0]), g = U16(v[1]), b = U16(v[2]), count = U16(v[3]);
    // Both divisors are checked ahead of the first write, so a refused zone leaves the registers
    // as they were.
    if (count == 0 || r == 0 || b == 0)
        return false;
    Set(Query(m_wbAttrGroup, K(WbBypass)), 0);
    Set(Query(m_wbAttrGroup, K(WbOpType)), 1);
    // For g = 256 and r = 128 this writes 512, a gain of two; green itself stays at 256.
    Set(Query(m_mwbAttrGroup, K(WbRGain)), quint16(qint64(std::floor(float(g) * 256.0f / float(r)))));
    Set(Query(m_mwbAttrGroup, K(WbGrGain)), 256);
    Set(Query(m_mwbAttrGroup, K(WbGbGain)), 256);
    Set(Query(m_mwbAttrGroup, K(WbBGain)), quint16(qint64(std::floor(float(g) * 256.0f / float(b)))));
    Set(Query(m_wbAttrGroup, K(WbAlgType)), 0);
    return true;
}

// The four keys follow one another from LightWhiteRGain: red gain, blue gain, status, radius.
// Callers index the array in that order and must check each entry for null.
void Tbx3AStatModel::QueryLightSourceItems(int index, TbxRegItem *items[4])
{
    for (int i = 0; i < 4; ++i)
        items[i] = Query(m_awbAttrExGroup, LightSourceKey(m_keyStyle, index, Next(LightWhiteRGain, i)));
}

// Stores the zone's colour as a light source. The zone's ratios to green, weighted by the static
// white balance, are inverted by WhiteGain; without the static balance or one of the four items
// nothing is written.
void Tbx3AStatModel::SetLightSourceFromZone(int row, int column, int index, bool add, int radius)
{
    double v[4];
    AwbZoneValues(AwbZoneIndex(row, column, AwbInfo().source), v);
    quint16 s0 = 0, s1 = 0, s3 = 0;
    if (!StaticWhiteBalance(s0, s1, s3))
        return;
    const quint16 r = U16(v[0]), g = U16(v[1]), b = U16(v[2]);
    const quint32 d = quint32(g) * s1;
    // A zone without green keeps both ratios at 0, which WhiteGain turns into gains of 0;
    // LoadExtraLightSources then puts such a source at the origin.
    quint16 rg = 0, bg = 0;
    if (d != 0) {
        // With s0 = s1 = 256, r = 128 and g = 256 the ratio is 128, and the red gain written below
        // becomes 512.
        rg = quint16(qint64(std::floor(float(r) * float(s0) * 256.0f / float(d))));
        bg = quint16(qint64(std::floor(float(b) * float(s3) * 256.0f / float(d))));
    }
    TbxRegItem *items[4];
    QueryLightSourceItems(index, items);
    if (!items[0] || !items[1] || !items[2] || !items[3])
        return;
    items[0]->SetValue(WhiteGain(s0, s1, rg), 0, false);
    items[1]->SetValue(WhiteGain(s3, s1, bg), 0, false);
    items[2]->SetValue(add ? 1 : 2, 0, false);
    items[3]->SetValue(radius, 0, false);
}

// When an item is absent the four outputs keep what the caller put in them, so they need initial
// values.
void Tbx3AStatModel::GetLightSource(int index, int &whiteRGain, int &whiteBGain, int &status, int &radius)
{
    TbxRegItem *items[4];
    QueryLightSourceItems(index, items);
    if (!m_awbAttrExGroup || !items[0] || !items[1] || !items[2] || !items[3])
        return;
    whiteRGain = int(TbxWholeNumber::TruncWide(items[0]->GetValue(0)));
    whiteBGain = int(TbxWholeNumber::TruncWide(items[1]->GetValue(0)));
    status = int(TbxWholeNumber::TruncWide(items[2]->GetValue(0)));
    radius = int(TbxWholeNumber::TruncWide(items[3]->GetValue(0)));
}

void Tbx3AStatModel::SetLightSource(int index, int whiteRGain, int whiteBGain, int status, int radius)
{
    TbxRegItem *items[4];
    QueryLightSourceItems(index, items);
    if (!items[0] || !items[1] || !items[2] || !items[3])
        return;
    const int values[4] = {whiteRGain, whiteBGain, status, radius};
    for (int i = 0; i < 4; ++i) {
        // -1 means "leave this register alone", which lets a caller change a single field of the
        // light source.
        if (values[i] != -1)
            items[i]->SetValue(values[i], 0, false);
    }
}

// The order matters: CalcCurveBand filters its points by the limits UpdateWhiteZone has just
// stored. The first step that fails stops the rest, whose earlier data then stays.
bool Tbx3AStatModel::UpdateAwbGraph()
{
    return UpdateCurve() && UpdateWhiteZone() && UpdateCurveBand() && LoadExtraLightSources();
}

bool Tbx3AStatModel::UpdateCurve()
{
    int p[6];
    if (!m_awbAttrGroup || !CurveParams(p))
        return false;
    m_curve.clear();
    // For a negative p[2] the walk starts just right of the pole, where the divisor is 1: p[2] =
    // -100 starts at x = 101. Below -511 the start lies past 512 and the curve stays empty.
    const qint64 start = p[2] < 0 ? 1 - qint64(p[2]) : 80;
    for (qint64 x = start; x <= 512; ++x) {
        // With p[0] = 10, p[1] = 200 and p[2] = 100, x = 100 gives 52200 / 200 = 261.
        const quint32 numerator = quint32(qint64(p[0]) * x + qint64(p[1]) * 256);
        const quint32 divisor = quint32(x + p[2]);
        m_curve.emplace_back(int(x), int(numerator / divisor));
    }
    return true;
}

bool Tbx3AStatModel::UpdateWhiteZone()
{
    int p[6];
    if (!CurveParams(p) || !Query(m_awbAttrGroup, K(CtLimitOpType)))
        return false;
    // These limits stand unless CalcWhiteZoneLimits replaces them. Widened by a tenth on each side
    // below, 128 becomes 115 and 384 becomes 422.
    int xMin = 128, yMax = 384, xMax = 384, yMin = 128;
    CalcWhiteZoneLimits(p, xMin, yMax, xMax, yMin);
    Tbx3AAwbGraphData &graph = AwbGraphData();
    graph.xMin = quint16(qint64(std::floor(xMin * 0.9f + 0.5f)));
    graph.yMax = quint16(qint64(std::floor(yMax * 1.1f + 0.5f)));
    graph.xMax = quint16(qint64(std::floor(xMax * 1.1f + 0.5f)));
    graph.yMin = quint16(qint64(std::floor(yMin * 0.9f + 0.5f)));
    return true;
}

// The limits are passed in with their defaults and are changed only when the operation type is 0
// and both colour temperatures exist.
void Tbx3AStatModel::CalcWhiteZoneLimits(const int p[6], int &xMin, int &yMax, int &xMax, int &yMin)
{
    const TbxRegItem *opType = Query(m_awbAttrGroup, K(CtLimitOpType));
    const TbxRegItem *high = Query(m_awbAttrGroup, K(HighColorTemp));
    const TbxRegItem *low = Query(m_awbAttrGroup, K(LowColorTemp));
    if (!opType || opType->GetValue(0) != 0.0 || !high || !low)
        return;
    const qint64 h = TbxWholeNumber::TruncWide(high->GetValue(0));
    const qint64 l = TbxWholeNumber::TruncWide(low->GetValue(0));
    qint64 lo = xMin, top = yMax, hi = xMax, bottom = yMin;

    // 23272 is what the formula gives at 11000 (2560000 / 110), so a lower setting counts as
    // 11000. In the same way 111304 below is 2560000 / 23, the value for 2300 to 2399.
    const qint64 xh = h > 10999 ? 2560000 / (h / 100) : 23272;
    if (p[3] != 0)
        lo = WhiteZoneEdge(xh, p);
    // An edge left of the pole at x = -p[2] moves to the first whole x beyond it, so the curve is
    // read on its right branch.
    if (lo < -qint64(p[2]))
        lo = 1 - qint64(p[2]);
    if (p[2] + lo != 0)
        top = CurveAtEdge(lo, p);
    top = std::min<qint64>(top, 512);

    // The lower bound of 1 keeps a temperature under 100 from dividing by zero.
    const qint64 xl = l <= 2399 ? 2560000 / std::max<qint64>(1, l / 100) : 111304;
    if (p[3] != 0)
        hi = WhiteZoneEdge(xl, p);
    hi = std::min<qint64>(hi, 512);
    if (p[2] + hi != 0)
        bottom = CurveAtEdge(hi, p);
    // The curve tends to p[0] as x grows, so the lower limit is not let below that value.
    bottom = std::max<qint64>(bottom, p[0]);

    // Only this edge still needs narrowing with care: 1 - p[2] reaches 2147483649 for the smallest
    // int.
    xMin = WithinInt(lo);
    yMax = int(top);
    xMax = int(hi);
    yMin = int(bottom);
}

bool Tbx3AStatModel::UpdateCurveBand()
{
    int p[6];
    if (!m_awbAttrGroup || !CurveParams(p))
        return false;
    Tbx3AAwbGraphData &graph = AwbGraphData();
    // Emptied before the shift is looked up, so a table without one also loses the band of an
    // earlier update, and the true returned there lets UpdateAwbGraph go on.
    graph.lowerCount = graph.centreCount = graph.upperCount = 0;
    // A table without the information group or its active shift has no band.
    const TbxRegItem *shift = Query(m_wbInfoGroup, K(ActiveShift));
    if (!shift)
        return true;
    CalcCurveBand(float(p[0]), float(p[1]), float(p[2]), shift->GetValue(0));
    return true;
}

void Tbx3AStatModel::CalcCurveBand(float p0, float p1, float p2, double shift)
{
    Tbx3AAwbGraphData &g = AwbGraphData();
    const int last = std::min(int(g.xMax) + 100, Tbx3AAwbGraphData::MAX_POINTS);
    for (int xi = 1; xi <= last; ++xi) {
        const float x = float(xi);
        // Requiring x + p2 to be at least 1 keeps the division off the pole.
        if (x + p2 < 1.0f || xi < g.xMin || xi > g.xMax)
            continue;
        const float y = (x * p0 + p1 * 256.0f) / (x + p2);
        if (y < g.yMin || y > g.yMax || g.centreCount >= Tbx3AAwbGraphData::MAX_POINTS)
            continue;
        g.centreCurve[g.centreCount++] = {x, y};
        // The first two centre points get no band points; from the third on, the slope comes from
        // the last two stored.
        if (g.centreCount < 3)
            continue;
        const float dy = g.centreCurve[g.centreCount - 1].y - g.centreCurve[g.centreCount - 2].y;
        if (dy == 0.0f)
            continue;
        // m is -dy, so (r * m, r) stands at right angles to the curve and has the length of the
        // shift. For dy = -0.75 and a shift of 10, r is 8 and the offset (6, 8). A flat step was
        // skipped above because -1 / dy would divide by zero.
        const float m = 1.0f / (-1.0f / dy);
        const double r = std::sqrt(shift * shift / (double(m) * m + 1.0));
        const Tbx3AGraphPoint lower{float(x - r * m), float(y - r)};
        const Tbx3AGraphPoint upper{float(x + r * m), float(y + r)};
        // Each side is tested by itself, so the lower and upper bands can hold different numbers
        // of points.
        if (lower.x <= g.xMax && lower.y <= g.yMax && g.lowerCount < Tbx3AAwbGraphData::MAX_POINTS)
            g.lowerBand[g.lowerCount++] = lower;
        if (upper.x <= g.xMax && upper.y <= g.yMax && g.upperCount < Tbx3AAwbGraphData::MAX_POINTS)
            g.upperBand[g.upperCount++] = upper;
    }
}

bool Tbx3AStatModel::LoadExtraLightSources()
{
    const TbxRegItem *enable = Query(m_awbAttrExGroup, K(ExtraLightEn));
    const TbxRegItem *left = Query(m_awbAttrExGroup, K(CurveLeftLimit));
    const TbxRegItem *right = Query(m_awbAttrExGroup, K(CurveRightLimit));
    quint16 s0 = 0, s1 = 0, s3 = 0;
    if (!m_awbAttrGroup || !enable || !left || !right || !StaticWhiteBalance(s0, s1, s3))
        return false;
    Tbx3AAwbGraphData &g = AwbGraphData();
    g.extraLightEnable = enable->GetValue(0) != 0.0;
    g.curveLeftLimit = U16(left->GetValue(0));
    g.curveRightLimit = U16(right->GetValue(0));
    for (int i = 0; i < Tbx3AAwbGraphData::LIGHT_SOURCES; ++i) {
        TbxRegItem *items[4];
        QueryLightSourceItems(i, items);
        // A light source with an item absent keeps its previous entry while the others are still
        // loaded.
        if (!items[0] || !items[1] || !items[2] || !items[3])
            continue;
        Tbx3ALightSource &light = g.lightSources[i];
        const double wr = items[0]->GetValue(0), wb = items[1]->GetValue(0), status = items[2]->GetValue(0);
        light.whiteRGain = U16(wr);
        light.whiteBGain = U16(wb);
        light.status = static_cast<quint8>(TbxWholeNumber::TruncWide(status));
        // One product tests the status and the three divisors together: a zero in any of them
        // places the source at the origin with radius 0.
        if (status * s1 * wr * wb == 0.0) {
            light.x = light.y = 0;
            light.radius = 0;
        } else {
            // This undoes WhiteGain: a red gain of 512 with s0 = s1 = 256 gives x = 128, the ratio
            // it was made from.
            light.x = U16(std::floor(65536.0 * s0 / wr / s1));
            light.y = U16(std::floor(65536.0 * s3 / wb / s1));
            light.radius = static_cast<quint8>(TbxWholeNumber::TruncWide(items[3]->GetValue(0)));
        }
    }
    return true;
}

} // namespace TUNEBENCH
