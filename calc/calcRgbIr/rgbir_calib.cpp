#include "rgbir_calib.h"

#include "boundscheck.h"
#include "rgbir_layouts.h"

#include <stdio.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {

constexpr int kCols = 6;
constexpr int kRows = 4;
constexpr int kRounds = 2000;

/* The chart's bounding box and the splits between its rows and columns, computed once from
 * the 24 rectangles; Locate gives what get_roinum gives. */
class PatchLocator
{
public:
    PatchLocator(const uint16_t *left, const uint16_t *top, const uint16_t *right, const uint16_t *bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom)
    {
        m_boxLeft = MinOf(left, 0, kCols, kRows);
        m_boxTop = MinOf(top, 0, 1, kCols);
        m_boxRight = MaxOf(right, kCols - 1, kCols, kRows);
        m_boxBottom = MaxOf(bottom, (kRows - 1) * kCols, 1, kCols);
        for (int k = 1; k < kCols; ++k)
            m_colStart[k] = MinOf(left, k, kCols, kRows);
        for (int j = 1; j < kRows; ++j)
            m_rowStart[j] = MinOf(top, j * kCols, 1, kCols);
    }

    int Locate(int x, int y) const
    {
        if (x < m_boxLeft || x > m_boxRight || y < m_boxTop || y > m_boxBottom)
            return -1;
        int col = kCols - 1;
        for (int k = 1; k < kCols; ++k) {
            if (x < m_colStart[k]) {
                col = k - 1;
                break;
            }
        }
        int row = kRows - 1;
        for (int j = 1; j < kRows; ++j) {
            if (y < m_rowStart[j]) {
                row = j - 1;
                break;
            }
        }
        const int patch = row * kCols + col;
        if (x >= m_left[patch] && x <= m_right[patch] && y >= m_top[patch] && y <= m_bottom[patch])
            return patch;
        return -1;
    }

private:
    static int MinOf(const uint16_t *values, int first, int stride, int count)
    {
        int v = values[first];
        for (int i = 1; i < count; ++i)
            v = std::min<int>(v, values[first + i * stride]);
        return v;
    }
    static int MaxOf(const uint16_t *values, int first, int stride, int count)
    {
        int v = values[first];
        for (int i = 1; i < count; ++i)
            v = std::max<int>(v, values[first + i * stride]);
        return v;
    }

    const uint16_t *m_left;
    const uint16_t *m_top;
    const uint16_t *m_right;
    const uint16_t *m_bottom;
    int m_boxLeft = 0, m_boxTop = 0, m_boxRight = 0, m_boxBottom = 0;
    int m_colStart[kCols] = {};
    int m_rowStart[kRows] = {};
};

const char *const kChannelNames[RGBIR_CHANNELS] = {"R", "G", "B", "IR"};

/* The first coordinate of an ROI set that lies outside the frame, as a text; empty when none does. */
std::string RoiSetFault(const rgbir4x4_roi &roi, int set, int width, int height)
{
    const struct {
        const char *name;
        const uint16_t *values;
        int limit;
        const char *side;
    } edges[] = {{"left", roi.left, width, "width"},
                 {"right", roi.right, width, "width"},
                 {"top", roi.top, height, "height"},
                 {"bottom", roi.bottom, height, "height"}};
    char text[128];
    for (int i = 0; i < RGBIR_PATCHES; ++i) {
        for (const auto &edge : edges) {
            if (edge.values[i] >= edge.limit) {
                snprintf(text, sizeof(text), "roi[%d].%s[%d] %d is not below the %s %d", set, edge.name, i,
                         edge.values[i], edge.side, edge.limit);
                return text;
            }
        }
    }
    // Each patch of the chart is a region of its own: two that share a sample measure no two colours.
    const auto spans = [](int i, const uint16_t *a, const uint16_t *b, int j) {
        return std::max(std::min(a[i], b[i]), std::min(a[j], b[j])) <= std::min(std::max(a[i], b[i]), std::max(a[j], b[j]));
    };
    for (int i = 0; i < RGBIR_PATCHES; ++i) {
        for (int j = i + 1; j < RGBIR_PATCHES; ++j) {
            if (spans(i, roi.left, roi.right, j) && spans(i, roi.top, roi.bottom, j)) {
                snprintf(text, sizeof(text), "roi[%d] patches %d and %d overlap", set, i, j);
                return text;
            }
        }
    }
    return std::string();
}

