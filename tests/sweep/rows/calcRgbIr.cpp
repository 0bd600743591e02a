// Rows of calcRgbIr: the patch means of a chart frame and the 4 x 5 IR-removal matrix fitted to
// two tables of them.
#include "sweep.h"

#include "rgbir_calib.h"
#include "rgbir_layouts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 128;

// A 6 x 4 chart of 20 x 20 patches on a 30-pixel pitch from (left, top): 170 columns, 110 rows.
constexpr int kChartColumns = 170;
constexpr int kChartRows = 110;
rgbir4x4_roi GridRoi(long long left = 10, long long top = 10)
{
    rgbir4x4_roi roi;
    for (int i = 0; i < RGBIR_PATCHES; ++i) {
        roi.left[i] = uint16_t(left + 30 * (i % 6));
        roi.top[i] = uint16_t(top + 30 * (i / 6));
        roi.right[i] = uint16_t(roi.left[i] + 19);
        roi.bottom[i] = uint16_t(roi.top[i] + 19);
    }
    return roi;
}

// The level of patch p's pixels in the valid chart frame (12 bits).
double ChartLevel(std::size_t i)
{
    const int x = int(i % kWidth), y = int(i / kWidth);
    const int p = get_roinum(uint16_t(x), uint16_t(y), GridRoi().left, GridRoi().top, GridRoi().right,
                             GridRoi().bottom);
    return p < 0 ? 40.0 : 300.0 + 120.0 * p + 40.0 * ((x + y) % 4);
}

// Below the brightest R, G and B sample of every patch of the chart in the frame of the fill (layout
// 0): a black level at or above all of them measures no colour there.
double BelowEveryPatch(sweep::Fill fill)
{
    const std::vector<double> frame = sweep::Samples(fill, std::size_t(kWidth) * kHeight, 16, ChartLevel);
    const rgbir4x4_roi roi = GridRoi();
    double lowest = 65535.0;
    for (int p = 0; p < RGBIR_PATCHES; ++p)
        for (int channel = 0; channel < 3; ++channel) {
            double brightest = 0.0;
            for (int y = roi.top[p]; y <= roi.bottom[p]; ++y)
                for (int x = roi.left[p]; x <= roi.right[p]; ++x)
                    if (rgbirlayout::kSites[0][y & 3][x & 3] == channel)
                        brightest = std::max(brightest, frame[std::size_t(y) * kWidth + x]);
            lowest = std::min(lowest, brightest);
        }
    return lowest - 1.0;
}

// A table of 24 patches x (R, G, B, IR) with contrast.
std::vector<double> Table(double scale)
{
    std::vector<double> t(RGBIR_PATCHES * RGBIR_CHANNELS);
    for (int p = 0; p < RGBIR_PATCHES; ++p)
        for (int c = 0; c < RGBIR_CHANNELS; ++c)
            t[p * 4 + c] = scale * (0.05 + 0.9 * std::fmod((p + 1) * (c + 2) * 0.618, 1.0));
    return t;
}

constexpr const char *kWrapsTo0 = "the field is an unsigned 16-bit number: INT_MIN is 0 there";
constexpr const char *kUnsigned32 = "the size is an unsigned 32-bit number: a negative one is another size";
constexpr const char *kUnsigned16 = "the coordinates are unsigned 16-bit numbers: the row cannot pass one outside 0 to 65535";
const std::vector<std::string> kBeyond16Bits{"-1", "INT_MIN", "INT_MAX", "UINT_MAX", "below low bound", "above high bound"};

// Beyond a few thousand rows or columns the SVD is not what the sweep measures: the row builds no such
// matrix.
bool Built(const sweep::Extent &e)
{
    return e.width >= 0 && e.height >= 0 && e.width * e.height <= 4096;
}

// The largest epsilon that keeps a singular value of a matrix of that size: epsilon x its larger side
// below 1 (no bound for an empty matrix, or one the row does not build).
double EpsilonBelow(const sweep::Extent &e)
{
    const double side = double(std::max(e.width, e.height));
    if (!Built(e) || e.width == 0 || e.height == 0)
        return std::numeric_limits<double>::infinity();
    double epsilon = 1.0 / side;
    while (epsilon * side >= 1.0)
        epsilon = std::nextafter(epsilon, 0.0);
    return epsilon;
}

} // namespace

