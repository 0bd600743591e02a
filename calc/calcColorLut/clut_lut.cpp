/*
 * Turns pairs of source and target colours into three integer tables of colour offsets.
 * clut_matrix_cal_lut first refuses unusable input, then adds grey anchors, takes square roots if
 * asked, clamps, and optionally transfers lightness. The prepared lists go to lr_model, whose
 * double tables are checked and quantised. The helpers index three values per row without testing,
 * so the shape check must stay first.
 */
#include "clut_lut.h"

#include <cmath>

#include "clut_internal.h"
#include "clut_lab.h"
#include "lr_model.h"

#include <math.h>

#include <algorithm>
#include <string>

namespace {

/* Greys k/26 (k = 1 ... 25) and k/16 (k = 1 ... 15), in ascending order, to three decimals. */
const double kGreyAnchors[] = {0.038, 0.063, 0.077, 0.115, 0.125, 0.154, 0.188, 0.192, 0.231, 0.25,
                               0.269, 0.308, 0.313, 0.346, 0.375, 0.385, 0.423, 0.438, 0.462, 0.5,
                               0.538, 0.563, 0.577, 0.615, 0.625, 0.654, 0.688, 0.692, 0.731, 0.75,
                               0.769, 0.808, 0.813, 0.846, 0.875, 0.885, 0.923, 0.938, 0.962};

// Lower end of the fit's range: 0 and anything below it become 0.0001.
constexpr double kFloor = 0.0001;
/* The board's largest table: 27 points per axis. */
constexpr int kLargestLutSize = 27;
/* The smoothness setting's range, in thousandths of the model's lambda. */
constexpr double kLeastSmoothness = 1.0;
// Divided by 1000 at the call, this range gives a lambda of 0.001 to 0.1.
constexpr double kMostSmoothness = 100.0;

// One table format: an offset is multiplied by scale and held within plus or minus limit, and gain
// is stored for all three channels. In each of the three modes limit / scale is just under 0.5,
// the largest offset a table can carry.
struct BitFormat {
    uint32_t gain;
    double scale;
    int limit;
};

BitFormat FormatFor(int bitMode)
{
    switch (bitMode) {
    case 1:
        return {2048, 512.0, 255};
    case 2:
        return {128, 4096.0, 2047};
    case 3:
        return {512, 1024.0, 511};
    default:
        return {0, 1.0, 0};
    }
}

bool InputUsable(const clut_lut_input_param &input)
{
    return input.source_rgb.size() == input.target_rgb.size() && clut_detail::IsColourList(input.source_rgb) &&
           clut_detail::IsColourList(input.target_rgb);
}

/* The options' refusal, or an empty text when every option is one the calibration takes. */
std::string OptionsRefusal(const clut_lut_opt_param &opt)
{
    // The first option that fails gives the text. A record left at its defaults is refused, since
    // its smoothness of 0 is below 1.
    if (opt.lut_size < 2 || opt.lut_size > kLargestLutSize)
        return "lut_size " + std::to_string(opt.lut_size) + " is outside 2 to " + std::to_string(kLargestLutSize) + "!";
    if (!clut_detail::Within(opt.smoothness, kLeastSmoothness, kMostSmoothness))
        return "smoothness " + clut_detail::NumberText(opt.smoothness) + " is outside 1 to 100!";
    if (opt.bit_mode < 1 || opt.bit_mode > 3)
        return "bit_mode " + std::to_string(opt.bit_mode) + " is not 1, 2 or 3!";
    // The name matters for the lightness transfer alone, so any text passes when keep_lightness is
    // not 1.
    if (opt.keep_lightness == 1 && !clut_detail::FieldIs(opt.color_space, "2020") &&
        !clut_detail::FieldIs(opt.color_space, "sRGB"))
        return "color_space is neither 2020 nor sRGB!";
    return std::string();
}

/* With the square-root domain, a value below 0 has no root. */
bool RootsExist(const clut_colors &list)
{
    // Looks at the first three values, the ones WithAnchors copies; each row must hold at least
    // that many.
    return std::all_of(list.begin(), list.end(), [](const std::vector<double> &row) {
        return std::all_of(row.begin(), row.begin() + 3, [](double v) { return v >= 0.0; });
    });
}

/* The note for every value of a caller's list outside 0 ... 1, which the fit clamps into its range. */
void NoteClamped(const clut_colors &list, const char *name)
{
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t k = 0; k < 3; ++k) {
            const double v = list[i][k];
            // Values from 0 up to 0.0001 are raised to the floor without a note, as they lie
            // inside 0 to 1.
            if (!clut_detail::Within(v, 0.0, 1.0))
                clut_detail::NoteLimited(std::string(name) + "[" + std::to_string(i) + "][" + std::to_string(k) + "]",
                                         v, v < 0.0 ? kFloor : 1.0);
        }
}

