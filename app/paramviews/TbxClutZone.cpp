/*
 * Turns sampled colours and their targets into changes of an HSV table. Samples are averaged into
 * RGB colours; the HSV forms of these, on which all later steps rest, have to be set from outside
 * before the zones are applied. For each zone that moves far enough, the weights are computed
 * first and left in the zone, with hue and saturation offsets left in the grid's region; the two
 * apply steps then read both, so they must not run before it. Entries are assigned rather than
 * added to.
 */
#include "paramviews/TbxClutZone.h"

#include "toolkit/HsvUtils.h"

#include <algorithm>
#include <cmath>

using TUNEBENCH::HSVCalibGrid;
using TUNEBENCH::zxHSV_COORDINATE;

namespace {

// IsEffective and CalcWeights must use the same limit, so that a zone found to be off the grey
// axis also gets a satIdx above 0.
constexpr double SATURATION_MAX = 1.17;
constexpr double BRIGHTNESS_STEP = 0.125;
// These two keep the ends of the full-weight range off 0 and 1, where the slopes in
// BrightnessWeight would divide by zero.
constexpr double DARKEST = 1.0 / 512;
constexpr double BRIGHTEST = 511.0 / 512;

// The counts are held to the sizes of the fixed arrays, so loops over nodes stay inside the
// weights; a negative count becomes 0.
int HueNodes(const HSVCalibGrid &grid)
{
    return std::clamp(int(grid.hueCount), 0, TUNEBENCH::HSV_GRID_MAX_HUE_NODES);
}

int SatNodes(const HSVCalibGrid &grid)
{
    return std::clamp(int(grid.satCount), 0, TUNEBENCH::HSV_GRID_MAX_SAT_NODES);
}

int BriNodes(const HSVCalibGrid &grid)
{
    return std::clamp(int(grid.briCount), 0, TUNEBENCH::HSV_GRID_MAX_BRI_NODES);
}

// 1 at distance 0, falling linearly to 0 at reach; with no reach only the node itself.
double Falloff(double distance, double reach)
{
    // Written as a negation so that a reach that is not a number also ends here instead of in the
    // division.
    if (!(reach > 0))
        return distance == 0 ? 1.0 : 0.0;
    return std::clamp(1.0 - distance / reach, 0.0, 1.0);
}

// The table's entry when the table holds it.
zxHSV_COORDINATE *Entry(TbxHsvTable &table, int plane, int sat, int hue)
{
    if (plane < 0 || plane >= int(table.size()) || sat < 0 || sat >= int(table[plane].size()) || hue < 0
        || hue >= int(table[plane][sat].size()))
        return nullptr;
    return &table[plane][sat][hue];
}

} // namespace

TbxHsvTable MakeFreshHsvTable(const HSVCalibGrid &grid)
{
    const int hues = HueNodes(grid);
    const int sats = SatNodes(grid);
    TbxHsvTable table(size_t(BriNodes(grid)));
    for (auto &plane : table) {
        plane.resize(size_t(sats));
        for (int k = 0; k < sats; ++k) {
            plane[size_t(k)].resize(size_t(hues));
            for (int i = 0; i < hues; ++i)
                plane[size_t(k)][size_t(i)] = zxHSV_COORDINATE{grid.hueNodes[i], grid.satNodes[k], 0.0};
        }
    }
    return table;
}

void TbxClutZone::AddSample(double r, double g, double b)
{
    samples.push_back({r, g, b});
}

bool TbxClutZone::FinishSampling()
{
    if (samples.empty())
        return false;
    std::array<double, 3> sums{};
    for (const auto &sample : samples) {
        for (int c = 0; c < 3; ++c)
            sums[c] += sample[c];
    }
    // Samples are 0..1 and colours 0..255: samples of 0.2 and 0.4 average to 0.3 and give 76.5.
    for (int c = 0; c < 3; ++c)
        origRgb[c] = sums[c] / double(samples.size()) * 255;
    // The target starts equal to the original, so a fresh sample asks for no change until the
    // target is moved.
    targetRgb = origRgb;
    samples.clear();
    sampled = true;
    return true;
}