/* The first configuration value outside its range, as a text naming the field; empty when
 * every value is in range. */
std::string ConfigFault(const rgbir4_x4_calib_cfg &cfg)
{
    char text[128];
    const struct {
        const char *field;
        long long value, lo, hi;
    } ranges[] = {{"pattern", cfg.pattern, 0, 7},
                  {"width", cfg.width, 128, 8192},
                  {"height", cfg.height, 128, 8192},
                  {"blc_enable", cfg.blc_enable, INT32_MIN, 16384},
                  {"black_level", cfg.black_level, 0, 16384}};
    for (const auto &range : ranges) {
        if (range.value < range.lo || range.value > range.hi) {
            snprintf(text, sizeof(text), "%s %lld is outside %lld..%lld", range.field, range.value, range.lo,
                     range.hi);
            return text;
        }
    }
    for (int set = 0; set < 2; ++set) {
        const std::string fault = RoiSetFault(cfg.roi[set], set, cfg.width, cfg.height);
        if (!fault.empty())
            return fault;
    }
    return std::string();
}

/* The first patch with a channel that no pixel of it samples (an inverted, empty or one-pixel
 * rectangle, or one that another patch hides), as a text; empty when every mean is measured. */
std::string UnmeasuredPatch(const uint32_t (&count)[RGBIR_CHANNELS][RGBIR_PATCHES], const rgbir4x4_roi &roi,
                            int set)
{
    for (int p = 0; p < RGBIR_PATCHES; ++p) {
        for (int c = 0; c < RGBIR_CHANNELS; ++c) {
            if (count[c][p] != 0)
                continue;
            char text[192];
            snprintf(text, sizeof(text),
                     "patch %d of roi[%d] (left %d, top %d, right %d, bottom %d) holds no %s sample", p, set,
                     roi.left[p], roi.top[p], roi.right[p], roi.bottom[p], kChannelNames[c]);
            return text;
        }
    }
    return std::string();
}

/* The first patch whose R, G or B samples all lie at or below the black level, which would
 * measure 0 for a colour of the chart: the black level lies within the chart's values. IR is
 * left out, since behind an IR-cut filter it may see nothing at all. */
std::string PatchBelowBlack(const uint64_t (&sum)[RGBIR_CHANNELS][RGBIR_PATCHES], int black, int set)
{
    for (int p = 0; p < RGBIR_PATCHES; ++p) {
        for (int c = 0; c < 3; ++c) {
            if (sum[c][p] != 0)
                continue;
            char text[192];
            snprintf(text, sizeof(text), "black_level %d is at or above every %s sample of patch %d of roi[%d]", black,
                     kChannelNames[c], p, set);
            return text;
        }
    }
    return std::string();
}

/* True when the frame leaves nothing to compare: every mean 0 (all at or below the black
 * level), or every patch with the same means (no chart in the frame). */
bool NoChart(const float *component)
{
    bool allZero = true;
    bool allEqual = true;
    for (int c = 0; c < RGBIR_CHANNELS; ++c) {
        for (int p = 0; p < RGBIR_PATCHES; ++p) {
            const float v = component[c * RGBIR_PATCHES + p];
            allZero = allZero && v == 0.0f;
            allEqual = allEqual && v == component[c * RGBIR_PATCHES];
        }
    }
    return allZero || allEqual;
}

using Design = Eigen::Matrix<double, RGBIR_PATCHES, 5>;
using Values = Eigen::Matrix<double, RGBIR_PATCHES, RGBIR_CHANNELS>;
using Coefficients = Eigen::Matrix<double, 5, RGBIR_CHANNELS>;

