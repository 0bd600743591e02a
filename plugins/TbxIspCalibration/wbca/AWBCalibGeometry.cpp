// The white point curve's geometry and the CbCr limits of the white balance manager, in
// the integer steps the page shows. Products are formed in 64 bits and stored as 32-bit
// values, so that no step overflows for the curves the fit gives.

#include "wbca/AWBCalibManager.h"

#include "wbca/AWBCalibUnit.h"

#include <algorithm>
#include <cmath>

namespace {

// Cuts toward zero, 2.9 to 2 and -2.9 to -2. NaN and infinities give 0 and other values are held
// within 32 bits, because converting a double outside that range is undefined behaviour.
qint32 Trunc(double value)
{
    if (!std::isfinite(value))
        return 0;
    return qint32(std::clamp(value, -2147483648.0, 2147483647.0));
}

// Division truncated toward zero; 0 for a zero divisor (the callers exclude it).
qint32 Div(qint64 numerator, qint64 denominator)
{
    return denominator == 0 ? 0 : qint32(numerator / denominator);
}

// Keeps the low 16 bits and reads them as signed, so 40000 comes out as -25536.
qint16 Low16(qint64 value)
{
    return qint16(quint16(quint64(value) & 0xFFFFu));
}

} // namespace

void AWBCalibManager::BuildPlanckianTable()
{
    const qint64 p1 = m_curvePara[0];
    const qint64 p2 = m_curvePara[1];
    const qint64 p3 = m_curvePara[2];
    m_curveLength = 0;
    for (qint64 r = 0; r < CurveTableSize; ++r) {
        // The curve B = (256 p2 + p1 R) / (p3 + R) is sampled only right of its pole. With p3 =
        // -100 the first entry is R = 101, so an index is not an R, and m_curveLength tells how
        // many entries count.
        if (p3 + r <= 0)
            continue;
        const qint32 b = std::max(0, Div(256 * p2 + p1 * r, p3 + r));
        m_curveR[m_curveLength] = qint16(r);
        m_curveB[m_curveLength] = Low16(b);
        ++m_curveLength;
    }
}

bool AWBCalibManager::IntersectCurve(qint16 k)
{
    const qint64 p1 = m_curvePara[0];
    const qint64 p2 = m_curvePara[1];
    const qint64 p3 = m_curvePara[2];
    // Putting B = k R / 256 into the curve gives a quadratic in R, solved here for the root that
    // adds s. With p1 = p3 = 0, p2 = 256 and k = 256, d is 262144, s is 512 * 128 / 256 = 256 and
    // the point is (256, 256).
    const qint64 x0 = Div(256 * p1, 2 * qint64(k)) - Div(p3, 2);
    const qint64 t1 = Div(qint64(k) * k + 128, 256);
    const qint64 t2 = Div(p3 * t1 + 128, 256);
    const qint64 d = p1 * p1 + p3 * t2 + 4 * p2 * k - p3 * Div(p1 * k + 64, 128);
    if (d < 0)
        return false;
    const qint64 s = Div(qint64(Trunc(std::sqrt(double(d)))) * 128, k);
    m_x = qint32(x0 + s);
    m_y = Div(qint64(k) * m_x + 128, 256);
    return true;
}