void TbxClutZone::Reset()
{
    origRgb = {};
    targetRgb = {};
    origHsv = {};
    targetHsv = {};
    // The weights may stay as they are, because CalcWeights fills them again before they are used.
    regionIdx = hueIdx = satIdx = briIdx = 0;
    hueExp = 1;
    satExp = 8;
    briExp = 4;
    sampled = false;
    samples.clear();
}

bool TbxClutZone::IsEffective(HSVCalibGrid &grid) const
{
    if (!sampled || TUNEBENCH::GetSatIdxFromHsMap(origHsv[1], grid, SATURATION_MAX) == 0)
        return false;
    // Hue counts in degrees and the other two in fractions, so one degree of hue alone is enough,
    // while a brightness change of 0.01 alone stays under the limit of about 0.0118.
    const double change = std::fabs(targetHsv[1] - origHsv[1])
                          + std::fabs(TUNEBENCH::CalcDeltaHue(targetHsv[0], origHsv[0]))
                          + std::fabs(targetHsv[2] - origHsv[2]);
    return change >= LEAST_CHANGE;
}

double TbxClutZone::BrightnessWeight(double x) const
{
    // Full weight within e of the zone's brightness, then straight slopes down to 0 at black and
    // white. With briExp 4 and brightness 0.75, e is 0.5 and low 0.25: 0.125 weighs 0.5, 0.5
    // weighs 1 and 1.0 weighs 0.
    const double e = briExp * BRIGHTNESS_STEP;
    const double low = std::max(origHsv[2] - e, DARKEST);
    const double high = std::min(origHsv[2] + e, BRIGHTEST);
    if (x < low)
        return x / low;
    if (x <= high)
        return 1.0;
    if (x <= 1.0)
        return (1.0 - x) / (1.0 - high);
    return 0.0;
}

bool TbxClutZone::CalcWeights(HSVCalibGrid &grid)
{
    satIdx = TUNEBENCH::GetSatIdxFromHsMap(origHsv[1], grid, SATURATION_MAX);
    hueIdx = TUNEBENCH::GetHueIdxFromHsMap(origHsv[0], grid);
    briIdx = TUNEBENCH::GetBriIdxFromHsMap(origHsv[2], grid);
    const quint16 region = TUNEBENCH::GetHueIdxFromRoiDef(origHsv[0]);
    // Checked before the region is used as an index. On false the grid is unchanged, though the
    // three node indices of the zone are already new.
    if (region >= TUNEBENCH::HSV_GRID_REGION_NUM)
        return false;
    regionIdx = region;

    const double dH = TUNEBENCH::CalcDeltaHue(origHsv[0], targetHsv[0]);
    const double dS = targetHsv[1] - origHsv[1];
    TUNEBENCH::HSVCalibRegion &table = grid.regions[regionIdx];
    const int sats = SatNodes(grid);
    for (int k = 0; k < sats; ++k) {
        // The reach goes one step past the exponent, so nodes satExp steps away still get some
        // weight. With satExp 8 a node one satStep away weighs 1 - 1/9, about 0.89.
        const double w =
            Falloff(std::fabs(grid.satNodes[satIdx] - grid.satNodes[k]), (satExp + 1) * grid.satStep);
        satWeights[k] = w;
        table.hueOffset[k] = dH * w;
        // Node 0 gets no saturation offset, so grey stays grey.
        table.satOffset[k] = k == 0 ? 0.0 : dS * w;
    }
    const int hues = HueNodes(grid);
    for (int i = 0; i < hues; ++i) {
        const double d = std::fabs(TUNEBENCH::CalcDeltaHue(grid.hueNodes[hueIdx], i * grid.hueStep));
        // With hueExp 1 the reach is two steps: the next node on either side weighs 0.5 and the
        // one after it 0.
        hueWeights[i] = Falloff(d, (hueExp + 1) * grid.hueStep);
    }
    const int bris = BriNodes(grid);
    for (int b = 0; b < bris; ++b)
        briWeights[b] = BrightnessWeight(grid.briNodes[b]);
    return true;
}

