/*
 * Converts between points of the hue-saturation disc and their hue and saturation, and between RGB
 * and two hue-saturation spaces, and fills and searches the calibration grid. GetCoorFromHs
 * reverses GetHueFromXy and GetSatFromXy when given the same centre and scale. Rgb2hsv takes hue
 * and saturation from Rgb2hsl but puts L* in place of the lightness, so LablHslhs2rgb has to solve
 * for the channels. The index lookups read the counts and nodes stored in the grid, so it must be
 * filled first, as ClutInitHsvTab does.
 */
#include "toolkit/HsvUtils.h"

#include "toolkit/CIEColor.h"

#include <algorithm>
#include <cmath>

namespace {

const double kPi = 3.1415926;
// Shares of linear red, green and blue in the luminance Y.
const double kWeightR = 0.2126729;
const double kWeightG = 0.7151522;
const double kWeightB = 0.0721750;

// Bounds in degrees, without gaps from 15 to 375. The last region crosses 360 and so also covers
// hues 0 to 15.
const double kRegions[TUNEBENCH::HSV_GRID_REGION_NUM][2] = {
    {15, 45}, {45, 75}, {75, 165}, {165, 210}, {210, 255}, {255, 300}, {300, 345}, {345, 375}};

double Clamp01(double v)
{
    if (v < 0.0)
        return 0.0;
    if (v > 1.0)
        return 1.0;
    return v;
}

double ClampTo(double v, double lo, double hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

double HslLightness(double r, double g, double b)
{
    return (std::max(r, std::max(g, b)) + std::min(r, std::min(g, b))) / 2.0;
}

// One RGB channel from a hue t in turns: it rises from p to q, stays at q, falls back and stays at
// p. t is wrapped only once, which is enough for the -1/3 to 4/3 that Hsl2rgb passes for hues 0 to
// 360.
double HueChannel(double p, double q, double t)
{
    if (t < 0.0)
        t += 1.0;
    if (t > 1.0)
        t -= 1.0;
    if (t < 1.0 / 6.0)
        return p + 6.0 * (q - p) * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3.0)
        return p + 6.0 * (q - p) * (2.0 / 3.0 - t);
    return p;
}

// best starts as an exclusive distance limit and shrinks with each closer node; on a tie the lower
// index stays. A result of 0 can mean node 0 or no node within the limit.
quint16 Nearest(double value, const double *nodes, int count, double best)
{
    quint16 result = 0;
    for (int i = 0; i < count; ++i) {
        const double d = std::fabs(nodes[i] - value);
        if (d < best) {
            best = d;
            result = static_cast<quint16>(i);
        }
    }
    return result;
}

} // namespace

