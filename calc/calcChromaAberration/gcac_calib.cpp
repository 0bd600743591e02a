#include "gcac_internal.h"

#include "boundscheck.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace gcac {

namespace {

constexpr double kTiny = 1e-15;
constexpr double kGrowth = 1.0500000007450581;   /* 1 + the 32-bit float 0.05 */
constexpr double kStartStep = 0.0002500000118743628; /* the 32-bit float 0.00025 */
constexpr double kTolerance = 9.999999747378752e-05; /* the 32-bit float 0.0001 */
constexpr int kMaxEvaluations = 600;
/* The calibration tool's largest iteration count. */
constexpr int32_t kMostIterations = 500;

bool DefaultsHold(const gcac_calib_cfg *cfg)
{
    return cfg->aspect_ratio == 1.0f && cfg->wb_auto == 1 && cfg->wb_gain[0] == 256 && cfg->wb_gain[1] == 256 &&
           cfg->wb_gain[2] == 256 && cfg->weight_en == 1 && cfg->dir_thr == 4 && cfg->red_scale == 1 &&
           cfg->blue_scale == 1;
}

/* The start values' variance thresholds are variances: none is negative. */
bool VariancesTaken(const gcac_calib_cfg *cfg)
{
    if (cfg->edge_var_thr >= 0 && cfg->var_map_thd >= 0)
        return true;
    printf("%s: LINE: %d edge_var_thr %d / var_map_thd %d is a negative variance!\n", "gcac_calib", __LINE__,
           cfg->edge_var_thr, cfg->var_map_thd);
    return false;
}

/* The aberration centre (offset + side / 2 - 1 on each axis) lies within the frame. */
bool CentreInFrame(const gcac_calib_cfg *cfg)
{
    const int64_t column = static_cast<int64_t>(cfg->hor_offset) + cfg->width / 2 - 1;
    const int64_t row = static_cast<int64_t>(cfg->ver_offset) + cfg->height / 2 - 1;
    if (column >= 0 && column < cfg->width && row >= 0 && row < cfg->height)
        return true;
    printf("%s: LINE: %d hor_offset %d / ver_offset %d put the centre outside the width %d x height %d frame!\n",
           "gcac_calib", __LINE__, cfg->hor_offset, cfg->ver_offset, cfg->width, cfg->height);
    return false;
}

struct Buffer {
    gcac_buffer b = {};
    ~Buffer() { clear_buffer(&b); }
};

/* ---------------------------------------------------------------- start values */

/* Position where a profile p crosses a level between columns l and h: first rising, else
 * first falling crossing. NaN when there is none. Indices past the half row read its
 * last column. */
float Crossing(const std::vector<uint16_t> &p, int l, int h, float level)
{
    const int last = static_cast<int>(p.size()) - 1;
    auto at = [&](int i) { return static_cast<float>(p[static_cast<size_t>(std::clamp(i, 0, last))]); };
    if (at(l) < level) {
        for (int i = l; i <= h; ++i)
            if (at(i) < level && level <= at(i + 1))
                return static_cast<float>(i) + (level - at(i)) / (at(i + 1) - at(i));
    } else {
        for (int i = l; i <= h; ++i)
            if (at(i) >= level && level > at(i + 1))
                return static_cast<float>(i + 1) - (level - at(i + 1)) / (at(i) - at(i + 1));
    }
    return std::numeric_limits<float>::quiet_NaN();
}

/* The sub-pixel edge position around column j of a profile whose edge mask is v (0 off
 * the edge). */
float EdgePosition(const std::vector<uint16_t> &p, const std::vector<uint32_t> &v, int j)
{
    const int last = static_cast<int>(p.size()) - 1;
    int l = j;
    int r = j;
    if (v[static_cast<size_t>(j)] != 0) {
        l = 0;
        for (int i = j - 1; i >= 0; --i) {
            if (v[static_cast<size_t>(i)] == 0) {
                l = i;
                break;
            }
        }
        r = last;
        for (int i = j + 1; i <= last; ++i) {
            if (v[static_cast<size_t>(i)] == 0) {
                r = i;
                break;
            }
        }
        if (j == 0)
            l = 0;
    }
    if (l == r) {
        printf("Warning: Position INFO may not be accurate!\n");
        return static_cast<float>(j);
    }
    auto at = [&](int i) { return static_cast<int32_t>(p[static_cast<size_t>(std::clamp(i, 0, last))]); };
    const int32_t a = (at(r) + at(r + 1) + 1) >> 1;
    const int32_t b = (at(l - 1) + at(l) + 1) >> 1;
    return Crossing(p, l, r, static_cast<float>((a + b + 1) >> 1));
}

/* Solves m x = rhs by Gaussian elimination with partial pivoting. */
bool Solve3(double m[3][3], double rhs[3], double x[3])
{
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 3; ++row)
            if (std::fabs(m[row][col]) > std::fabs(m[pivot][col]))
                pivot = row;
        if (std::fabs(m[pivot][col]) < kTiny) {
            printf("singular matrix, no inv matrix available");
            return false;
        }
        if (pivot != col) {
            std::swap(m[pivot], m[col]);
            std::swap(rhs[pivot], rhs[col]);
        }
        for (int row = col + 1; row < 3; ++row) {
            const double factor = m[row][col] / m[col][col];
            for (int k = col; k < 3; ++k)
                m[row][k] -= factor * m[col][k];
            rhs[row] -= factor * rhs[col];
        }
    }
    for (int row = 2; row >= 0; --row) {
        double sum = rhs[row];
        for (int k = row + 1; k < 3; ++k)
            sum -= m[row][k] * x[k];
        x[row] = sum / m[row][row];
    }
    return true;
}

