/*
 * Carries the board's RGB corrections over to a grid of hue, saturation and brightness nodes, and
 * maps pixels through that grid. ClutLut2Hsv sends each inner node's colour through the LUT and
 * stores the resulting hue and saturation with a lightness offset. MapRgbPixelCubic finds the cell
 * around a pixel, blends its eight corners and applies the result to the pixel's own saturation
 * and lightness. Both must be given the same grid, since the table holds values per node but not
 * the node positions of brightness.
 */
#include "toolkit/ClutUtils.h"

#include "toolkit/CIEColor.h"
#include "ClutLattice.h"
#include "toolkit/HsvUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace {

using TUNEBENCH::hsv;
using TUNEBENCH::rgb;

// A 12-bit code of a 0..1 value.
int Code12(double v)
{
    // Adding 0.5 before the truncation rounds to nearest: 0.5 gives 2048. The negated test below
    // also sends NaN to 0.
    const double scaled = v * 4095.0 + 0.5;
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 4095.0)
        return 4095;
    return static_cast<int>(scaled);
}

double Clamp(double v, double lo, double hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

// Applies a correction in units of 8 codes, with one code more taken off for negative ones: code
// 100 with d = -2 gives 100 - 16 - 1 = 83, returned as 83 / 4095.
double Corrected(int code, int d)
{
    int v = code + 8 * d;
    if (d < 0)
        v -= 1;
    return Clamp(v, 0, 4095) / 4095.0;
}

double ToCode(double v)
{
    // The result keeps its fraction; only the top is limited, as 1.0 would otherwise give 4095.5.
    return std::min(v * 4095.0 + 0.5, 4095.0);
}

// Cell of an axis: low node index, high node index (the same on or beyond the last node) and weight.
struct AxisCell {
    int lo;
    int hi;
    double t;
};

// The step picks the cell and the node values give the weight. With five nodes 0.25 apart from 0,
// the value 0.3 has pos 1.2, so lo = 1, hi = 2 and t = 0.2.
AxisCell Locate(double value, double step, const double *nodes, int count)
{
    AxisCell cell{0, 0, 0.0};
    if (count <= 0)
        return cell;
    const double pos = step > 0.0 ? value / step : 0.0;
    int i = 0;
    // Comparing before the cast keeps a huge position from overflowing the int.
    if (pos > 0.0)
        i = pos < count - 1 ? static_cast<int>(pos) : count - 1;
    cell.lo = i;
    cell.hi = std::min(i + 1, count - 1);
    const double span = nodes[cell.hi] - nodes[cell.lo];
    if (cell.hi != cell.lo && span != 0.0)
        cell.t = Clamp((value - nodes[cell.lo]) / span, 0.0, 1.0);
    return cell;
}

// Hue is blended as a plain number without wrapping at 360, so the caller folds the result.
hsv Lerp(const hsv &a, const hsv &b, double t)
{
    return hsv{a.h + (b.h - a.h) * t, a.s + (b.s - a.s) * t, a.v + (b.v - a.v) * t};
}

} // namespace