namespace TUNEBENCH {

double GetHueFromXy(int a, int b, int centre)
{
    // Picture rows grow downwards, so the vertical difference is flipped to make the hue run
    // counter-clockwise: a point straight above the centre has hue 90.
    const double dy = static_cast<double>(centre) - a;
    const double dx = static_cast<double>(b) - centre;
    if (dx == 0.0 && dy == 0.0)
        return 90.0;
    double hue = std::atan2(dy, dx) * 180.0 / kPi;
    if (hue < 0.0)
        hue += 360.0;
    return hue;
}

// Distance from the centre as a fraction of the radius, times scale. The centre must not be 0.
// Corners lie outside the disc and give more than scale: point (0, 0) gives about 1.414 * scale.
double GetSatFromXy(int a, int b, int centre, double scale)
{
    const double c = centre;
    const double dy = (a - c) / c;
    const double dx = (b - c) / c;
    return std::sqrt(dy * dy + dx * dx) * scale;
}

void GetCoorFromHs(double hue, double sat, int centre, zxBMP_COORDINATE &point, double scale)
{
    const double c = centre;
    const double r = sat / scale * c;
    const double toRad = kPi / 180.0;
    double x = c;
    double y = c;
    // All four branches equal x = c + r cos(hue), y = c - r sin(hue), written with an angle inside
    // the quadrant. For centre 100, scale 1, hue 180 and saturation 0.5, r is 50 and the point is
    // about (50, 100).
    if (hue <= 90.0) {
        x = c + r * std::cos(hue * toRad);
        y = c - r * std::sin(hue * toRad);
    } else if (hue <= 180.0) {
        const double q = (hue - 90.0) * toRad;
        x = c - r * std::sin(q);
        y = c - r * std::cos(q);
    } else if (hue <= 270.0) {
        const double q = (hue - 180.0) * toRad;
        x = c - r * std::cos(q);
        y = c + r * std::sin(q);
    } else {
        const double q = (hue - 270.0) * toRad;
        x = c + r * std::sin(q);
        y = c + r * std::cos(q);
    }
    point.x = ClampTo(x, 0.0, 2.0 * c);
    point.y = ClampTo(y, 0.0, 2.0 * c);
}

void Rgb2hsl(rgb c, hsv *out)
{
    if (out == nullptr)
        return;
    const double max = std::max(c.r, std::max(c.g, c.b));
    const double min = std::min(c.r, std::min(c.g, c.b));
    const double l = (max + min) / 2.0;
    out->v = l;
    // Grey has no hue, and leaving here avoids dividing by a zero d below.
    if (max == min) {
        out->s = 0.0;
        out->h = 0.0;
        return;
    }
    const double d = max - min;
    // For (0.2, 0.4, 0.6) l is 0.4 and d is 0.4, so the saturation is 0.4 / 0.8 = 0.5; blue is
    // largest and the hue is 60 * (-0.5 + 4) = 210.
    out->s = l >= 0.5 ? d / (2.0 - 2.0 * l) : d / (2.0 * l);
    const double dh = std::min(d, 1.0);
    double h = 0.0;
    if (c.r == max)
        h = 60.0 * (c.g - c.b) / dh;
    else if (c.g == max)
        h = 60.0 * ((c.b - c.r) / dh + 2.0);
    else
        h = 60.0 * ((c.r - c.g) / dh + 4.0);
    // Happens when red is largest and blue exceeds green.
    if (h < 0.0)
        h += 360.0;
    out->h = h;
}

void Hsl2rgb(hsv c, rgb *out)
{
    if (out == nullptr)
        return;
    if (c.s == 0.0) {
        out->r = out->g = out->b = c.v;
        return;
    }
    const double l = c.v;
    // q is the largest channel and p the smallest. Hue 210, saturation 0.5 and lightness 0.4 give
    // q = 0.6 and p = 0.2, which leads back to (0.2, 0.4, 0.6).
    const double q = l < 0.5 ? l * (1.0 + c.s) : l + c.s - l * c.s;
    const double p = 2.0 * l - q;
    const double k = c.h / 360.0;
    out->r = HueChannel(p, q, k + 1.0 / 3.0);
    out->g = HueChannel(p, q, k);
    out->b = HueChannel(p, q, k - 1.0 / 3.0);
}

void Rgb2hsv(const rgb &c, hsv *out)
{
    if (out == nullptr)
        return;
    hsv hsl{};
    Rgb2hsl(c, &hsl);
    double L = 0.0;
    Rgb2labByTool(c, &L, nullptr, nullptr);
    out->h = hsl.h;
    out->s = hsl.s;
    out->v = L / 100.0;
}

void LablHslhs2rgb(hsv c, rgb *out)
{
    if (out == nullptr)
        return;
    const double L = 100.0 * c.v;
    // Undoes the L* formula, with a straight line for dark colours; both branches give about
    // 0.00886 near L = 8.
    const double Y = L > 7.99962503399945 ? std::pow((L + 16.0) / 116.0, 3.0) : L / 903.3;
    const double s = c.s;
    // From the HSL saturation formulas: below lightness 0.5 min = f max, above it max = m + f min.
    // With either one, Y becomes linear in a single unknown channel.
    const double f = (1.0 - s) / (1.0 + s);
    const double m = 2.0 * s / (1.0 + s);
    const double h = c.h;

    // Channel order of the sextant: largest, middle, smallest; t places the middle one.
    double *maxCh = nullptr;
    double *midCh = nullptr;
    double *minCh = nullptr;
    double wMax = 0.0;
    double wMid = 0.0;
    double wMin = 0.0;
    double t = 0.0;
    double ch[3] = {0.0, 0.0, 0.0};
    auto pick = [&](int hi, int mid, int lo, double pos) {
        const double w[3] = {kWeightR, kWeightG, kWeightB};
        maxCh = &ch[hi];
        midCh = &ch[mid];
        minCh = &ch[lo];
        wMax = w[hi];
        wMid = w[mid];
        wMin = w[lo];
        t = pos;
    };
    // t runs from 0, where the middle channel equals the smallest, to 1, where it equals the
    // largest. Hue 90 takes green, red, blue with t = 2 - 1.5 = 0.5. The hue is expected within 0
    // to 360.
    if (h >= 300.0 && h <= 360.0)
        pick(0, 2, 1, 6.0 - h / 60.0);
    else if (h >= 0.0 && h <= 60.0)
        pick(0, 1, 2, h / 60.0);
    else if (h > 60.0 && h <= 120.0)
        pick(1, 0, 2, 2.0 - h / 60.0);
    else if (h > 120.0 && h <= 180.0)
        pick(1, 2, 0, h / 60.0 - 2.0);
    else if (h > 180.0 && h <= 240.0)
        pick(2, 1, 0, 4.0 - h / 60.0);
    else
        pick(2, 0, 1, h / 60.0 - 4.0);

    // Dark model: min = f max.
    const double darkDiv = wMax + wMid * (f + (1.0 - f) * t) + wMin * f;
    double mx = darkDiv != 0.0 ? Y / darkDiv : Y;
    if (mx <= 0.0) {
        ch[0] = ch[1] = ch[2] = 0.0;
    } else {
        // A capped maximum gives a lightness of (1 + f) / 2, which is at least 0.5, so the bright
        // model below takes over.
        if (mx >= 1.0)
            mx = 1.0;
        *maxCh = Clamp01(mx);
        *minCh = Clamp01(f * mx);
        *midCh = Clamp01(mx * (f + (1.0 - f) * t));
    }

    // Bright model: max = m + f min.
    if (HslLightness(ch[0], ch[1], ch[2]) >= 0.5) {
        const double num = Y - wMax * m - wMid * m * t;
        const double div = wMax * f + wMid * (1.0 - m * t) + wMin;
        const double mn = Clamp01(div != 0.0 ? num / div : num);
        *minCh = mn;
        *maxCh = Clamp01(m + f * mn);
        *midCh = Clamp01(mn * (1.0 - m * t) + m * t);
    }
    out->r = ch[0];
    out->g = ch[1];
    out->b = ch[2];
}

void ClutInitHsvTab(HSVCalibGrid &grid, int hueSteps, int satCount, double satMax)
{
    // 24 steps fill all 25 hue nodes, 15 degrees apart. Both 0 and 360 are nodes, so the last one
    // repeats the hue of the first.
    hueSteps = std::max(1, std::min(hueSteps, HSV_GRID_MAX_HUE_NODES - 1));
    satCount = std::max(0, std::min(satCount, HSV_GRID_MAX_SAT_NODES));

    grid.hueCount = static_cast<quint16>(hueSteps + 1);
    grid.hueStep = 360.0 / hueSteps;
    for (int i = 0; i <= hueSteps; ++i)
        grid.hueNodes[i] = i * grid.hueStep;

    grid.satCount = static_cast<quint16>(satCount);
    // A single node has no step.
    grid.satStep = satCount == 1 ? 0.0 : satMax / (satCount - 1);
    // The minimum keeps rounding in i * satStep from passing satMax.
    for (int i = 0; i < satCount; ++i)
        grid.satNodes[i] = std::min(i * grid.satStep, satMax);

    grid.briCount = HSV_GRID_MAX_BRI_NODES;
    grid.briStep = 0.125;
    for (int i = 0; i < HSV_GRID_MAX_BRI_NODES; ++i)
        grid.briNodes[i] = std::min(i * 0.125, 1.0);

    for (int r = 0; r < HSV_GRID_REGION_NUM; ++r) {
        HSVCalibRegion &region = grid.regions[r];
        region.reserved = 0;
        region.index = static_cast<quint16>(r);
        for (int j = 0; j < satCount; ++j) {
            region.hueOffset[j] = 0.0;
            region.satOffset[j] = 0.0;
        }
    }
}

quint16 GetHueIdxFromHsMap(double hue, HSVCalibGrid &grid)
{
    // Distances do not wrap at 360: with 24 steps, hue 359 gives node 24 rather than node 0. The
    // count is capped so that a larger stored value cannot read past the array.
    return Nearest(hue, grid.hueNodes, std::min<int>(grid.hueCount, HSV_GRID_MAX_HUE_NODES), 360.0);
}

quint16 GetSatIdxFromHsMap(double sat, HSVCalibGrid &grid, double tolerance)
{
    return Nearest(sat, grid.satNodes, std::min<int>(grid.satCount, HSV_GRID_MAX_SAT_NODES), tolerance);
}

quint16 GetBriIdxFromHsMap(double bri, HSVCalibGrid &grid)
{
    return Nearest(bri, grid.briNodes, std::min<int>(grid.briCount, HSV_GRID_MAX_BRI_NODES), 1.0);
}

// Compares the direct difference with those one turn up and one turn down, for hues within 0 to
// 360. From 350 to 10 the candidates are -340, 20 and -700, so the result is 20. At exactly half a
// turn the direct difference is kept, so 0 to 180 gives 180 and 180 to 0 gives -180.
double CalcDeltaHue(double from, double to)
{
    const double d1 = to - from;
    const double d2 = to + 360.0 - from;
    const double d3 = to - 360.0 - from;
    if (std::fabs(d1) > std::fabs(d2) && std::fabs(d3) > std::fabs(d2))
        return d2;
    if (std::fabs(d1) > std::fabs(d3) && std::fabs(d3) < std::fabs(d2))
        return d3;
    return d1;
}

quint16 GetHueIdxFromRoiDef(double hue)
{
    for (int r = 0; r < HSV_GRID_REGION_NUM; ++r) {
        const double lo = kRegions[r][0];
        const double hi = kRegions[r][1];
        // The second test places hues below 15 in the last region: 5 is checked as 365. Bounds are
        // inclusive and the first match wins, so 45 belongs to region 0.
        if ((hue >= lo && hue <= hi) || (hue + 360.0 >= lo && hue + 360.0 <= hi))
            return static_cast<quint16>(r);
    }
    return HUE_REGION_NONE;
}

} // namespace TUNEBENCH