/* First three values of every row, then the grey anchors. */
clut_colors WithAnchors(const clut_colors &list)
{
    // The caller's rows come first, so their indices stay valid and the first n rows of the result
    // are the caller's.
    clut_colors result;
    result.reserve(list.size() + sizeof(kGreyAnchors) / sizeof(kGreyAnchors[0]));
    for (const auto &row : list)
        result.push_back({row[0], row[1], row[2]});
    // Source and target get the same anchors, which are pairs with offset 0 and draw the fit
    // towards leaving greys unchanged.
    for (double v : kGreyAnchors)
        result.push_back({v, v, v});
    return result;
}

// A NaN fails both comparisons and passes through, so finiteness has to be tested separately. An
// infinity would turn into an ordinary limit value, which is why the caller's lists are tested
// before this runs.
void ClampToFitRange(clut_colors &list)
{
    for (auto &row : list)
        for (double &v : row) {
            if (v < kFloor)
                v = kFloor;
            else if (v > 1.0)
                v = 1.0;
        }
}

bool AllFinite(const clut_colors &list)
{
    return std::all_of(list.begin(), list.end(), [](const std::vector<double> &row) {
        return std::all_of(row.begin(), row.end(), [](double v) { return isfinite(v); });
    });
}

bool AllFinite(const clut_table_d &table)
{
    return std::all_of(table.begin(), table.end(), [](const clut_colors &plane) { return AllFinite(plane); });
}

/* Every target takes the L* of its source in the named colour space; other names give black. */
clut_colors KeepLightness(const clut_colors &source, const clut_colors &target, const char (&colorSpace)[24])
{
    const bool bt2020 = clut_detail::FieldIs(colorSpace, "2020");
    const bool srgb = clut_detail::FieldIs(colorSpace, "sRGB");
    clut_colors result = clut_detail::ZeroColours(target.size());
    if (bt2020 || srgb) {
        // The Lab functions write into existing rows and do not resize, so these lists get their
        // full length first.
        clut_colors sourceLab = clut_detail::ZeroColours(source.size());
        clut_colors targetLab = clut_detail::ZeroColours(target.size());
        (bt2020 ? clut_rgb2lab_2020 : clut_rgb2lab_srgb)(sourceLab, source);
        (bt2020 ? clut_rgb2lab_2020 : clut_rgb2lab_srgb)(targetLab, target);
        // Uses one index for both lists, which therefore must be equally long; the shape check and
        // the shared anchors see to that.
        for (size_t i = 0; i < targetLab.size(); ++i)
            targetLab[i][0] = sourceLab[i][0];
        (bt2020 ? clut_lab2rgb_2020 : clut_lab2rgb_srgb)(result, std::move(targetLab));
    }
    // The conversion back to RGB clips to 0 to 1 and can return exactly 0, so the floor is applied
    // again.
    ClampToFitRange(result);
    return result;
}

clut_table_i Quantised(const clut_table_d &table, const BitFormat &format)
{
    const size_t size = table.size();
    clut_table_i result(size, clut_int_rows(size, std::vector<int>(size, 0)));
    for (size_t i = 0; i < size; ++i)
        for (size_t j = 0; j < size; ++j)
            for (size_t k = 0; k < size; ++k) {
                /* Truncation toward zero, then the clamp to the limit (in double, so that no value
                 * out of the int range is converted). */
                const double v = table[i][j][k] * format.scale;
                // In mode 1 an offset of 0.1 gives 51.2 and is stored as 51, -0.1 gives -51, and
                // 0.6 gives 307.2 and is held at 255. A NaN would fail both tests and reach the
                // int cast, which is undefined, so the tables must be finite on entry.
                if (v > format.limit)
                    result[i][j][k] = format.limit;
                else if (v < -format.limit)
                    result[i][j][k] = -format.limit;
                else
                    result[i][j][k] = static_cast<int>(v);
            }
    // Nodes with three equal indices are the greys. The fit only approximates the anchors, so
    // their offsets are set to exactly 0 in each table.
    for (size_t k = 0; k < size; ++k)
        result[k][k][k] = 0;
    return result;
}

} // namespace