SWEEP_ROW(calcRgbIr, "rgb_ir_version")
{
    // Any size that holds the 7 bytes of the text, in an unsigned 32-bit number.
    row.whole("size", sweep::Kind::Buffer, 16).domain(7, UINT32_MAX)
        .because("any length of the caller's buffer that holds the text").without({"-1", "INT_MIN"}, kUnsigned32);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        char text[64];
        std::memset(text, 'x', sizeof(text));
        c.output(text, "version");
        // The text takes 7 bytes: a size beyond the 64 of the buffer writes no more than those.
        if (rgb_ir_version(text, uint32_t(a.whole("size"))) != 0)
            return c.refused("rgb_ir_version: size too small for the version text");
        c.expect(std::string(text) == "V1.2.1", "V1.2.1");
        return c.accepted();
    };
}

SWEEP_ROW(calcRgbIr, "get_roinum")
{
    // Every pixel of an unsigned 16-bit coordinate lies in a patch or in none (-1).
    row.whole("x", sweep::Kind::Coordinate, 15).domain(0, 65535).without(kBeyond16Bits, kUnsigned16);
    row.whole("y", sweep::Kind::Coordinate, 45).domain(0, 65535).without(kBeyond16Bits, kUnsigned16);
    row.rect("patch 7", {40, 40, 60, 60}).field({"left", "top", "right", "bottom"}).domain(0, 65536)
        .without({"outside the frame", "negative", "left below low bound", "bottom above high bound"}, kUnsigned16);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        rgbir4x4_roi roi = GridRoi();
        const sweep::Rect r = a.rect("patch 7");
        roi.left[7] = uint16_t(r.left);
        roi.top[7] = uint16_t(r.top);
        roi.right[7] = uint16_t(r.right - 1);
        roi.bottom[7] = uint16_t(r.bottom - 1);
        const int p = get_roinum(uint16_t(a.whole("x")), uint16_t(a.whole("y")), roi.left, roi.top, roi.right,
                                 roi.bottom);
        c.within(p, -1, RGBIR_PATCHES - 1, "patch number");
        if (p >= 0) {
            const int x = uint16_t(a.whole("x")), y = uint16_t(a.whole("y"));
            c.expect(x >= roi.left[p] && x <= roi.right[p] && y >= roi.top[p] && y <= roi.bottom[p],
                     "the pixel lies in the patch found");
        }
        return c.accepted();
    };
}

SWEEP_ROW(calcRgbIr, "input_check")
{
    row.whole("pattern", sweep::Kind::Choice, 0).upTo(7).codes(0, 7).without({"INT_MIN"}, kWrapsTo0);
    row.size("size", kWidth, kHeight).field({"width", "height", "roi"}).domain(128, 8192);
    // Every coordinate of the chart lies below the width and the height.
    row.whole("chart left", sweep::Kind::Coordinate, 10).field({"roi", "left", "width"}).domain(0, 8192 - kChartColumns)
        .within({"size"}, "the chart's columns below the width", [](const sweep::Args &a) {
            return sweep::Bounds{0, double(a.extent("size").width - kChartColumns)};
        })
        .without({"INT_MIN"}, kWrapsTo0);
    row.whole("chart top", sweep::Kind::Coordinate, 10).field({"roi", "top", "height"}).domain(0, 8192 - kChartRows)
        .within({"size"}, "the chart's rows below the height", [](const sweep::Args &a) {
            return sweep::Bounds{0, double(a.extent("size").height - kChartRows)};
        })
        .without({"INT_MIN"}, kWrapsTo0);
    row.whole("black_level", sweep::Kind::Whole, 64).domain(0, 16384).without({"INT_MIN"}, kWrapsTo0);
    row.whole("blc_enable", sweep::Kind::Flag, 1).upTo(1).domain(INT32_MIN, 16384)
        .because("the record's blc_enable: any non-zero value subtracts black_level, and only values above 16384 "
                 "are rejected")
        .without({"UINT_MAX", "below low bound"}, "blc_enable is a signed 32-bit field: those are others in it");
    // A patch of the ROI set with IR-cut filter, inside the 200 x 128 frame.
    row.rect("patch 7", {40, 40, 60, 60}).field({"roi", "patch"}).domain(0, kHeight);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        rgbir4_x4_calib_cfg cfg{};
        cfg.pattern = uint16_t(a.whole("pattern"));
        cfg.width = uint16_t(a.extent("size").width);
        cfg.height = uint16_t(a.extent("size").height);
        cfg.roi[0] = cfg.roi[1] = GridRoi(a.whole("chart left"), a.whole("chart top"));
        // Patch 7 of the second set, moved with the chart.
        const sweep::Rect r = a.rect("patch 7");
        const long long dx = a.whole("chart left") - 10, dy = a.whole("chart top") - 10;
        cfg.roi[1].left[7] = uint16_t(r.left + dx);
        cfg.roi[1].top[7] = uint16_t(r.top + dy);
        cfg.roi[1].right[7] = uint16_t(r.right - 1 + dx);
        cfg.roi[1].bottom[7] = uint16_t(r.bottom - 1 + dy);
        cfg.blc_enable = int32_t(a.whole("blc_enable"));
        cfg.black_level = uint16_t(a.whole("black_level"));
        if (input_check(&cfg) != 0)
            return c.refused();
        c.expect(cfg.pattern <= 7 && cfg.width >= 128 && cfg.width <= 8192 && cfg.height >= 128 &&
                     cfg.height <= 8192 && cfg.black_level <= 16384,
                 "the configuration is in range");
        return c.accepted();
    };
}