/* Start values A, B, C of colour plane P against G from edges on the middle row. */
int StartValues(const uint16_t *g, const uint16_t *p, int32_t width, int32_t height, const gcac_calib_cfg *cfg,
                int32_t out[3])
{
    const int32_t half = width / 2;
    if (half == 0 || height / 2 == 0 || width + 4 > 65535 || height + 4 > 65535)
        return -1;
    const size_t extSize = static_cast<size_t>(width + 4) * static_cast<size_t>(height + 4);
    std::unique_ptr<uint16_t[]> extG(new (std::nothrow) uint16_t[extSize]);
    std::unique_ptr<uint16_t[]> extP(new (std::nothrow) uint16_t[extSize]);
    if (!extG || !extP ||
        gcac_raw_extend(g, extG.get(), 2, 2, static_cast<uint16_t>(height), static_cast<uint16_t>(width)) != 0 ||
        gcac_raw_extend(p, extP.get(), 2, 2, static_cast<uint16_t>(height), static_cast<uint16_t>(width)) != 0)
        return -1;

    const int32_t y = height / 2;
    const uint32_t threshold = static_cast<uint32_t>(cfg->var_map_thd);
    std::vector<uint32_t> vG(static_cast<size_t>(half));
    std::vector<uint32_t> vP(static_cast<size_t>(half));
    std::vector<uint16_t> gp(static_cast<size_t>(half));
    std::vector<uint16_t> pp(static_cast<size_t>(half));
    std::vector<int> listed;
    for (int32_t i = 0; i < half; ++i) {
        variance_cal(extG.get(), static_cast<uint16_t>(i + 2), static_cast<uint16_t>(y + 2),
                     static_cast<uint16_t>(width + 4), threshold, threshold, &vG[static_cast<size_t>(i)]);
        variance_cal(extP.get(), static_cast<uint16_t>(i + 2), static_cast<uint16_t>(y + 2),
                     static_cast<uint16_t>(width + 4), threshold, threshold, &vP[static_cast<size_t>(i)]);
        gp[static_cast<size_t>(i)] = g[static_cast<size_t>(y) * width + i];
        pp[static_cast<size_t>(i)] = p[static_cast<size_t>(y) * width + i];
        if (static_cast<int64_t>(vG[static_cast<size_t>(i)]) >= cfg->edge_var_thr)
            listed.push_back(i);
    }
    const size_t n = listed.size();
    if (n == 0) {
        printf("No edge column found for the start values!\n");
        return -1;
    }
    const int samples[3] = {listed[n / 4], listed[n / 2], listed[3 * (n / 4)]};
    float d[3];
    float r[3];
    bool displaced = false;
    for (int k = 0; k < 3; ++k) {
        const float gPos = EdgePosition(gp, vG, samples[k]);
        const float pPos = EdgePosition(pp, vP, samples[k]);
        if (!std::isfinite(gPos) || !std::isfinite(pPos)) {
            printf("No level crossing at an edge for the start values!\n");
            return -1;
        }
        d[k] = gPos - pPos;
        r[k] = std::max(0.0f, static_cast<float>(half) - gPos) / static_cast<float>(half);
        displaced = displaced || d[k] > 0.0625f;
    }
    if (!displaced) {
        out[0] = out[1] = out[2] = 0;
        return 0;
    }
    double m[3][3];
    double rhs[3];
    for (int k = 0; k < 3; ++k) {
        if (r[k] == 0.0f) {
            printf("An edge at the frame centre gives no start values!\n");
            return -1;
        }
        m[k][0] = 1.0;
        m[k][1] = r[k];
        m[k][2] = static_cast<double>(r[k]) * r[k];
        rhs[k] = static_cast<double>(d[k]) / r[k];
    }
    double x[3];
    if (!Solve3(m, rhs, x))
        return -1;
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(x[k])) {
            printf("%s: LINE: %d the start values are not finite!\n", "gcac_calib", __LINE__);
            return -1;
        }
    }
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<int16_t>(std::clamp(std::trunc(x[k]), -32768.0, 32767.0));
    return 0;
}