namespace TUNEBENCH {

int ClutLut2Hsv(const quint32 *packedLut, const HSVCalibGrid &grid, ClutNodeTable &table)
{
    if (packedLut == nullptr)
        return -1;
    std::unique_ptr<qint16[]> red(new (std::nothrow) qint16[ClutLattice::SIZE]);
    std::unique_ptr<qint16[]> green(new (std::nothrow) qint16[ClutLattice::SIZE]);
    std::unique_ptr<qint16[]> blue(new (std::nothrow) qint16[ClutLattice::SIZE]);
    if (!red || !green || !blue)
        return -1;
    // The table is cleared only after this point, so both failure returns leave it as it was.
    ClutLattice::Unpack(packedLut, red.get(), green.get(), blue.get());

    const int briCount = std::min<int>(grid.briCount, HSV_GRID_MAX_BRI_NODES);
    const int satCount = std::min<int>(grid.satCount, HSV_GRID_MAX_SAT_NODES);
    const int hueCount = std::min<int>(grid.hueCount, HSV_GRID_MAX_HUE_NODES);

    table.clear();
    table.resize(briCount);
    // Every node starts as its own hue and saturation with no lightness offset, which is what
    // nodes skipped by the next loop keep.
    for (int i = 0; i < briCount; ++i) {
        table[i].resize(satCount);
        for (int j = 0; j < satCount; ++j) {
            table[i][j].resize(hueCount);
            for (int k = 0; k < hueCount; ++k)
                table[i][j][k] = zxHSV_COORDINATE{grid.hueNodes[k], grid.satNodes[j], 0.0};
        }
    }

    const qint16 *lattices[3] = {red.get(), green.get(), blue.get()};
    for (int i = 0; i < briCount; ++i) {
        // Saturation row 0 and the last two rows are left at their starting values: with 10 rows,
        // only 1 to 7 go through the LUT.
        for (int j = 1; j <= satCount - 3; ++j) {
            for (int k = 0; k < hueCount; ++k) {
                const double hueNode = grid.hueNodes[k];
                rgb colour{};
                LablHslhs2rgb(hsv{hueNode, std::min(grid.satNodes[j], 1.0), grid.briNodes[i]}, &colour);
                const int code[3] = {Code12(colour.r), Code12(colour.g), Code12(colour.b)};
                double mapped[3];
                for (int c = 0; c < 3; ++c) {
                    // The high bits select the cell and the low 8 the fraction. A code of 4095
                    // gives node 15 and fraction 255, so the far corner is node 16, the last one.
                    const int d = ClutLattice::Interpolate(lattices[c], code[0] >> 8, code[1] >> 8, code[2] >> 8,
                                                           code[0] & 0xFF, code[1] & 0xFF, code[2] & 0xFF);
                    mapped[c] = Corrected(code[c], d);
                }
                const rgb result{mapped[0], mapped[1], mapped[2]};
                hsv hsl{};
                Rgb2hsl(result, &hsl);
                double L = 0.0;
                Rgb2labByTool(result, &L, nullptr, nullptr);
                // Hue is stored as the node's hue plus a difference, and lightness as an offset
                // from the node's brightness, so MapRgbPixelCubic can add it to a pixel's own
                // lightness.
                table[i][j][k] = zxHSV_COORDINATE{hueNode + CalcDeltaHue(hueNode, hsl.h), hsl.s,
                                                  L / 100.0 - grid.briNodes[i]};
            }
        }
    }
    return 0;
}

void MapRgbPixelCubic(const rgb *in, rgb *out, const QVector<QVector<QVector<hsv>>> &table, HSVCalibGrid *grid)
{
    if (in == nullptr || out == nullptr)
        return;
    const rgb c{in->r / 4095.0, in->g / 4095.0, in->b / 4095.0};
    hsv hsl{};
    Rgb2hsl(c, &hsl);
    const double max = std::max(c.r, std::max(c.g, c.b));
    const double min = std::min(c.r, std::min(c.g, c.b));
    // The added 0.0625 damps the saturation of dark pixels, where a small channel difference would
    // otherwise count as strong colour.
    const double sd = (max - min) / (min + max + 0.0625);
    double sat = hsl.s;
    if (max <= 0.0625) {
        sat = sd;
    } else if (max <= 0.125) {
        // Fades from the damped to the HSL saturation so there is no jump between the two: w is 1
        // at max = 0.0625, 0.5 at 0.09375 and 0 at 0.125.
        const double w = 1.0 - 16.0 * (max - 0.0625);
        sat = sd * w + hsl.s * (1.0 - w);
    }
    double L = 0.0;
    Rgb2labByTool(c, &L, nullptr, nullptr);
    const double l = L / 100.0;

    // Cells limited to the nodes that both the grid and the table hold; without any the
    // pixel passes unchanged.
    const int briCount = grid ? std::min({int(grid->briCount), int(table.size()), HSV_GRID_MAX_BRI_NODES}) : 0;
    AxisCell cl{0, 0, 0.0};
    AxisCell cs{0, 0, 0.0};
    AxisCell ch{0, 0, 0.0};
    bool usable = briCount > 0;
    if (usable) {
        cl = Locate(l, grid->briStep, grid->briNodes, briCount);
        // Rows may differ in length, so each axis is limited by the rows its cell will read. That
        // is why brightness is located first, then saturation, then hue.
        const int satCount = std::min({int(grid->satCount), int(table[cl.lo].size()), int(table[cl.hi].size()),
                                       HSV_GRID_MAX_SAT_NODES});
        usable = satCount > 0;
        if (usable) {
            cs = Locate(sat, grid->satStep, grid->satNodes, satCount);
            const int hueCount = std::min({int(grid->hueCount), int(table[cl.lo][cs.lo].size()),
                                           int(table[cl.lo][cs.hi].size()), int(table[cl.hi][cs.lo].size()),
                                           int(table[cl.hi][cs.hi].size()), HSV_GRID_MAX_HUE_NODES});
            usable = hueCount > 0;
            if (usable)
                ch = Locate(hsl.h, grid->hueStep, grid->hueNodes, hueCount);
        }
    }
    // A null grid, an empty table or an empty row ends here.
    if (!usable) {
        out->r = std::min(in->r, 4095.0);
        out->g = std::min(in->g, 4095.0);
        out->b = std::min(in->b, 4095.0);
        return;
    }

    auto alongHue = [&](int li, int si) {
        return Lerp(table[li][si][ch.lo], table[li][si][ch.hi], ch.t);
    };
    auto alongSat = [&](int li) { return Lerp(alongHue(li, cs.lo), alongHue(li, cs.hi), cs.t); };
    const hsv v = Lerp(alongSat(cl.lo), alongSat(cl.hi), cl.t);

    double hue = v.h;
    if (hue < 0.0)
        hue += 360.0;
    else if (hue > 360.0)
        hue -= 360.0;
    // Only the table's change in saturation is applied: where it returns the looked-up sat itself,
    // the pixel keeps its HSL saturation even if sat was damped.
    const double satOut = Clamp(v.s - sat + hsl.s, 0.0, 1.0);
    const double lightOut = Clamp(v.v + l, 0.0, 1.0);
    rgb mapped{};
    LablHslhs2rgb(hsv{hue, satOut, lightOut}, &mapped);
    out->r = ToCode(mapped.r);
    out->g = ToCode(mapped.g);
    out->b = ToCode(mapped.b);
}

} // namespace TUNEBENCH