SWEEP_ROW(calcRgbIr, "get_component_value")
{
    // A chart's frame of samples up to 16 bits (the means are normalised by 4095 whatever the depth).
    row.frame("frame", 16).field({"pu16Data", "frame", "roi", "patch"}).measuredAsScene();
    // A black level at or above every sample of a patch is refused.
    row.whole("black_level", sweep::Kind::Whole, 64).field({"black_level", "black level", "roi", "patch"})
        .domain(0, 16384).without({"INT_MIN"}, kWrapsTo0)
        .within({"frame"}, "below the brightest R, G and B sample of every patch", [](const sweep::Args &a) {
            return sweep::Bounds{0, BelowEveryPatch(a.fill("frame"))};
        });
    // The patch lies inside the 200 x 128 frame.
    row.rect("patch 0", {10, 10, 30, 30}).field({"roi", "patch"}).domain(0, kHeight);
    row.whole("roi_set", sweep::Kind::Choice, 1).upTo(1).codes({0, 1}).without({"INT_MIN"}, kWrapsTo0);
    row.whole("blc_enable", sweep::Kind::Flag, 1).upTo(1).domain(INT32_MIN, 16384)
        .because("the record's blc_enable: any non-zero value subtracts black_level, and only values above 16384 "
                 "are rejected")
        .without({"UINT_MAX", "below low bound"}, "blc_enable is a signed 32-bit field: those are others in it");
    row.unsweptFields({"pattern", "width", "height"},
                      "the frame's layout and size, checked by input_check (which the entry calls first and whose row "
                      "sweeps them); the row's frame is the chart of that size");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        rgbir4_x4_calib_cfg cfg{};
        cfg.width = kWidth;
        cfg.height = kHeight;
        cfg.roi[0] = cfg.roi[1] = GridRoi();
        const sweep::Rect r = a.rect("patch 0");
        for (rgbir4x4_roi &roi : cfg.roi) {
            roi.left[0] = uint16_t(r.left);
            roi.top[0] = uint16_t(r.top);
            roi.right[0] = uint16_t(r.right - 1);
            roi.bottom[0] = uint16_t(r.bottom - 1);
        }
        cfg.blc_enable = int32_t(a.whole("blc_enable"));
        cfg.black_level = uint16_t(a.whole("black_level"));
        const std::vector<uint16_t> frame =
            sweep::SamplesAs<uint16_t>(a.fill("frame"), std::size_t(kWidth) * kHeight, 16, ChartLevel);
        std::vector<float> component(RGBIR_PATCHES * RGBIR_CHANNELS, -2.5f);
        c.output(component.data(), component.size() * sizeof(float), "pf16Component");
        if (get_component_value(component.data(), frame.data(), &cfg, uint16_t(a.whole("roi_set"))) != 0)
            return c.refused();
        c.finite(component.data(), component.size(), "pf16Component");
        for (float v : component)
            c.within(v, 0.0, 65535.0 / 4095.0, "patch mean");
        bool differ = false;
        for (float v : component)
            differ = differ || v != component[0];
        c.expect(differ, "the patches differ");
        // A chart spans dark and bright patches: its darkest G patch is a small share of its brightest.
        const auto green = std::minmax_element(component.begin() + RGBIR_PATCHES, component.begin() + 2 * RGBIR_PATCHES);
        c.fitError(*green.second > 0 ? *green.first / *green.second : 1.0, 0.5,
                   "darkest to brightest G patch mean (a chart's contrast)");
        return c.accepted();
    };
}