/* ---------------------------------------------------------------- cost and search */

struct Vertex {
    double v[3];
    double f;
};

/* A stable exchange sort by cost. */
void SortVertices(Vertex s[4])
{
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i + 1 < 4 - pass; ++i)
            if (s[i + 1].f < s[i].f)
                std::swap(s[i], s[i + 1]);
}

Vertex Combine(const double c[3], double a, const double x[3], double b,
               const std::function<double(const double[3])> &cost)
{
    Vertex out;
    for (int k = 0; k < 3; ++k)
        out.v[k] = a * c[k] + b * x[k];
    out.f = cost(out.v);
    return out;
}

bool Converged(const Vertex s[4])
{
    double spread = 0.0;
    double reach = 0.0;
    for (int i = 1; i < 4; ++i) {
        spread = std::max(spread, std::fabs(s[0].f - s[i].f));
        for (int k = 0; k < 3; ++k)
            reach = std::max(reach, std::fabs(s[i].v[k] - s[0].v[k]));
    }
    return spread <= kTolerance && reach <= kTolerance;
}

/* The results of a search, clamped to the block's -256..255 (a clamped one noted with the value
 * found and the value used); false, with nothing stored, when one is not finite. */
bool StoreResult(const char *colour, const double best[3], double scale, int16_t out[3])
{
    double values[3];
    for (int k = 0; k < 3; ++k) {
        values[k] = std::round(best[k] * scale); /* halves away from zero */
        if (!std::isfinite(values[k])) {
            printf("%s: LINE: %d the searched parameters are not finite!\n", "gcac_calib", __LINE__);
            return false;
        }
    }
    for (int k = 0; k < 3; ++k) {
        const double used = std::clamp(values[k], -256.0, 255.0);
        if (used != values[k])
            printf("%s: note: param_%s %c = %.0f is beyond -256..255, limited to %.0f\n", "gcac_calib", colour,
                   "ABC"[k], values[k], used);
        out[k] = static_cast<int16_t>(used);
    }
    return true;
}

/* ---------------------------------------------------------------- the chart's edges */

/* G's mean deviation below this (in 12-bit samples) is a frame without edges. */
constexpr double kLeastContrast = 1.0;
/* A fit whose residual (the mean distance of the fitted colour plane from G) exceeds this share
 * of G's deviation (the distance of a plane without edges from G) found no colour edges that
 * follow G's: the plane is no closer to G than a flat one. A chart leaves its two planes' noise,
 * below the deviation down to a signal-to-noise ratio of about 2 on its white squares (a dim
 * chart at ISO 6400 leaves 0.6); a frame of noise leaves 1.3 to 1.4 of it (the noise of both
 * planes against that of one). */
constexpr double kMostResidualShare = 1.0;
/* The parameters that leave the colour plane where it is. */
constexpr double kUnshifted[3] = {0.0, 0.0, 0.0};

/* What a fit that finds nothing leaves: the cost of a flat plane at the mean of G over the
 * pixels the cost sums, the frame's contrast in the cost's own measure; -1 where the frame is
 * too small for the cost. */
double Contrast(const gcac_buffer &b, int32_t w, int32_t h, bool weighted, tb_parallel::Pool &workers)
{
    if (w <= 2 * kCostMargin || h <= 2 * kCostMargin)
        return -1.0;
    double sum = 0.0;
    for (int32_t j = kCostMargin; j < h - kCostMargin; ++j)
        for (int32_t k = kCostMargin; k < w - kCostMargin; ++k)
            sum += b.plane_g[static_cast<size_t>(j) * w + k];
    const double mean = sum / (static_cast<double>(w - 2 * kCostMargin) * (h - 2 * kCostMargin));
    const std::vector<uint16_t> flat(static_cast<size_t>(w) * static_cast<size_t>(h),
                                     static_cast<uint16_t>(std::lround(mean)));
    Cost cost(b, flat.data(), w, h, 1.0, weighted, workers);
    return cost(kUnshifted);
}