int clut_matrix_cal_lut(const clut_lut_opt_param &opt, const clut_lut_input_param &input,
                        clut_lut_output_param &output)
{
    if (!InputUsable(input)) {
        CLUT_REPORT("source_rgb and target_rgb differ in length or hold rows of fewer than 3 values!");
        return CLUT_BAD_PARAMETERS;
    }
    // Looks at whole rows, so a NaN after the third value is refused too. Testing smoothness here
    // makes a NaN return CLUT_FIT_FAILED instead of the range refusal's CLUT_BAD_PARAMETERS.
    if (!AllFinite(input.source_rgb) || !AllFinite(input.target_rgb) || !std::isfinite(opt.smoothness)) {
        CLUT_REPORT("source_rgb, target_rgb or smoothness holds a value that is not finite!");
        return CLUT_FIT_FAILED;
    }
    const std::string refusal = OptionsRefusal(opt);
    if (!refusal.empty()) {
        CLUT_REPORT(refusal.c_str());
        return CLUT_BAD_PARAMETERS;
    }
    if (opt.gamma_mode == 2 && (!RootsExist(input.source_rgb) || !RootsExist(input.target_rgb))) {
        CLUT_REPORT("source_rgb or target_rgb holds a value below 0, which has no square root!");
        return CLUT_FIT_FAILED;
    }
    // Notes come after the refusals, so a refused call does not print them.
    NoteClamped(input.source_rgb, "source_rgb");
    NoteClamped(input.target_rgb, "target_rgb");
    const double lambda = opt.smoothness / 1000.0;
    // Counted before the anchors are added, so that the model is told how many leading rows are
    // the caller's.
    const size_t n = input.source_rgb.size();
    clut_colors source = WithAnchors(input.source_rgb);
    clut_colors target = WithAnchors(input.target_rgb);
    // Runs after the anchors are added, so that they enter the same domain as the colours (0.25
    // becomes 0.5), and before the clamp, so that the floor applies to the root.
    if (opt.gamma_mode == 2)
        for (clut_colors *list : {&source, &target})
            for (auto &row : *list)
                for (double &v : row)
                    v = sqrt(v);
    ClampToFitRange(source);
    ClampToFitRange(target);
    if (opt.keep_lightness == 1)
        target = KeepLightness(source, target, opt.color_space);
    if (!AllFinite(source) || !AllFinite(target)) {
        CLUT_REPORT("source_rgb or target_rgb holds a value that is not finite!");
        return CLUT_FIT_FAILED;
    }

    const int size = opt.lut_size;
    const auto zeroTable = [size] {
        const size_t s = static_cast<size_t>(size);
        return clut_table_d(s, clut_colors(s, std::vector<double>(s, 0.0)));
    };
    clut_table_d tables[3] = {zeroTable(), zeroTable(), zeroTable()};
    std::vector<double> errors;
    {
        // The constructor does the whole fit, filling the tables and errors. The enclosing block
        // ends the model's life before quantisation starts.
        const lr_model model(3, size - 1, source, target, lambda, tables[0], tables[1], tables[2], errors, size,
                             static_cast<int>(n));
        // A constructor returns no status, so success is judged from the node values and the three
        // tables.
        if (!std::all_of(model.node_values.begin(), model.node_values.end(), [](double v) { return isfinite(v); }) ||
            !AllFinite(tables[0]) || !AllFinite(tables[1]) || !AllFinite(tables[2])) {
            CLUT_REPORT("the lattice fit failed or gave a value that is not finite!");
            return CLUT_FIT_FAILED;
        }
    }

    // Every failure has returned by now, so the output record changes only on success.
    const BitFormat format = FormatFor(opt.bit_mode);
    output.lut_r = Quantised(tables[0], format);
    output.lut_g = Quantised(tables[1], format);
    output.lut_b = Quantised(tables[2], format);
    if (format.gain != 0)
        std::fill(std::begin(output.gain), std::end(output.gain), format.gain);
    output.rgb_error = std::move(errors);
    return CLUT_OK;
}