Values ReadValues(const double *table)
{
    Values v;
    for (int p = 0; p < RGBIR_PATCHES; ++p)
        for (int c = 0; c < RGBIR_CHANNELS; ++c)
            v(p, c) = table[p * RGBIR_CHANNELS + c];
    return v;
}

/* Angle between the fitted and the reference colour of every patch, plus 0.01. */
Eigen::Matrix<double, RGBIR_PATCHES, 1> AngularErrors(const Values &fitted, const Values &reference)
{
    Eigen::Matrix<double, RGBIR_PATCHES, 1> e;
    for (int k = 0; k < RGBIR_PATCHES; ++k) {
        const Eigen::Vector3d p = fitted.row(k).head<3>().transpose();
        const Eigen::Vector3d t = reference.row(k).head<3>().transpose();
        e(k) = std::atan2(p.cross(t).norm(), p.dot(t)) + 0.01;
    }
    return e;
}

/* The first value of a patch table that no frame can give (not finite, negative or above the
 * largest 16-bit mean), or a table without contrast, as a text naming the table; empty when it
 * can be fitted. */
std::string TableFault(const char *name, const double *table)
{
    constexpr double kLargestMean = 65535.0 / 4095.0;
    char text[160];
    for (int i = 0; i < RGBIR_PATCHES * RGBIR_CHANNELS; ++i) {
        if (!(table[i] >= 0.0 && table[i] <= kLargestMean)) {
            snprintf(text, sizeof(text), "%s[%d] %g is outside 0..%g", name, i, table[i], kLargestMean);
            return text;
        }
    }
    bool colourless = true;
    bool oneColour = true;
    for (int p = 0; p < RGBIR_PATCHES; ++p) {
        for (int c = 0; c < 3; ++c) {
            colourless = colourless && table[p * RGBIR_CHANNELS + c] == 0.0;
            oneColour = oneColour && table[p * RGBIR_CHANNELS + c] == table[c];
        }
    }
    if (colourless || oneColour) {
        snprintf(text, sizeof(text), "%s: %s", name,
                 colourless ? "every R, G, B value is 0" : "every patch has the same R, G, B");
        return text;
    }
    return std::string();
}

/* Whether the colour rows (R, G, B) of the fitted matrix send every input to black. */
bool SendsAllToBlack(const Coefficients &c)
{
    return c.leftCols<3>().cwiseAbs().maxCoeff() < 1e-12;
}

/* Whether a colour coefficient (outputs R, G, B; inputs R, G, B, IR) leaves the conversion matrix,
 * which holds it in thousandths, rounded, as a signed 16-bit number; the first such one's output
 * and input then. */
bool BeyondConversionMatrix(const Coefficients &c, int &output, int &input)
{
    for (output = 0; output < 3; ++output)
        for (input = 0; input < RGBIR_CHANNELS; ++input) {
            const double thousandths = std::trunc(c(input, output) * 1000.0 + 0.5);
            if (!(thousandths >= -32768.0 && thousandths <= 32767.0))
                return true;
        }
    return false;
}

} // namespace

int32_t rgb_ir_version(char *version, uint32_t size)
{
    if (version == nullptr || size <= 6)
        return -1;
    // The text takes 7 bytes: a larger buffer is written no further than that.
    if (sprintf_s(version, size < 16 ? size : 16, "%s", "V1.2.1") <= 0)
        return -1;
    return 0;
}

int32_t get_roinum(uint16_t x, uint16_t y, const uint16_t *left, const uint16_t *top, const uint16_t *right,
                   const uint16_t *bottom)
{
    if (left == nullptr || top == nullptr || right == nullptr || bottom == nullptr)
        return -1;
    return PatchLocator(left, top, right, bottom).Locate(x, y);
}