/* G shows edges: true, or false after the line with its contrast. */
bool FrameHasEdges(double contrast, const gcac_calib_cfg *cfg)
{
    if (contrast < 0.0 || contrast >= kLeastContrast)
        return true;
    if (cfg->blc_enable != 0)
        printf("%s: LINE: %d the frame shows no edges once black_level %d, %d, %d, %d is taken off (G deviates by "
               "%.3f on average): no chart to calibrate on!\n",
               "gcac_calib", __LINE__, cfg->black_level[0], cfg->black_level[1], cfg->black_level[2],
               cfg->black_level[3], contrast);
    else
        printf("%s: LINE: %d the frame shows no edges (G deviates by %.3f on average): no chart to calibrate on!\n",
               "gcac_calib", __LINE__, contrast);
    return false;
}

/* The smaller cost of the plane as fitted (bestCost, the search's) and unshifted: how far the
 * colour plane is from following G's edges, whatever start the search was given. */
double Residual(Cost &cost, double bestCost)
{
    return std::min(bestCost, cost(kUnshifted));
}

/* The colour plane follows G's edges: true, or false after the line with the fit's error. */
bool FitFollowsEdges(const char *colour, double residual, double contrast)
{
    if (contrast <= 0.0 || residual <= kMostResidualShare * contrast)
        return true;
    printf("%s: LINE: %d the %s fit leaves %.3f of the frame's edge contrast (at most %.3f): the frame shows no "
           "chart edges!\n",
           "gcac_calib", __LINE__, colour, residual / contrast, kMostResidualShare);
    return false;
}

int Calibrate(const uint16_t *frame, gcac_calib_cfg *cfg)
{
    const int32_t w = cfg->width;
    const int32_t h = cfg->height;
    Buffer buffer;
    if (allocate_buffer(&buffer.b, w, h, w + 2, h + 2) != 0 || gcac_interp(frame, &buffer.b, w, h, cfg) != 0)
        return -1;
    if (cfg->calib_mode == 0) {
        int32_t red[3];
        int32_t blue[3];
        if (StartValues(buffer.b.plane_g, buffer.b.plane_r, w, h, cfg, red) != 0)
            return -1;
        memcpy_s(cfg->init_red, sizeof(cfg->init_red), red, sizeof(red));
        if (StartValues(buffer.b.plane_g, buffer.b.plane_b, w, h, cfg, blue) != 0)
            return -1;
        memcpy_s(cfg->init_blue, sizeof(cfg->init_blue), blue, sizeof(blue));
    }
    tb_parallel::Pool workers(h < 64 ? 1 : tb_parallel::DefaultThreads());
    const double contrast = Contrast(buffer.b, w, h, cfg->weight_en == 1, workers);
    if (!FrameHasEdges(contrast, cfg))
        return -1;
    double best[3];
    Cost red(buffer.b, buffer.b.plane_r, w, h, cfg->red_scale, cfg->weight_en == 1, workers);
    const double redCost = Search([&red](const double v[3]) { return red(v); }, cfg->init_red, cfg->ite_times, best);
    if (!FitFollowsEdges("red", Residual(red, redCost), contrast) ||
        !StoreResult("red", best, cfg->red_scale, cfg->result.param_red))
        return -1;
    Cost blue(buffer.b, buffer.b.plane_b, w, h, cfg->blue_scale, cfg->weight_en == 1, workers);
    const double blueCost =
        Search([&blue](const double v[3]) { return blue(v); }, cfg->init_blue, cfg->ite_times, best);
    if (!FitFollowsEdges("blue", Residual(blue, blueCost), contrast) ||
        !StoreResult("blue", best, cfg->blue_scale, cfg->result.param_blue))
        return -1;
    cfg->result.hor_coordinate = static_cast<uint16_t>(cfg->hor_offset + w / 2 - 1);
    cfg->result.ver_coordinate = static_cast<uint16_t>(cfg->ver_offset + h / 2 - 1);
    return 0;
}

} // namespace