int TbxClutZone::WrapHue(int j, int n)
{
    if (n <= 0)
        return -1;
    // With n = 24, position 25 becomes 1 and -1 becomes 23, while 24 stays, being a node of its
    // own in the table. Only one turn is undone; a position still outside gives -1 and is skipped.
    if (j > n)
        j -= n;
    else if (j < 0)
        j += n;
    return j >= 0 && j <= n ? j : -1;
}

void TbxClutZone::ApplyHueSat(const HSVCalibGrid &grid, TbxHsvTable &table) const
{
    const int n = HueNodes(grid) - 1;
    const int sats = SatNodes(grid);
    const TUNEBENCH::HSVCalibRegion &region = grid.regions[regionIdx];
    for (int b = 0; b < int(table.size()); ++b) {
        for (int j = hueIdx - hueExp; j <= hueIdx + hueExp; ++j) {
            const int c = WrapHue(j, n);
            if (c < 0)
                continue;
            const double w = hueWeights[c];
            for (int k = 0; k < sats; ++k) {
                zxHSV_COORDINATE *entry = Entry(table, b, k, c);
                if (!entry)
                    continue;
                // Built from the node's own position and not from the entry's present value, so
                // applying a zone twice gives the same result as once.
                entry->h = grid.hueNodes[c] + region.hueOffset[k] * w;
                entry->s = std::max(grid.satNodes[k] + region.satOffset[k] * w, 0.0);
                // Node N is node 0 once round.
                const int mirror = c == 0 ? n : (c == n ? 0 : -1);
                if (zxHSV_COORDINATE *twin = mirror >= 0 ? Entry(table, b, k, mirror) : nullptr) {
                    // Both copies of the seam node get the same shift, each from its own position.
                    // With nodes at 0 and 360, an entry moved to 5 puts its twin at 365.
                    twin->h = entry->h - grid.hueNodes[c] + grid.hueNodes[mirror];
                    twin->s = std::max(entry->s, 0.0);
                }
            }
        }
    }
}

void TbxClutZone::ApplyBri(const HSVCalibGrid &grid, TbxHsvTable &table) const
{
    const int n = HueNodes(grid) - 1;
    const int sats = SatNodes(grid);
    // Keeps both divisors below, satIdx and sats - satIdx, above zero.
    if (satIdx <= 0 || satIdx >= sats)
        return;
    const double dV = targetHsv[2] - origHsv[2];
    for (int b = 0; b < int(table.size()); ++b) {
        for (int k = 0; k < sats; ++k) {
            // Rises from 0 at grey to 1 at the zone's node and falls again beyond it. With satIdx
            // 4 and 8 nodes, nodes 2 and 6 both weigh 0.5.
            const double p = k <= satIdx ? double(k) / satIdx : double(sats - k) / (sats - satIdx);
            for (int j = hueIdx - hueExp; j < hueIdx + hueExp; ++j) {
                const int c = WrapHue(j, n);
                zxHSV_COORDINATE *entry = c >= 0 ? Entry(table, b, k, c) : nullptr;
                if (!entry)
                    continue;
                // The entry holds a change and not a brightness: a shift of 0.2 with weights 0.5,
                // 0.5 and 1 gives 0.05.
                entry->v = hueWeights[c] * p * briWeights[b] * dV;
                const int mirror = c == 0 ? n : (c == n ? 0 : -1);
                if (zxHSV_COORDINATE *twin = mirror >= 0 ? Entry(table, b, k, mirror) : nullptr)
                    twin->v = entry->v;
            }
        }
    }
}

void ApplyClutZones(std::array<TbxClutZone, TbxClutZone::ZONES> &zones, HSVCalibGrid &grid, TbxHsvTable &table)
{
    for (TbxClutZone &zone : zones) {
        // The weights are computed only for a zone that has an effect. The table is not reset
        // here, so entries that no zone reaches keep what they held.
        if (!zone.IsEffective(grid) || !zone.CalcWeights(grid))
            continue;
        zone.ApplyHueSat(grid, table);
        zone.ApplyBri(grid, table);
    }
}