int32_t input_check(const rgbir4_x4_calib_cfg *cfg)
{
    if (cfg == nullptr) {
        printf("NULL pointer !\n");
        return -1;
    }
    const std::string fault = ConfigFault(*cfg);
    if (fault.empty())
        return 0;
    printf("input_check: %s\n", fault.c_str());
    return -1;
}

int32_t get_component_value(float *pf16Component, const uint16_t *pu16Data, const rgbir4_x4_calib_cfg *cfg,
                            uint16_t roi_set)
{
    if (cfg == nullptr) {
        printf("RGBIR Calib config cannot be NULL, calibration proc will be exit\n");
        return -1;
    }
    if (pf16Component == nullptr) {
        printf("pf16Component cannot be NULL, calibration proc will be exit\n");
        return -1;
    }
    if (pu16Data == nullptr) {
        printf("pu16Data cannot be NULL, calibration proc will be exit\n");
        return -1;
    }
    if (input_check(cfg) != 0) {
        printf("Parameter ERROR !\n");
        return -1;
    }
    if (cfg->width == 0 || cfg->height == 0) {
        printf("Image Width & Height cannot be 0, calibration proc will be exit\n");
        return -1;
    }
    if (roi_set > 1) {
        printf("roi_set %d is neither 0 (the frame without IR-cut filter) nor 1 (with it)\n", roi_set);
        return -1;
    }
    const int black = cfg->blc_enable != 0 ? cfg->black_level : 0;
    const int set = roi_set;
    const rgbir4x4_roi &roi = cfg->roi[set];
    const PatchLocator locator(roi.left, roi.top, roi.right, roi.bottom);
    const uint8_t (*sites)[4] = rgbirlayout::kSites[cfg->pattern];
    // 64-bit sums: a large patch of 16-bit samples would overflow 32 bits.
    uint32_t count[RGBIR_CHANNELS][RGBIR_PATCHES] = {};
    uint64_t sum[RGBIR_CHANNELS][RGBIR_PATCHES] = {};
    const int width = cfg->width;
    const int height = cfg->height;
    for (int y = 0; y < height; ++y) {
        const uint16_t *row = pu16Data + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const int patch = locator.Locate(x, y);
            if (patch < -1 || patch >= RGBIR_PATCHES) {
                printf("Invalid ROI No = %d!\n", patch);
                return -1;
            }
            if (patch < 0)
                continue;
            const int channel = sites[y & 3][x & 3];
            ++count[channel][patch];
            if (row[x] >= black)
                sum[channel][patch] += static_cast<uint64_t>(row[x] - black);
        }
    }
    const std::string unmeasured = UnmeasuredPatch(count, roi, set);
    if (!unmeasured.empty()) {
        printf("Invalid ROI: %s\n", unmeasured.c_str());
        return -1;
    }
    const std::string belowBlack = black > 0 ? PatchBelowBlack(sum, black, set) : std::string();
    if (!belowBlack.empty()) {
        printf("Invalid black level: %s\n", belowBlack.c_str());
        return -1;
    }
    float means[RGBIR_CHANNELS * RGBIR_PATCHES];
    for (int c = 0; c < RGBIR_CHANNELS; ++c) {
        for (int p = 0; p < RGBIR_PATCHES; ++p)
            means[c * RGBIR_PATCHES + p] = static_cast<float>(sum[c][p]) / static_cast<float>(count[c][p]) / 4095.0f;
    }
    if (NoChart(means)) {
        printf("Invalid frame: every patch of roi[%d] has the same means after the black level %d (pu16Data holds "
               "no chart above it)\n",
               set, black);
        return -1;
    }
    std::copy(means, means + RGBIR_CHANNELS * RGBIR_PATCHES, pf16Component);
    return 0;
}