double Search(const std::function<double(const double[3])> &cost, const int32_t init[3], int32_t iterations,
              double best[3])
{
    Vertex s[4];
    for (int k = 0; k < 3; ++k)
        s[0].v[k] = static_cast<double>(static_cast<float>(init[k]));
    if (std::fabs(s[0].v[0]) < kTiny && std::fabs(s[0].v[1]) < kTiny && std::fabs(s[0].v[2]) < kTiny) {
        best[0] = best[1] = best[2] = 0.0;
        return cost(best);
    }
    for (int i = 1; i < 4; ++i) {
        s[i] = s[0];
        double &component = s[i].v[i - 1];
        component = std::fabs(component) <= kTiny ? kStartStep : component * kGrowth;
    }
    for (Vertex &vertex : s)
        vertex.f = cost(vertex.v);
    SortVertices(s);

    if (iterations > 1) {
        int evaluations = 4;
        int iteration = 1;
        do {
            if (Converged(s))
                break;
            double c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = (s[0].v[k] + s[1].v[k] + s[2].v[k]) / 3.0;
            const Vertex reflected = Combine(c, 2.0, s[3].v, -1.0, cost);
            ++evaluations;
            bool shrink = false;
            if (reflected.f < s[0].f) {
                const Vertex expanded = Combine(c, 3.0, s[3].v, -2.0, cost);
                ++evaluations;
                s[3] = expanded.f < reflected.f ? expanded : reflected;
            } else if (reflected.f < s[2].f) {
                s[3] = reflected;
            } else if (reflected.f < s[3].f) {
                const Vertex outside = Combine(c, 1.5, s[3].v, -0.5, cost);
                ++evaluations;
                if (outside.f <= reflected.f)
                    s[3] = outside;
                else
                    shrink = true;
            } else {
                const Vertex inside = Combine(c, 0.5, s[3].v, 0.5, cost);
                ++evaluations;
                if (inside.f < s[3].f)
                    s[3] = inside;
                else
                    shrink = true;
            }
            if (shrink) {
                for (int i = 1; i < 4; ++i)
                    s[i] = Combine(s[i].v, 0.5, s[0].v, 0.5, cost);
                evaluations += 3;
            }
            SortVertices(s);
        } while (evaluations < kMaxEvaluations && ++iteration < iterations);
    }
    for (int k = 0; k < 3; ++k)
        best[k] = s[0].v[k];
    return s[0].f;
}

} // namespace gcac

using namespace gcac;

int gcac_version(char *version, uint32_t size)
{
    if (version == nullptr || size == 0) {
        printf("%s: LINE: %d version buffer is null or of size 0!\n", "gcac_version", __LINE__);
        return -1;
    }
    // Bounded: a short buffer receives the first size - 1 characters.
    snprintf_s(version, size, size - 1, "%s", "V4.4.1");
    return 0;
}

int gcac_calib(const uint16_t *frame, gcac_calib_cfg *cfg)
{
    if (frame == nullptr) {
        printf("Input GCAC data is invalid!\n");
        return -1;
    }
    if (cfg == nullptr) {
        printf("Input GCAC parameter is wrong!!\n");
        return -1;
    }
    if (!DefaultsHold(cfg)) {
        printf("Default parameter setting is incorrect, please check with User Manual!\n");
        printf("Input GCAC parameter is wrong!!\n");
        return -1;
    }
    if (!SideOk(cfg->width) || !SideOk(cfg->height)) {
        printf("%s: LINE: %d invalid image size %d x %d!\n", "gcac_calib", __LINE__, cfg->width, cfg->height);
        return -1;
    }
    if (cfg->ite_times < 0 || cfg->ite_times > kMostIterations) {
        printf("%s: LINE: %d ite_times %d is outside 0..%d!\n", "gcac_calib", __LINE__, cfg->ite_times, kMostIterations);
        return -1;
    }
    if (!VariancesTaken(cfg) || !CentreInFrame(cfg))
        return -1;
    if (!RecordTaken("gcac_calib", cfg) || !FrameTaken("gcac_calib", frame, Frame{cfg->width, cfg->height}))
        return -1;
    try {
        // The calibration fills the record step by step: it works on a copy, so that a failing
        // step leaves the caller's record as it was.
        gcac_calib_cfg work = *cfg;
        const int result = Calibrate(frame, &work);
        if (result == 0)
            *cfg = work;
        return result;
    } catch (const std::bad_alloc &) {
        printf("%s: LINE: %d memory allocation failed!\n", "gcac_calib", __LINE__);
        return -1;
    }
}
