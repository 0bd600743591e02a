// Rows of calcColorLut: the colour-list conversions (which skip rows that give no colour: the
// rows read an untouched output row as that refusal), the helpers, the calibration entries
// (clut_status results) and the lattice regression.
#include "sweep.h"

#include "calc_color_lut.h"
#include "clut_status.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cmath>
#include <cstring>

namespace {

constexpr double kSeed = -7.5;
// The 16.16 fixed point of the JPEG conversions holds coefficients below 32768 in size.
const double kFixedPointReach = std::nextafter(32768.0, 0.0);
constexpr const char *kAnyLinear = "linear RGB out of gamut converts by the same formulas (a negative component "
                                   "takes the linear branch); only a colour that is no number is skipped";
constexpr const char *kAnyLab = "any Lab colour converts, its RGB clipped to 0 to 1 (a negative L* takes the linear branch)";
constexpr const char *kAnyStage = "a colour of any stage of the IPT model: the stage's matrix takes every finite colour";

constexpr const char *kWholeField = "the field is a 32-bit int: the row cannot pass a value outside it";

using ListConversion = void (*)(clut_colors &, clut_colors);
using StageConversion = void (*)(clut_colors &, clut_colors, int);

void AddColour(sweep::Row &row, double a, double b, double c, const char *anyReason)
{
    row.real("component 0", sweep::Kind::Real, a).field({"colour"}).anyValue(anyReason);
    row.real("component 1", sweep::Kind::Real, b).field({"colour"}).anyValue(anyReason);
    row.real("component 2", sweep::Kind::Real, c).field({"colour"}).anyValue(anyReason);
}

std::vector<double> Colour(const sweep::Args &a)
{
    return {a.real("component 0"), a.real("component 1"), a.real("component 2")};
}

// One colour converted into a seeded row; an untouched row is the refusal.
template <typename Convert>
sweep::Outcome ConvertOne(const sweep::Args &a, sweep::Call &c, const Convert &convert, double lo, double hi)
{
    clut_colors out(1, std::vector<double>(3, kSeed));
    convert(out, {Colour(a)});
    if (out[0] == std::vector<double>(3, kSeed))
        return c.refused("the colour row was skipped: a colour component or its result is not finite, or the "
                         "direction is neither 0 nor 1");
    c.finite(out[0].data(), 3, "converted colour");
    for (double v : out[0])
        c.within(v, lo, hi, "converted component");
    return c.accepted();
}

void ListRow(sweep::Row &row, ListConversion convert, double a, double b, double c, double lo, double hi,
             const char *anyReason)
{
    AddColour(row, a, b, c, anyReason);
    row.call = [=](const sweep::Args &args, sweep::Call &call) {
        return ConvertOne(args, call, [&](clut_colors &out, clut_colors in) { convert(out, std::move(in)); }, lo, hi);
    };
}

// The IPT stages convert every non-zero direction backward; the linear stages take 0 and 1 only.
void StageRow(sweep::Row &row, StageConversion convert, bool anyNonZeroBackward)
{
    AddColour(row, 0.4, 0.5, 0.3, kAnyStage);
    sweep::Param &direction = row.whole("direction", sweep::Kind::Choice, 0).upTo(1);
    if (anyNonZeroBackward)
        direction.anyValue("0 converts forward and every other value backward");
    else
        direction.codes({0, 1});
    row.call = [=](const sweep::Args &args, sweep::Call &call) {
        const int direction = int(args.whole("direction"));
        return ConvertOne(args, call, [&](clut_colors &out, clut_colors in) { convert(out, std::move(in), direction); },
                          -DBL_MAX, DBL_MAX);
    };
}

std::vector<double> Ramp(std::size_t n, double exponent)
{
    std::vector<double> curve(n);
    for (std::size_t i = 0; i < n; ++i)
        curve[i] = std::pow(double(i) / double(n - 1), exponent);
    return curve;
}

clut_colors Jfif(bool offsets)
{
    if (!offsets)
        return {{0.299, 0.587, 0.114}, {-0.168736, -0.331264, 0.5}, {0.5, -0.418688, -0.081312}};
    return {{1.0, 0.0, 1.402, 0.0}, {1.0, -0.344136, -0.714136, -128.0}, {1.0, 1.772, 0.0, -128.0}};
}

template <typename T>
std::string Field(const T &field) { return std::string(field); }

// A chart image of 6 x 4 patches of 16 pixels, each patch its own colour, and the patch
// rectangles (counted from 1, both ends included) around their centres.
// With a fill other than Valid, the picture holds that fill's samples instead of the chart.
// A chart of 16 x 16 patches in rows of 6 (24 patches) or of 14 (140 patches, their colours those of
// the 24 over again).
constexpr int ChartColumns(int patches)
{
    return patches == 140 ? 14 : 6;
}

// The patch rectangles of the chart.
clut_int_rows ChartRects(int patches)
{
    const int columns = ChartColumns(patches);
    clut_int_rows rects;
    for (int p = 0; p < patches; ++p) {
        const int x = (p % columns) * 16, y = (p / columns) * 16;
        rects.push_back({x + 5, y + 5, x + 12, y + 12});
    }
    return rects;
}

clut_int_rows WriteChart(const std::string &path, double scale, sweep::Fill fill = sweep::Fill::Valid, int patches = 24)
{
    const int columns = ChartColumns(patches);
    cv::Mat image(patches / columns * 16, columns * 16, CV_8UC3);
    for (int p = 0; p < patches; ++p) {
        const int x = (p % columns) * 16, y = (p / columns) * 16, q = p % 24;
        const cv::Scalar colour(std::min(255.0, (40 + 9 * q) * scale), std::min(255.0, (200 - 7 * q) * scale),
                                std::min(255.0, (60 + 13 * (q % 5) * 3) * scale));
        image(cv::Rect(x, y, 16, 16)) = colour;
    }
    const clut_int_rows rects = ChartRects(patches);
    if (fill != sweep::Fill::Valid) {
        const cv::Mat chart = image.clone();
        const std::vector<uint8_t> samples = sweep::SamplesAs<uint8_t>(
            fill, image.total() * 3, 8, [&chart](std::size_t i) { return double(chart.data[i]); });
        std::copy(samples.begin(), samples.end(), image.data);
    }
    cv::imwrite(path, image);
    return rects;
}

// The chart's 24 patch rectangles bound the patch count (a count of 0 reads the pictures only).
// The pair calibration pairs the colours of the caller's regions on two pictures of any scene, and
// the HSL calibration adjusts whatever colours its regions hold: a flat or noisy picture still
// gives true pairs of its colours, so their pictures are not marked as scenes. The chart
// calibration's RAW must show a chart (its frame below).
void AddPathParams(sweep::Row &row, bool chartCounts)
{
    // The pair calibration reads the one picture as its source and its target.
    row.text("image", sweep::Kind::FilePath, "chart.png")
        .field({"image", "path", "target", "source", "image_path", "source_path", "target_path"});
    sweep::Param &patches = row.whole("patches", sweep::Kind::Count, 24).field({"patch_num", "roi"});
    if (chartCounts)
        patches.codes({24, 140});
    else
        patches.domain(0, 24);
    row.text("color_space", sweep::Kind::Text, "sRGB").field({"color_space"}).names({"sRGB", "2020"});
    // The first patch's rectangle (columns and rows counted from 1, both ends included; a reversed one is
    // an empty patch) on the chart's 64 rows, in the picture and, for the chart calibration, the RAW.
    row.rect("patch rectangle", {5, 5, 12, 12})
        .field({"patch rectangle", "roi", "source_roi", "target_roi", "patch_roi", "raw_roi", "image_roi"})
        .domain(1, 64);
}

// The chart's rectangles with the first one the row's.
void FirstRectangle(const sweep::Args &a, clut_int_rows &rects)
{
    const sweep::Rect r = a.rect("patch rectangle");
    rects[0] = {int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

// A gamma curve of 1025 nodes and a coefficient of the pictures' YUV to RGB matrix, as parameters.
constexpr std::size_t kGammaNode = 512;

void AddGammaNode(sweep::Row &row, const char *field)
{
    row.real(std::string(field) + "[512]", sweep::Kind::Real, std::pow(0.5, 0.45)).field({field})
        .domain(0, DBL_MAX).because("the curve is scaled by its largest node: every finite value from 0 is a node");
}

std::vector<double> GammaCurve(const sweep::Args &a, const char *field)
{
    std::vector<double> curve = Ramp(1025, 0.45);
    curve[kGammaNode] = a.real(std::string(field) + "[512]");
    return curve;
}

void AddYuvCoefficient(sweep::Row &row)
{
    row.real("yuv2rgb_matrix[0][2]", sweep::Kind::Real, 1.402).field({"yuv2rgb_matrix"})
        .domain(-kFixedPointReach, kFixedPointReach);
}

clut_colors YuvMatrix(const sweep::Args &a)
{
    clut_colors matrix = Jfif(true);
    matrix[0][2] = a.real("yuv2rgb_matrix[0][2]");
    return matrix;
}

template <typename Output>
void CheckPairs(const Output &output, std::size_t patches, sweep::Call &c)
{
    c.expect(output.source_rgb.size() == patches && output.target_rgb.size() == patches, "one pair per patch");
    for (const clut_colors *list : {&output.source_rgb, &output.target_rgb})
        for (const std::vector<double> &colour : *list)
            for (double v : colour)
                c.within(v, 0, 1, "linear colour");
}

// The RAW's size: the 140-patch chart's, which holds the 24-patch one in its top left.
constexpr int kRawWidth = 14 * 16;
constexpr int kRawHeight = 10 * 16;

// The RAW of the chart of that many patches: RGGB, each patch one colour, 12 bits.
std::vector<uint16_t> CheckerRaw(sweep::Fill fill, int patches)
{
    const int columns = ChartColumns(patches), width = kRawWidth;
    return sweep::SamplesAs<uint16_t>(fill, std::size_t(width) * kRawHeight, 12, [=](std::size_t i) {
        const std::size_t y = i / width, x = i % width;
        const std::size_t p = ((y / 16) * columns + x / 16) % 24;
        const std::size_t channel = (y % 2) * 2 + (x % 2); // R, Gr, Gb, B
        return channel == 0 ? 300.0 + 90 * p : channel == 3 ? 2500.0 - 60 * p : 1200.0 + 40 * (p % 7);
    });
}

// The image path of a row: the written chart, or the derived path as it is.
std::string ImagePath(const sweep::Args &a, double scale, clut_int_rows &rects)
{
    rects = WriteChart("chart.png", scale);
    FirstRectangle(a, rects);
    return a.text("image");
}

} // namespace

// Linear RGB beyond 0 ... 1 (and Lab beyond the usual ranges) is taken as it is: only the
// finiteness of the result is checked.
SWEEP_ROW(calcColorLut, "clut_rgb2lab_srgb") { ListRow(row, clut_rgb2lab_srgb, 0.5, 0.4, 0.3, -DBL_MAX, DBL_MAX, kAnyLinear); }
SWEEP_ROW(calcColorLut, "clut_rgb2lab_2020") { ListRow(row, clut_rgb2lab_2020, 0.5, 0.4, 0.3, -DBL_MAX, DBL_MAX, kAnyLinear); }
SWEEP_ROW(calcColorLut, "clut_lab2rgb_srgb") { ListRow(row, clut_lab2rgb_srgb, 50, 10, -10, 0, 1, kAnyLab); }
SWEEP_ROW(calcColorLut, "clut_lab2rgb_2020") { ListRow(row, clut_lab2rgb_2020, 50, 10, -10, 0, 1, kAnyLab); }
SWEEP_ROW(calcColorLut, "clut_convert_rgb_to_xyz") { StageRow(row, clut_convert_rgb_to_xyz, false); }
SWEEP_ROW(calcColorLut, "clut_convert_xyz_to_lms") { StageRow(row, clut_convert_xyz_to_lms, false); }
SWEEP_ROW(calcColorLut, "clut_convert_lms_to_ipt") { StageRow(row, clut_convert_lms_to_ipt, true); }
SWEEP_ROW(calcColorLut, "clut_convert_xyz_to_ipt") { StageRow(row, clut_convert_xyz_to_ipt, true); }

SWEEP_ROW(calcColorLut, "clut_convert_linear_space")
{
    AddColour(row, 0.4, 0.5, 0.3, kAnyStage);
    row.real("coefficient", sweep::Kind::Real, 0.2).field({"matrix", "colour"})
        .anyValue("any 3 x 3 matrix of finite coefficients converts colours");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const clut_colors matrix = {{1.0, a.real("coefficient"), 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
        return ConvertOne(a, c, [&](clut_colors &out, clut_colors in) { clut_convert_linear_space(out, std::move(in), matrix); },
                          -DBL_MAX, DBL_MAX);
    };
}

SWEEP_ROW(calcColorLut, "lut_gamma_fit")
{
    // A gamma curve is normalised to 0 ... 1 (the entries divide it by its largest value).
    row.real("curve value", sweep::Kind::Ratio, 0.73).field({"curve"}).domain(0, 1);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::vector<double> fitted(1025, kSeed);
        std::vector<double> curve = Ramp(1025, 0.45);
        curve[500] = a.real("curve value");
        lut_gamma_fit(curve, fitted);
        if (fitted == std::vector<double>(1025, kSeed))
            return c.refused("fitted left as it was: the curve holds values outside 0 to 1");
        c.finite(fitted.data(), fitted.size(), "fitted curve");
        c.expect(fitted.front() == 0 && fitted.back() == 1, "a curve from 0 to 1");
        for (double v : fitted)
            c.within(v, 0, 1, "fitted position");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "lut_gamma_map")
{
    // A level of 1 or more maps to 1 and one of 0 or less to the curve's first value.
    row.real("level", sweep::Kind::Ratio, 0.5).field({"level"}).domain(0, 1).limited();
    row.real("curve value", sweep::Kind::Ratio, 0.73).field({"curve"}).domain(0, 1);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        clut_colors out(1, std::vector<double>(1, kSeed));
        std::vector<double> curve = Ramp(1025, 0.45);
        curve[512] = a.real("curve value");
        const double level = a.real("level");
        lut_gamma_map(out, {{level}}, curve);
        if (out[0][0] == kSeed)
            return c.refused("the level was not mapped: it or the curve is not finite, or the curve leaves 0 to 1");
        c.finite(out[0][0], "mapped level");
        if (!(level >= 0 && level <= 1))
            c.used("level", level < 0 ? 0.0 : 1.0);
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "mean_3d")
{
    // Counted from 1, both ends included, inside the 8 x 8 planes.
    row.rect("rectangle", {2, 2, 5, 4}).field({"rectangle"}).domain(1, 8);
    row.frame("planes", 8);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::vector<double> samples = sweep::Samples(a.fill("planes"), 3 * 8 * 8, 8, [](std::size_t i) { return double((i * 29) % 256); });
        clut_planes_i planes(3, clut_int_rows(8, std::vector<int>(8)));
        for (std::size_t i = 0; i < samples.size(); ++i)
            planes[i / 64][(i % 64) / 8][i % 8] = int(samples[i]);
        const sweep::Rect r = a.rect("rectangle");
        clut_colors out(1, std::vector<double>(3, kSeed));
        mean_3d(out, 1, {{int(r.left), int(r.top), int(r.right), int(r.bottom)}}, planes);
        // A rectangle outside the planes is marked with NaN means, by design.
        if (std::isnan(out[0][0]))
            return c.refused("the rectangle lies outside the planes or holds planes samples outside 0 to 255 (its means "
                             "are marked NaN)");
        c.finite(out[0].data(), 3, "means");
        for (double v : out[0])
            c.within(v, 0, 65535, "mean");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "clut_rgb2yuv_jpeg")
{
    row.frame("rgb", 8);
    row.real("coefficient", sweep::Kind::Real, 0.299).field({"matrix"}).domain(-kFixedPointReach, kFixedPointReach);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::vector<double> samples = sweep::Samples(a.fill("rgb"), 3 * 12, 8, [](std::size_t i) { return double((i * 41) % 256); });
        clut_planes_i rgb(3, clut_int_rows(3, std::vector<int>(4)));
        for (std::size_t i = 0; i < samples.size(); ++i)
            rgb[i / 12][(i % 12) / 4][i % 4] = int(samples[i]);
        clut_colors matrix = Jfif(false);
        matrix[0][0] = a.real("coefficient");
        clut_planes_d out(3, clut_colors(3, std::vector<double>(4, kSeed)));
        clut_rgb2yuv_jpeg(out, matrix, rgb);
        if (out[0][0][0] == kSeed)
            return c.refused("nothing converted: the matrix holds values beyond the fixed point, or rgb samples outside 0 to 255");
        for (int p = 0; p < 3; ++p)
            for (const std::vector<double> &line : out[p])
                for (double v : line)
                    c.within(v, p == 0 ? 0 : -128, p == 0 ? 255 : 127, "YUV component");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "clut_yuv2rgb_jpeg")
{
    // Y in 0 ... 255, U and V in -128 ... 127, as the forward conversion writes them.
    row.real("luma", sweep::Kind::Real, 120).field({"yuv"}).domain(0, 255);
    row.real("coefficient", sweep::Kind::Real, 1.402).field({"matrix"}).domain(-kFixedPointReach, kFixedPointReach);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        clut_planes_d yuv(3, clut_colors(2, std::vector<double>(2, 10.0)));
        yuv[0][1][1] = a.real("luma");
        clut_colors matrix = Jfif(true);
        matrix[0][2] = a.real("coefficient");
        clut_planes_i out(3, clut_int_rows(2, std::vector<int>(2, -7)));
        clut_yuv2rgb_jpeg(out, matrix, yuv);
        if (out[0][0][0] == -7)
            return c.refused("nothing converted: the matrix or the yuv planes hold values outside their ranges");
        for (const clut_int_rows &plane : out)
            for (const std::vector<int> &line : plane)
                for (int v : line)
                    c.within(v, 0, 255, "RGB component");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "image_type")
{
    row.text("path", sweep::Kind::FilePath, "picture.jpg");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        cv::imwrite("picture.jpg", cv::Mat(8, 8, CV_8UC3, cv::Scalar(10, 20, 30)));
        const int type = image_type(a.text("path").c_str());
        if (type != 1)
            return c.refused("path " + a.text("path") + ": no JPEG start-of-image marker");
        c.expect(true, "a JPEG file");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "clut_int2double")
{
    row.whole("word", sweep::Kind::Whole, 0x8100).width(16)
        .anyValue("the register format keeps the bits above the sign as magnitude, so every int decodes");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        clut_colors out(1, std::vector<double>(1, kSeed));
        clut_int2double(out, {{int(a.whole("word"))}});
        c.finite(out[0][0], "coefficient");
        // Bits above the sign are magnitude, as the register format has them.
        c.expect(a.whole("word") != 0x8100 || out[0][0] == -1.0, "0x8100 is -1");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "median_int32")
{
    for (const char *name : {"a", "b", "c"})
        row.whole(name, sweep::Kind::Whole, name[0] == 'a' ? 3 : name[0] == 'b' ? 9 : 5)
            .anyValue("any three 32-bit ints have a median");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const int x = int(a.whole("a")), y = int(a.whole("b")), z = int(a.whole("c"));
        const int m = median_int32(x, y, z);
        int sorted[3] = {x, y, z};
        std::sort(sorted, sorted + 3);
        c.expect(m == sorted[1], "the median of the three");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "clut_matrix_cal_lut")
{
    // The board's tables have 17 and 27 points per axis; the fit takes any lattice up to 27.
    row.whole("lut_size", sweep::Kind::Count, 5).field({"lut_size"}).domain(2, 27);
    row.real("smoothness", sweep::Kind::Real, 1.0).field({"smoothness"}).domain(1, 100);
    row.whole("bit_mode", sweep::Kind::Choice, 1).upTo(3).field({"bit_mode"}).codes({1, 2, 3});
    // A colour outside 0 ... 1 is clamped into the fit's range, with a note.
    row.real("target component", sweep::Kind::Ratio, 0.6).field({"target_rgb"}).domain(0, 1).limited();
    row.real("source component", sweep::Kind::Ratio, 0.5).field({"source_rgb"}).domain(0, 1).limited();
    row.whole("gamma_mode", sweep::Kind::Whole, 0).domain(INT32_MIN, INT32_MAX)
        .because("2 fits in the square-root domain and every other value fits the values unchanged")
        .without({"UINT_MAX", "below low bound", "above high bound"}, kWholeField);
    // The targets take their sources' lightness, in the colour space named.
    row.whole("keep_lightness", sweep::Kind::Whole, 1).domain(INT32_MIN, INT32_MAX)
        .because("1 gives every target its source's L* and every other value leaves the targets as they are")
        .without({"UINT_MAX", "below low bound", "above high bound"}, kWholeField);
    row.text("color_space", sweep::Kind::Text, "sRGB").field({"color_space"}).names({"sRGB", "2020"});
    row.outputFields({"clut_lut_output_param"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        clut_lut_opt_param opt;
        opt.lut_size = int(a.whole("lut_size"));
        opt.smoothness = a.real("smoothness");
        opt.bit_mode = int(a.whole("bit_mode"));
        opt.gamma_mode = int(a.whole("gamma_mode"));
        opt.keep_lightness = int(a.whole("keep_lightness"));
        std::snprintf(opt.color_space, sizeof opt.color_space, "%s", a.text("color_space").c_str());
        clut_lut_input_param input;
        for (int i = 0; i < 24; ++i) {
            const double r = (i % 4) / 3.0, g = ((i / 4) % 3) / 2.0, b = (i % 5) / 4.0;
            input.source_rgb.push_back({r, g, b});
            input.target_rgb.push_back({std::min(1.0, r * 1.05), g, std::min(1.0, b * 0.95 + 0.02)});
        }
        input.target_rgb[7][1] = a.real("target component");
        input.source_rgb[7][1] = a.real("source component");
        clut_lut_output_param output;
        output.gain[0] = output.gain[1] = output.gain[2] = 77;
        c.output(output.gain, "gain");
        const int status = clut_matrix_cal_lut(opt, input, output);
        if (status != CLUT_OK)
            return c.refused();
        for (const char *name : {"target component", "source component"}) {
            const double component = a.real(name);
            if (!(component >= 0 && component <= 1))
                c.used(name, component < 0 ? 0.0001 : 1.0);
        }
        const std::size_t L = std::size_t(opt.lut_size);
        c.expect(output.lut_r.size() == L && output.lut_g.size() == L && output.lut_b.size() == L, "L x L x L tables");
        c.expect(output.rgb_error.size() == input.source_rgb.size() + 39 || output.rgb_error.size() == input.source_rgb.size(),
                 "one error per pair");
        c.finite(output.rgb_error.data(), output.rgb_error.size(), "fit errors");
        // The tables go into the colour LUT's nodes, signed fields of h bits (9, 12 or 10 for the
        // bit modes 1, 2 and 3), and the gain into the table's signed 16-bit gains.
        const int bits = opt.bit_mode == 1 ? 9 : opt.bit_mode == 2 ? 12 : 10;
        const double lowest = -double(1 << (bits - 1)), highest = double((1 << (bits - 1)) - 1);
        for (const clut_table_i *table : {&output.lut_r, &output.lut_g, &output.lut_b})
            for (const clut_int_rows &plane : *table)
                for (const std::vector<int> &line : plane)
                    for (int node : line)
                        c.within(node, lowest, highest, "LUT node offset (signed field of the bit mode)");
        for (uint32_t gain : output.gain)
            c.within(gain, 0, INT16_MAX, "gain (the table's signed 16-bit gain)");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "clut_matrix_cal_pair")
{
    AddPathParams(row, false);
    row.siblings = "chart pictures"; // the pair and HSL calibrations read the same pictures and patches
    row.outputFields({"clut_pair_output_param"});
    AddGammaNode(row, "isp_gamma");
    AddGammaNode(row, "target_gamma");
    AddYuvCoefficient(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        clut_int_rows rects;
        const std::string path = ImagePath(a, 1.0, rects);
        clut_pair_opt_param opt;
        opt.patch_num = int(a.whole("patches"));
        std::snprintf(opt.color_space, sizeof opt.color_space, "%s", a.text("color_space").c_str());
        opt.isp_gamma = GammaCurve(a, "isp_gamma");
        opt.target_gamma = GammaCurve(a, "target_gamma");
        opt.yuv2rgb_matrix = YuvMatrix(a);
        clut_pair_input_param input;
        std::snprintf(input.source_path, sizeof input.source_path, "%s", path.c_str());
        std::snprintf(input.target_path, sizeof input.target_path, "%s", path.c_str());
        input.source_roi = input.target_roi = rects;
        clut_pair_output_param output;
        output.source_rgb = {{kSeed, kSeed, kSeed}};
        const clut_colors seeded = output.source_rgb;
        const int status = clut_matrix_cal_pair(opt, input, output);
        if (status != CLUT_OK) {
            c.expect(output.source_rgb == seeded, "the output kept");
            return c.refused();
        }
        CheckPairs(output, std::size_t(opt.patch_num), c);
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "clut_matrix_cal_hsl")
{
    AddPathParams(row, false);
    row.siblings = "chart pictures";
    row.outputFields({"clut_hsl_output_param"});
    AddGammaNode(row, "isp_gamma");
    AddYuvCoefficient(row);
    // A rotation of at most half a turn either way (the angle is wrapped once).
    row.whole("hue", sweep::Kind::Whole, 10).field({"hue"}).domain(-180, 180)
        .without({"UINT_MAX"}, "hue is a 32-bit int, in which UINT_MAX is -1, a rotation inside the domain");
    row.real("saturation", sweep::Kind::Gain, 1.2).field({"saturation"}).domain(0, 4);
    row.real("lightness", sweep::Kind::Gain, 0.9).field({"lightness"}).domain(0, 4);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        clut_int_rows rects;
        const std::string path = ImagePath(a, 1.0, rects);
        clut_hsl_opt_param opt;
        opt.patch_num = int(a.whole("patches"));
        std::snprintf(opt.color_space, sizeof opt.color_space, "%s", a.text("color_space").c_str());
        opt.hue = int(a.whole("hue"));
        opt.saturation = a.real("saturation");
        opt.lightness = a.real("lightness");
        opt.isp_gamma = GammaCurve(a, "isp_gamma");
        opt.yuv2rgb_matrix = YuvMatrix(a);
        clut_hsl_input_param input;
        std::snprintf(input.image_path, sizeof input.image_path, "%s", path.c_str());
        input.patch_roi = rects;
        clut_hsl_output_param output;
        if (clut_matrix_cal_hsl(opt, input, output) != CLUT_OK)
            return c.refused();
        CheckPairs(output, std::size_t(opt.patch_num), c);
        return c.accepted();
    };
}

namespace {

// The chart's rectangles of that many patches with the first one the row's, as the RAW's halved
// planes of half the sides hold them (counted from 1, a first column or row of 0 taken as 1).
bool HalvedRectsInside(const sweep::Args &a, int patches, long long width, long long height)
{
    clut_int_rows rects = ChartRects(patches);
    FirstRectangle(a, rects);
    const auto inside = [](int half, long long side) { return half >= 1 && half <= side; };
    const auto first = [](int value) { return value / 2 == 0 ? 1 : value / 2; };
    return std::all_of(rects.begin(), rects.end(), [&](const std::vector<int> &r) {
        return inside(first(r[0]), width / 2) && inside(first(r[1]), height / 2) && inside(r[2] / 2, width / 2) &&
               inside(r[3] / 2, height / 2);
    });
}

// The samples of the largest RAW file the calibration reads (1 GiB).
constexpr double kLargestRawSamples = double(1 << 29);

// A side of the RAW: with the other side, the file's samples exactly, and halved planes that hold
// the chart's rectangles.
void RawSideParam(sweep::Row &row, const char *name, int valid, const char *other)
{
    const bool width = std::string(name) == "raw_width";
    row.whole(name, sweep::Kind::Whole, valid).field({name, "RAW size", "raw_roi", "raw file"})
        .domain(1, kLargestRawSamples)
        .within({other, "patches", "patch rectangle"}, "the RAW file's samples with the other side, holding the chart",
                [=](const sweep::Args &a) {
                    const long long side = a.whole(other);
                    const long long samples = (long long)kRawWidth * kRawHeight;
                    if (side <= 0 || samples % side != 0)
                        return sweep::Bounds{1, 0};
                    const long long fits = samples / side;
                    const int patches = a.whole("patches") == 140 ? 140 : 24;
                    const bool inside = width ? HalvedRectsInside(a, patches, fits, side)
                                              : HalvedRectsInside(a, patches, side, fits);
                    return inside ? sweep::Bounds{double(fits), double(fits)} : sweep::Bounds{1, 0};
                });
}

} // namespace

SWEEP_ROW(calcColorLut, "clut_matrix_cal_checker")
{
    AddPathParams(row, true);
    row.text("raw", sweep::Kind::FilePath, "chart.raw").field({"raw", "RAW", "raw_path"});
    row.outputFields({"clut_checker_output_param"});
    row.unsweptFields({"isp_gamma"}, "the chart calibration does not read it: its RAW is linear");
    AddGammaNode(row, "target_gamma");
    AddYuvCoefficient(row);
    row.text("bayer_pattern", sweep::Kind::Text, "rggb").names({"rggb", "grbg", "gbrg", "bggr"});
    // The RAW of the chart and its target picture: a frame of no chart is refused.
    row.frame("raw frame", 12).field({"raw", "RAW"}).measuredAsScene();
    row.frame("image frame", 8).field({"image", "target"}).measuredAsScene()
        .without({"above the bit depth"}, "the picture's samples are bytes, which hold 8 bits");
    // The RAW's samples lie within its bits.
    row.whole("raw_bits", sweep::Kind::BitDepth, 12).field({"raw_bits"}).domain(8, 16)
        .within({"raw frame"}, "at least the bits of the RAW's samples", [](const sweep::Args &a) {
            double largest = 0;
            for (uint16_t v : CheckerRaw(a.fill("raw frame"), 24))
                largest = std::max(largest, double(v));
            return sweep::Bounds{std::ceil(std::log2(largest + 1)), 16};
        });
    row.whole("black_level", sweep::Kind::Whole, 64).width(16).field({"black_level", "raw_bits"}).domain(0, 65534);
    row.group("black level below full scale", {"raw_bits", "black_level"}, [](const sweep::Args &a) {
        return a.whole("black_level") < (1LL << a.whole("raw_bits")) - 1;
    });
    RawSideParam(row, "raw_width", kRawWidth, "raw_height");
    RawSideParam(row, "raw_height", kRawHeight, "raw_width");
    // A coefficient of the ISP colour matrix (the identity's others), a 16-bit register word: sign
    // bit and magnitude in 256ths.
    row.whole("ccm[0][1]", sweep::Kind::Whole, 0).width(16).field({"ccm"}).domain(0, 65535);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // The chart has the patches asked for (a count of neither chart's gets the 24-patch one).
        const int patches = a.whole("patches") == 140 ? 140 : 24;
        clut_int_rows rects = WriteChart("chart.png", 1.0, a.fill("image frame"), patches);
        FirstRectangle(a, rects);
        const std::string image = a.text("image");
        const std::vector<uint16_t> raw = CheckerRaw(a.fill("raw frame"), patches);
        if (FILE *file = std::fopen("chart.raw", "wb")) {
            std::fwrite(raw.data(), 2, raw.size(), file);
            std::fclose(file);
        }
        clut_checker_opt_param opt;
        opt.patch_num = int(a.whole("patches"));
        std::snprintf(opt.color_space, sizeof opt.color_space, "%s", a.text("color_space").c_str());
        std::snprintf(opt.bayer_pattern, sizeof opt.bayer_pattern, "%s", a.text("bayer_pattern").c_str());
        opt.raw_width = int(a.whole("raw_width"));
        opt.raw_height = int(a.whole("raw_height"));
        opt.raw_bits = int(a.whole("raw_bits"));
        opt.target_gamma = GammaCurve(a, "target_gamma");
        opt.black_level = int(a.whole("black_level"));
        opt.ccm = {{256, int(a.whole("ccm[0][1]")), 0}, {0, 256, 0}, {0, 0, 256}};
        opt.yuv2rgb_matrix = YuvMatrix(a);
        clut_checker_input_param input;
        std::snprintf(input.raw_path, sizeof input.raw_path, "%s", a.text("raw").c_str());
        std::snprintf(input.image_path, sizeof input.image_path, "%s", image.c_str());
        input.raw_roi = input.image_roi = rects;
        clut_checker_output_param output;
        if (clut_matrix_cal_checker(opt, input, output) != CLUT_OK)
            return c.refused();
        CheckPairs(output, patches == 140 ? 81 : 18, c);
        return c.accepted();
    };
}

namespace {

constexpr const char *kAnyTarget = "the model fits the offset of any target from its point; the LUT calibration "
                                   "clamps its targets before";

struct Training {
    clut_colors inputs, targets;
    clut_table_d t0, t1, t2;
    std::vector<double> errors;
};

// 30 pairs, and with divisions > 0 one on every node of that lattice besides: then the data determine
// every node, and a fit without smoothing (lambda 0) has its one solution.
Training TrainingSet(double component, int divisions = 0)
{
    Training set;
    const auto add = [&set](double r, double g, double b) {
        set.inputs.push_back({r, g, b});
        set.targets.push_back({r * 0.9 + 0.05, g, b * 1.1 - 0.02});
    };
    for (int i = 0; i < 30; ++i)
        add((i % 5) / 4.0, ((i / 5) % 3) / 2.0, (i % 3) / 2.0);
    for (int r = 0; divisions > 0 && r <= divisions; ++r)
        for (int g = 0; g <= divisions; ++g)
            for (int b = 0; b <= divisions; ++b)
                add(double(r) / divisions, double(g) / divisions, double(b) / divisions);
    set.targets[4][0] = component;
    set.t0 = set.t1 = set.t2 = clut_table_d(5, clut_colors(5, std::vector<double>(5, kSeed)));
    return set;
}

void CheckTables(const Training &set, sweep::Call &c)
{
    for (const clut_table_d *table : {&set.t0, &set.t1, &set.t2})
        for (const clut_colors &plane : *table)
            for (const std::vector<double> &line : plane)
                c.finite(line.data(), line.size(), "lattice offsets");
    c.finite(set.errors.data(), set.errors.size(), "fit errors");
}

// The model trained on the valid set, for the rows of its members.
lr_model Trained(Training &set)
{
    return lr_model(3, 4, set.inputs, set.targets, 0.01, set.t0, set.t1, set.t2, set.errors, 5, int(set.inputs.size()));
}

} // namespace

SWEEP_ROW(calcColorLut, "lr_model::lr_model")
{
    // The LUT calibration's lattices: 2 to 27 points per axis.
    row.whole("divisions", sweep::Kind::Count, 4).field({"divisions"}).domain(1, 26);
    row.real("lambda", sweep::Kind::Real, 0.01).field({"lambda"}).domain(0, 1000);
    row.real("target component", sweep::Kind::Ratio, 0.5).field({"targets"}).anyValue(kAnyTarget);
    row.siblings = "lattice training"; // the constructor trains as train_model does
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const long long divisions = a.whole("divisions");
        Training set = TrainingSet(a.real("target component"), divisions >= 1 && divisions <= 26 ? int(divisions) : 4);
        // Tables of the lattice's size (those of 5 for divisions the model refuses).
        const int size = divisions >= 1 && divisions <= 26 ? int(divisions) + 1 : 5;
        set.t0 = set.t1 = set.t2 = clut_table_d(std::size_t(size), clut_colors(std::size_t(size), std::vector<double>(std::size_t(size), kSeed)));
        const clut_table_d seeded = set.t0;
        lr_model model(3, int(divisions), set.inputs, set.targets, a.real("lambda"), set.t0, set.t1, set.t2, set.errors,
                       size, int(set.inputs.size()));
        if (set.t0 == seeded)
            return c.refused("the tables were left as they were: the divisions, targets or lambda give no fit");
        CheckTables(set, c);
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "lr_model::~lr_model")
{
    row.noUserData = "the destructor of a trained model";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        Training set = TrainingSet(0.5);
        { lr_model model = Trained(set); }
        CheckTables(set, c);
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "lr_model::train_model")
{
    row.real("lambda", sweep::Kind::Real, 0.01).field({"lambda"}).domain(0, 1000);
    row.real("target component", sweep::Kind::Ratio, 0.5).field({"targets"}).anyValue(kAnyTarget);
    row.siblings = "lattice training";
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Training set = TrainingSet(0.5);
        lr_model model = Trained(set);
        Training again = TrainingSet(a.real("target component"), 4);
        const clut_table_d seeded = again.t0;
        model.train_model(again.inputs, again.targets, a.real("lambda"), again.t0, again.t1, again.t2, again.errors, 5,
                          int(again.inputs.size()));
        if (again.t0 == seeded)
            return c.refused("the tables were left as they were: the divisions, targets or lambda give no fit");
        CheckTables(again, c);
        return c.accepted();
    };
}

// The members below are the lattice fit's own steps: clut_matrix_cal_lut hands them only the
// points it has checked (finite, scaled into the cube) and the lattice's own nodes.
const char kFitStep[] = "a step of the lattice fit, given only the fit's checked points and its own nodes";

SWEEP_ROW(calcColorLut, "lr_model::predict")
{
    row.noUserData = kFitStep;
    row.call = [](const sweep::Args &, sweep::Call &c) {
        Training set = TrainingSet(0.5);
        const lr_model model = Trained(set);
        for (const std::vector<double> &point : set.inputs)
            c.finite(model.predict(point), "prediction");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "lr_model::get_weights")
{
    row.noUserData = kFitStep;
    row.call = [](const sweep::Args &, sweep::Call &c) {
        Training set = TrainingSet(0.5);
        const lr_model model = Trained(set);
        const std::map<int, double> weights = model.get_weights({0.3, 0.6, 0.2});
        double sum = 0;
        for (const auto &entry : weights) {
            c.within(entry.first, 0, model.node_count - 1, "node index");
            sum += entry.second;
        }
        c.expect(std::fabs(sum - 1.0) < 1e-9, "the weights sum to 1");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "lr_model::get_rmse")
{
    row.noUserData = kFitStep;
    row.call = [](const sweep::Args &, sweep::Call &c) {
        Training set = TrainingSet(0.5);
        const lr_model model = Trained(set);
        c.finite(model.get_rmse({{0.1, 0.2, 0.5, 0.7}}), "root mean square error");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "lr_model::coords_to_indx")
{
    row.noUserData = kFitStep;
    row.call = [](const sweep::Args &, sweep::Call &c) {
        Training set = TrainingSet(0.5);
        const lr_model model = Trained(set);
        c.within(model.coords_to_indx({1, 2, 3}), 0, model.node_count - 1, "node index");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "lr_model::indx_to_coords")
{
    row.noUserData = kFitStep;
    row.call = [](const sweep::Args &, sweep::Call &c) {
        Training set = TrainingSet(0.5);
        const lr_model model = Trained(set);
        std::vector<int> p(3, -7);
        model.indx_to_coords(17, p);
        for (int v : p)
            c.within(v, 0, model.divisions, "coordinate");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "lr_model::init_adj_lattice_points")
{
    row.noUserData = kFitStep;
    row.call = [](const sweep::Args &, sweep::Call &c) {
        Training set = TrainingSet(0.5);
        const lr_model model = Trained(set);
        Eigen::SparseMatrix<double> S(model.node_count, model.node_count);
        model.init_adj_lattice_points(S);
        c.expect(S.rows() == model.node_count && S.nonZeros() > 0, "a smoothness matrix over the nodes");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "lr_model::make_training_weights_and_adj")
{
    row.noUserData = kFitStep;
    row.call = [](const sweep::Args &, sweep::Call &c) {
        Training set = TrainingSet(0.5);
        const lr_model model = Trained(set);
        std::vector<std::map<int, double>> weights;
        std::vector<std::vector<int>> pointNodes, nodePoints;
        Eigen::SparseMatrix<double> W;
        model.make_training_weights_and_adj({{0.3, 0.6, 0.2}}, weights, pointNodes, nodePoints, W);
        c.expect(weights.size() == 1 && !weights[0].empty(), "the point's weights");
        for (const auto &entry : weights[0])
            c.within(entry.first, 0, model.node_count - 1, "node index");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "lr_model::write_to_disk1")
{
    row.noUserData = kFitStep;
    row.call = [](const sweep::Args &, sweep::Call &c) {
        const long long size = 5;
        Training set = TrainingSet(0.5);
        const lr_model model = Trained(set);
        clut_table_d table(std::size_t(size), clut_colors(std::size_t(size), std::vector<double>(std::size_t(size), kSeed)));
        model.write_to_disk1(table, int(size));
        for (const clut_colors &plane : table)
            for (const std::vector<double> &line : plane)
                c.finite(line.data(), line.size(), "table entries");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorLut, "lr_model::write_to_disk2")
{
    row.text("file", sweep::Kind::FilePath, "table.txt")
        .without({"beyond the read bound"}, "the call writes the file, replacing a file of any size there");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Training set = TrainingSet(0.5);
        const lr_model model = Trained(set);
        if (!model.write_to_disk2(a.text("file").c_str(), set.t0, 5))
            return c.refused("no table written to the file " + a.text("file"));
        std::FILE *file = std::fopen(a.text("file").c_str(), "rb");
        c.expect(file != nullptr, "the table file");
        if (file)
            std::fclose(file);
        return c.accepted();
    };
}