SWEEP_ROW(calcRgbIr, "pseudoInverse")
{
    row.size("matrix", 3, 2).anyValue("every matrix has a pseudo-inverse; an empty one gives none");
    row.real("m00", sweep::Kind::Real, 1.0).field({"matrix"}).anyValue("every finite matrix has a pseudo-inverse");
    // A tolerance factor of the largest singular value: from 0 (invert every one) below 1 (drop every one),
    // which the larger side of the matrix multiplies.
    row.real("epsilon", sweep::Kind::Real, 2.220446049250313e-16).domain(0, std::nextafter(1.0, 0.0))
        .within({"matrix"}, "below 1 / the matrix's larger side", [](const sweep::Args &a) {
            return sweep::Bounds{0, EpsilonBelow(a.extent("matrix"))};
        });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const sweep::Extent e = a.extent("matrix");
        if (!Built(e))
            return c.refused("matrix: the row does not build a matrix of that size");
        Eigen::MatrixXd m = Eigen::MatrixXd::Constant(e.height, e.width, 0.5);
        for (Eigen::Index i = 0; i < std::min(m.rows(), m.cols()); ++i)
            m(i, i) += double(i + 1);
        if (m.size() > 0)
            m(0, 0) = a.real("m00");
        const Eigen::MatrixXd p = pseudoInverse(m, a.real("epsilon"));
        if (p.size() == 0)
            return c.refused("pseudoInverse: no inverse for an empty matrix, or a matrix or an epsilon that is no "
                             "number or out of range");
        c.expect(p.rows() == m.cols() && p.cols() == m.rows(), "columns x rows");
        c.expect(p.allFinite(), "finite");
        // A tolerance near machine precision keeps every singular value of the matrix built.
        if (p.allFinite() && m.size() > 0 && std::fabs(a.real("m00")) < 1e150 && a.real("epsilon") < 1e-12)
            c.expect((m * p * m - m).norm() <= 1e-6 * (1.0 + m.norm()), "m p m = m");
        c.expect(p.size() == 0 || p.cwiseAbs().maxCoeff() > 0, "not every singular value dropped");
        return c.accepted();
    };
}

SWEEP_ROW(calcRgbIr, "rgbir4x4calib")
{
    // Patch means normalised by 4095, of samples up to 65535.
    row.real("without[0]", sweep::Kind::Ratio, Table(1.0)[0]).field({"rgbir_value_without_ir_cut"})
        .domain(0, 65535.0 / 4095.0);
    row.real("with scale", sweep::Kind::Gain, 0.8).field({"rgbir_value_with_ir_cut"})
        .anyValue("scales the reference table, each of whose means is refused outside 0 to 65535/4095");
    row.real("offset_value", sweep::Kind::Real, 0.0625)
        .anyValue("the constant column's value: any but 0 gives the same fit, its coefficient scaled by its inverse");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::vector<double> without = Table(1.0);
        without[0] = a.real("without[0]");
        std::vector<double> with = Table(a.real("with scale"));
        for (int p = 0; p < RGBIR_PATCHES; ++p)
            with[p * 4 + 3] = 0.0; // the IR-cut filter removes the infrared
        double result[20];
        for (double &v : result)
            v = -9.25;
        c.output(result, sizeof(result), "result");
        if (rgbir4x4calib(result, without.data(), with.data(), a.real("offset_value")) != 0)
            return c.refused();
        c.finite(result, 20, "result");
        // The colour rows go into the conversion matrix in thousandths, rounded, as signed 16-bit numbers.
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 4; ++k)
                c.within(std::trunc(result[r * 5 + k] * 1000.0 + 0.5), -32768, 32767,
                         "conv_matrix entry (signed 16-bit thousandths)");
        double colour = 0.0;
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                colour = std::max(colour, std::fabs(result[r * 5 + k]));
        c.expect(colour > 1e-6, "the matrix does not send every colour to black");
        return c.accepted();
    };
}