bool AWBCalibManager::CurveFootPoint()
{
    const qint64 p1 = m_curvePara[0];
    const qint64 p2 = m_curvePara[1];
    const qint64 p3 = m_curvePara[2];
    const qint64 rv = m_rv;
    const qint64 bv = m_bv;
    // e is the curve's R at height Bv. At Bv = p1 the curve has no such R, and 0 is used.
    const qint64 e = bv == p1 ? 0 : Div(bv * p3 - 256 * p2, p1 - bv);
    if ((e - m_x) * (bv - m_y) >= 0) {
        m_xp = m_x;
        m_yp = m_y;
        return true;
    }
    // h is the slope, in 1/256, of the perpendicular to the chord from (X, Y) to (e, Bv). The foot
    // point is where the line of this slope through (Rv, Bv) meets the curve. The test above has
    // already ruled out Bv = Y.
    const qint64 h = Low16(Div(256 * (m_x - e), bv - m_y));
    if (h == 0) {
        m_xp = 0;
        m_yp = 0;
        return true;
    }
    const qint64 x0 = Div(256 * (p1 - bv), 2 * h) + Div(rv, 2) - Div(p3, 2);
    const qint64 x = Div(h * p3, 256) - Div(rv * h, 256) + bv - p1;
    // Squared in single precision, which rounds large values: 4097 squared gives 16785408, not
    // 16785409. A change to double can move the foot point by a step.
    const qint64 q = Trunc(double(float(x) * float(x)));
    const qint64 d = q - 4 * h * (Div(bv * p3, 256) - p2 - Div(qint64(Div(rv * h, 256)) * p3, 256));
    if (d < 0)
        return false;
    const qint64 s = Div(qint64(Trunc(double(std::sqrt(float(d))))) * 128, h);
    m_xp = qint32(x0 + s);
    m_yp = p3 + m_xp == 0 ? 0 : Div(256 * p2 + p1 * m_xp, p3 + m_xp);
    return true;
}

void AWBCalibManager::PlaceUnit(AWBCalibUnit &unit)
{
    m_rv = quint16(Trunc(double(float(m_rGain) * unit.GetRG() + 0.5f)));
    m_bv = quint16(Trunc(double(float(m_bGain) * unit.GetBG() + 0.5f)));
    unit.balancedR = m_rv;
    unit.balancedB = m_bv;
    unit.estimatedTemperature = 0;
    unit.shift = 0;
    if (m_rv == 0 || m_bv == 0)
        return;
    const qint16 k = Low16(Div(256 * qint64(m_bv), m_rv));
    // With k 0 the intersection of the previous unit stays.
    if (k != 0 && !IntersectCurve(k))
        return;
    if (!CurveFootPoint())
        return;
    // The square root term equals that of Xp / 256, so Xp = 256 adds m_curvePara[3] itself. A sum
    // of 51200 gives the temperature 5000.
    const double m = m_curvePara[5] + Trunc(m_curvePara[3] * std::sqrt(256.0 * m_xp) / 256.0);
    unit.estimatedTemperature = m == 0.0 ? 0 : Trunc(256000000.0 / m);
    const float dx = float(m_xp - qint32(m_rv));
    const float dy = float(m_yp - qint32(m_bv));
    qint32 d = Trunc(double(std::sqrt(dx * dx + dy * dy)));
    // The shift is negative when the foot point lies right of the unit, or straight above it. On
    // the curve B = 65536 / R, the unit (300, 300) has its foot at (253, 259) and the shift +62.
    if (m_rv < m_xp || (m_rv == m_xp && m_bv < m_yp))
        d = -d;
    unit.shift = Low16(d);
}

void AWBCalibManager::EstimateUnitTemperatures()
{
    std::fill(std::begin(m_curveR), std::end(m_curveR), qint16(0));
    std::fill(std::begin(m_curveB), std::end(m_curveB), qint16(0));
    BuildPlanckianTable();
    m_x = m_y = m_xp = m_yp = 0;
    m_rv = m_bv = 0;
    for (AWBCalibUnit *unit : m_units)
        PlaceUnit(*unit);
}

void AWBCalibManager::CalibrateCrCb()
{
    // The gain g grows with the entry index, so the upper limits rise and the lower ones fall. At
    // index 0 it is m_iso100Gain alone: 1.5 with a cool R/G of 1.2 gives 460.
    const double s = 100.0 / (m_slope - double(0.99f));
    for (int i = 0; i < CbCrEntries; ++i) {
        const double g = std::exp(double(i) * i / (s * s)) * m_iso100Gain;
        const double values[CbCrLimitCount] = {g * m_coolRg * 256.0, m_warmRg / g * 256.0, g * m_warmBg * 256.0,
                                               m_coolBg / g * 256.0};
        for (int limit = 0; limit < CbCrLimitCount; ++limit) {
            const double value = values[limit];
            // The negated comparison also sends NaN to 4095.
            m_cbcr[size_t(limit)][size_t(i)] = !(value < 4095.0) ? quint16(4095) : quint16(Trunc(value));
        }
    }
}