Eigen::MatrixXd pseudoInverse(const Eigen::MatrixXd &matrix, double epsilon)
{
    // An empty matrix or no number has no pseudo-inverse, and a tolerance of the largest singular
    // value or more (epsilon x the largest dimension of 1 or more) drops every singular value.
    if (matrix.size() == 0 || !matrix.allFinite() ||
        !(epsilon >= 0.0 && epsilon * static_cast<double>(std::max(matrix.rows(), matrix.cols())) < 1.0))
        return Eigen::MatrixXd();
    Eigen::JacobiSVD<Eigen::MatrixXd, Eigen::ColPivHouseholderQRPreconditioner> svd(
        matrix, Eigen::ComputeThinU | Eigen::ComputeThinV);
    const Eigen::VectorXd &s = svd.singularValues();
    const double tolerance =
        s.size() > 0 ? epsilon * static_cast<double>(std::max(matrix.rows(), matrix.cols())) * std::abs(s(0)) : 0.0;
    Eigen::VectorXd d = Eigen::VectorXd::Zero(s.size());
    for (Eigen::Index i = 0; i < s.size(); ++i)
        d(i) = std::abs(s(i)) > tolerance ? 1.0 / s(i) : 0.0;
    return svd.matrixV() * d.asDiagonal() * svd.matrixU().transpose();
}

int32_t rgbir4x4calib(double *result, const double *rgbir_value_without_ir_cut, const double *rgbir_value_with_ir_cut,
                      double offset_value)
{
    if (rgbir_value_without_ir_cut == nullptr) {
        printf("rgbir_value_without_ir_cut should not be NULL");
        return -1;
    }
    if (rgbir_value_with_ir_cut == nullptr) {
        printf("rgbir_value_with_ir_cut should not be NULL");
        return -1;
    }
    if (result == nullptr)
        return -1;
    std::string fault = TableFault("rgbir_value_without_ir_cut", rgbir_value_without_ir_cut);
    if (fault.empty())
        fault = TableFault("rgbir_value_with_ir_cut", rgbir_value_with_ir_cut);
    if (fault.empty() && !(std::isfinite(offset_value) && offset_value != 0.0))
        fault = "offset_value " + std::to_string(offset_value) + " must be finite and not 0";
    if (!fault.empty()) {
        printf("RGBIR matrix cannot be solved: %s\n", fault.c_str());
        return -1;
    }
    const Values a = ReadValues(rgbir_value_without_ir_cut);
    const Values b = ReadValues(rgbir_value_with_ir_cut);
    Design x;
    x.leftCols<4>() = a;
    x.col(4).setConstant(offset_value);
    Coefficients c = pseudoInverse(x, 2.220446049250313e-16) * b;
    Eigen::Matrix<double, RGBIR_PATCHES, 1> w;
    for (int round = 0; round < kRounds; ++round) {
        const Eigen::Matrix<double, RGBIR_PATCHES, 1> e = AngularErrors(x * c, b);
        w = (e / e.norm()).array().square();
        const Eigen::Matrix<double, 5, RGBIR_PATCHES> xtw = x.transpose() * w.asDiagonal();
        const Eigen::Matrix<double, 5, 5> normal = xtw * x;
        c = normal.partialPivLu().inverse() * xtw * b;
    }
    if (!c.allFinite() || SendsAllToBlack(c)) {
        printf("RGBIR matrix cannot be solved, check the patch values of rgbir_value_without_ir_cut and "
               "rgbir_value_with_ir_cut and the offset_value: the fit %s!\n",
               c.allFinite() ? "sends every colour to black" : "is not finite");
        return -1;
    }
    int output = 0, input = 0;
    if (BeyondConversionMatrix(c, output, input)) {
        printf("RGBIR matrix cannot be solved, check the patch values of rgbir_value_without_ir_cut and "
               "rgbir_value_with_ir_cut: the coefficient of output %d, input %d is %g, beyond the conversion "
               "matrix's signed 16-bit thousandths (-32.768 to 32.767)!\n",
               output, input, c(input, output));
        return -1;
    }
    for (int r = 0; r < RGBIR_CHANNELS; ++r)
        for (int col = 0; col < 5; ++col)
            result[r * 5 + col] = c(col, r);
    return 0;
}
