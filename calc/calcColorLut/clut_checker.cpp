#include "clut_checker.h"

#include "clut_color.h"
#include "clut_internal.h"
#include "regular_file.h"

#include <boundscheck.h>

#include <Eigen/Dense>

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

/* Neutral patches of the white balance and the output patches, in output order. */
struct ChartLayout {
    std::array<int, 3> neutral;
    std::vector<int> output;
};

std::vector<int> Ranges(std::initializer_list<std::pair<int, int>> ranges)
{
    std::vector<int> patches;
    for (const auto &range : ranges)
        for (int p = range.first; p <= range.second; ++p)
            patches.push_back(p);
    return patches;
}

const ChartLayout *LayoutFor(int patchCount)
{
    static const ChartLayout chart24{{19, 20, 21}, Ranges({{0, 17}})};
    static const ChartLayout chart140{{61, 62, 63},
                                      Ranges({{15, 26}, {29, 40}, {43, 54}, {57, 59}, {66, 68}, {71, 73}, {81, 82},
                                              {85, 93}, {95, 96}, {99, 107}, {109, 110}, {113, 124}})};
    if (patchCount == 24)
        return &chart24;
    if (patchCount == 140)
        return &chart140;
    return nullptr;
}

/* (row, column) offsets of R, G1, G2 and B within a 2x2 cell. */
struct BayerSites {
    int site[4][2];
};

bool SitesFor(const char (&pattern)[24], BayerSites &sites)
{
    static const struct {
        const char *name;
        BayerSites sites;
    } kPatterns[] = {
        {"rggb", {{{0, 0}, {0, 1}, {1, 0}, {1, 1}}}},
        {"grbg", {{{0, 1}, {0, 0}, {1, 1}, {1, 0}}}},
        {"gbrg", {{{1, 0}, {0, 0}, {1, 1}, {0, 1}}}},
        {"bggr", {{{1, 1}, {0, 1}, {1, 0}, {0, 0}}}},
    };
    for (const auto &entry : kPatterns)
        if (clut_detail::FieldIs(pattern, entry.name)) {
            sites = entry.sites;
            return true;
        }
    return false;
}

bool AllFinite(const std::vector<double> &values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return isfinite(v); });
}

/* The bit depths of a sensor's RAW capture. */
constexpr int kLeastRawBits = 8;

/* The colour matrix's words are the 16-bit register fields they are written to. */
bool RegisterWords(const clut_int_rows &ccm)
{
    return std::all_of(ccm.begin(), ccm.end(), [](const std::vector<int> &line) {
        return std::all_of(line.begin(), line.end(), [](int word) { return word >= 0 && word <= 0xFFFF; });
    });
}

bool OptionsUsable(const clut_checker_opt_param &opt)
{
    return RegisterWords(opt.ccm) && opt.raw_width > 0 && opt.raw_height > 0 && opt.raw_bits >= kLeastRawBits && opt.raw_bits <= 16 &&
           opt.black_level >= 0 && opt.black_level < (1 << opt.raw_bits) - 1 &&
           clut_detail::IsMatrix3(opt.ccm, 3) && clut_detail::IsYuvToRgbMatrix(opt.yuv2rgb_matrix);
}

/* A 24- or 140-patch chart and a colour space the target colours can be brought into. */
bool ChartUsable(const clut_checker_opt_param &opt)
{
    return LayoutFor(opt.patch_num) != nullptr && (clut_detail::FieldIs(opt.color_space, "sRGB") ||
                                                   clut_detail::FieldIs(opt.color_space, "2020"));
}

bool Finite(const Eigen::Vector3d &v)
{
    return v.allFinite();
}

/* The W x H samples of a headerless 16-bit little-endian RAW file, which holds those and no more
 * (a file of another length is a RAW of another size). */
bool ReadRaw(const clut_checker_opt_param &opt, const char (&path)[1024], std::vector<uint16_t> &samples)
{
    if (!clut_detail::FieldTerminated(path, sizeof(path)))
        return false;
    FILE *file = nullptr;
    if (calcfiles::open_regular_file(path, calcfiles::kImageFileBound, file) != calcfiles::FileCheck::Ok)
        return false;
    const size_t count = static_cast<size_t>(opt.raw_width) * static_cast<size_t>(opt.raw_height);
    bool ok = fseeko(file, 0, SEEK_END) == 0;
    const off_t bytes = ok ? ftello(file) : -1;
    ok = ok && bytes >= 0 && static_cast<uint64_t>(bytes) == 2 * static_cast<uint64_t>(count) && fseeko(file, 0, SEEK_SET) == 0;
    if (ok) {
        samples.resize(count);
        ok = fread(samples.data(), 2, count, file) == count;
    }
    fclose(file);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    for (uint16_t &s : samples)
        s = static_cast<uint16_t>((s >> 8) | (s << 8));
#endif
    return ok;
}

/* A RAW rectangle halved onto the half-resolution planes; a first column or row of 0 becomes 1. */
std::vector<int> HalvedRect(const std::vector<int> &rect)
{
    std::vector<int> half = {rect[0] / 2, rect[1] / 2, rect[2] / 2, rect[3] / 2};
    half[0] = half[0] == 0 ? 1 : half[0];
    half[1] = half[1] == 0 ? 1 : half[1];
    return half;
}

/* The first count RAW rectangles halved; false when one is missing or its halved form reaches
 * outside the half-resolution planes. */
bool HalvedRects(const clut_int_rows &rects, int count, int halfWidth, int halfHeight,
                 std::vector<std::vector<int>> &halved)
{
    if (rects.size() < static_cast<size_t>(count))
        return false;
    halved.clear();
    for (int p = 0; p < count; ++p) {
        if (rects[p].size() < 4)
            return false;
        halved.push_back(HalvedRect(rects[p]));
        if (!clut_detail::RectInside(halved.back(), halfWidth, halfHeight))
            return false;
    }
    return true;
}

/* Means of the black-corrected, normalised R, G and B planes over the halved rectangles. */
class RawPlanes
{
public:
    RawPlanes(const clut_checker_opt_param &opt, const BayerSites &sites, const std::vector<uint16_t> &samples)
        : width_(opt.raw_width), sites_(sites), samples_(samples), black_(static_cast<double>(opt.black_level)),
          fullScale_(pow(2.0, static_cast<double>(opt.raw_bits)) - 1.0)
    {
    }

    /* A cell's R, mean G and B. */
    auto Cell() const
    {
        return [this](int x, int y, double v[3]) {
            v[0] = Value(y, x, 0);
            v[1] = (Value(y, x, 1) + Value(y, x, 2)) * 0.5;
            v[2] = Value(y, x, 3);
        };
    }

    Eigen::Vector3d Mean(const std::vector<int> &half) const
    {
        double sums[3];
        const double n = static_cast<double>(clut_detail::SumRect<double, double>(half, Cell(), sums));
        return Eigen::Vector3d(sums[0] / n, sums[1] / n, sums[2] / n);
    }

    /* How far the sample noise inside a patch lets its mean wander. */
    double MeanNoise(const std::vector<int> &half, const Eigen::Vector3d &mean) const
    {
        return clut_detail::MeanNoise(half, Cell(), mean);
    }

private:
    double Value(int cellRow, int cellColumn, int plane) const
    {
        const size_t row = static_cast<size_t>(2 * cellRow + sites_.site[plane][0]);
        const size_t column = static_cast<size_t>(2 * cellColumn + sites_.site[plane][1]);
        return (static_cast<double>(samples_[row * static_cast<size_t>(width_) + column]) - black_) / fullScale_;
    }

    int width_;
    BayerSites sites_;
    const std::vector<uint16_t> &samples_;
    double black_;
    double fullScale_;
};

Eigen::Matrix3d ColourMatrix(const clut_int_rows &ccm)
{
    clut_colors c(3, std::vector<double>(3, 0.0));
    clut_int2double(c, ccm);
    Eigen::Matrix3d m;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            m(r, k) = c[r][k];
    return m;
}

/* White balance on the neutral patches: each gives the red (blue) gain that matches its RAW
 * ratio to the ratio of its wanted colour; the gains are the means of the three. */
Eigen::Vector2d WhiteBalanceGains(const ChartLayout &layout, const std::vector<Eigen::Vector3d> &measured,
                                  const std::vector<Eigen::Vector3d> &wanted)
{
    double gainR = 0.0, gainB = 0.0;
    for (int k : layout.neutral) {
        const Eigen::Vector3d &s = measured[k];
        const Eigen::Vector3d &t = wanted[k];
        gainR += (s[1] / s[0]) * t[0] / t[1];
        gainB += (s[1] / s[2]) * t[2] / t[1];
    }
    return Eigen::Vector2d(gainR / 3.0, gainB / 3.0);
}

/* The patch means of a chart differ from one another far more than the noise inside the patches
 * lets a mean wander; on a frame of noise the two are alike. */
constexpr double kLeastPatchContrast = 16.0;

bool PatchesStandOut(const std::vector<Eigen::Vector3d> &measured, const std::vector<double> &noise)
{
    if (measured.empty())
        return false;
    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    for (const Eigen::Vector3d &m : measured)
        centre += m;
    centre /= static_cast<double>(measured.size());
    double between = 0.0, within = 0.0;
    for (size_t p = 0; p < measured.size(); ++p) {
        between += (measured[p] - centre).squaredNorm();
        within += noise[p];
    }
    // Means of equal samples over rectangles of different sizes differ in their last digits.
    const double rounding = 1e-24 * centre.squaredNorm() * static_cast<double>(measured.size());
    return between > kLeastPatchContrast * within + rounding;
}

std::vector<Eigen::Vector3d> AsVectors(const clut_colors &colours)
{
    std::vector<Eigen::Vector3d> vectors;
    for (const std::vector<double> &c : colours)
        vectors.emplace_back(c[0], c[1], c[2]);
    return vectors;
}

/* The samples of the half-resolution planes (an odd last row or column is never read) lie within
 * the bit depth. */
bool SamplesWithinDepth(const clut_checker_opt_param &opt, const std::vector<uint16_t> &samples)
{
    const uint32_t fullScale = (1u << opt.raw_bits) - 1u;
    const size_t width = static_cast<size_t>(opt.raw_width);
    const size_t usedColumns = width / 2 * 2, usedRows = static_cast<size_t>(opt.raw_height) / 2 * 2;
    for (size_t row = 0; row < usedRows; ++row) {
        const auto line = samples.begin() + static_cast<std::ptrdiff_t>(row * width);
        if (!std::all_of(line, line + static_cast<std::ptrdiff_t>(usedColumns),
                         [fullScale](uint16_t s) { return s <= fullScale; }))
            return false;
    }
    return true;
}

/* True when every row of a list holds the same colour: a list that cannot pair anything. */
bool RowsAllOneValue(const clut_colors &rows)
{
    return std::all_of(rows.begin(), rows.end(), [&rows](const std::vector<double> &row) { return row == rows.front(); });
}

/* The output patches: the target colour, and the balanced RAW mean through the colour matrix. */
void StoreOutput(const ChartLayout &layout, const Eigen::Matrix3d &c, const Eigen::Vector2d &gains,
                 const std::vector<Eigen::Vector3d> &measured, const clut_colors &target,
                 clut_checker_output_param &output)
{
    clut_colors targetRgb, sourceRgb;
    for (int p : layout.output) {
        const Eigen::Vector3d balanced(gains[0] * measured[p][0], measured[p][1], gains[1] * measured[p][2]);
        const Eigen::Vector3d source = c * balanced;
        targetRgb.push_back({target[p][0], target[p][1], target[p][2]});
        sourceRgb.push_back({source[0], source[1], source[2]});
    }
    clut_detail::StoreClampedPairs(targetRgb, sourceRgb, output.target_rgb, output.source_rgb);
}

} // namespace

int clut_matrix_cal_checker(const clut_checker_opt_param &opt, const clut_checker_input_param &input,
                            clut_checker_output_param &output)
{
    if (!AllFinite(opt.target_gamma) ||
        !std::all_of(opt.yuv2rgb_matrix.begin(), opt.yuv2rgb_matrix.end(), AllFinite)) {
        CLUT_REPORT("a value of target_gamma or yuv2rgb_matrix is not finite!");
        return CLUT_BAD_PARAMETERS;
    }
    std::vector<double> inverse;
    if (!OptionsUsable(opt) || !clut_detail::InverseGammaCurve(opt.target_gamma, inverse)) {
        CLUT_REPORT("options unusable: ccm, yuv2rgb_matrix, target_gamma, the RAW size, raw_bits or black_level!");
        return CLUT_BAD_PARAMETERS;
    }
    if (!ChartUsable(opt)) {
        CLUT_REPORT("patch_num is not 24 or 140, or color_space is not 2020 or sRGB!");
        return CLUT_BAD_PARAMETERS;
    }
    BayerSites sites{};
    if (!SitesFor(opt.bayer_pattern, sites)) {
        CLUT_REPORT("bayer_pattern is not rggb, grbg, gbrg or bggr!");
        return CLUT_BAYER_UNKNOWN;
    }
    const Eigen::Matrix3d c = ColourMatrix(opt.ccm);

    cv::Mat image;
    if (!clut_detail::ReadColourImage(input.image_path, sizeof(input.image_path), image)) {
        clut_detail::ReportUnreadable("image_path", input.image_path, sizeof(input.image_path));
        return CLUT_IMAGE_UNREADABLE;
    }
    const ChartLayout *layout = LayoutFor(opt.patch_num);
    const int n = opt.patch_num;

    clut_colors means;
    std::vector<double> imageNoise;
    if (!clut_detail::ImagePatchMeans(image, input.image_roi, n, image_type(input.image_path) == 1,
                                      opt.yuv2rgb_matrix, means, &imageNoise)) {
        CLUT_REPORT("image_roi missing or outside the target image!");
        return CLUT_ROI_OUTSIDE;
    }
    if (!PatchesStandOut(AsVectors(means), imageNoise)) {
        CLUT_REPORT("the target image's patches differ no more than the noise inside them: image_path holds no chart "
                    "(or image_roi misses it)!");
        return CLUT_FIT_FAILED;
    }
    const clut_colors target =
        clut_detail::ToColourSpace(clut_detail::Linearise(means, inverse), opt.color_space, sizeof(opt.color_space));

    std::vector<std::vector<int>> halved;
    if (!HalvedRects(input.raw_roi, n, opt.raw_width / 2, opt.raw_height / 2, halved)) {
        CLUT_REPORT("raw_roi missing or outside the half-resolution RAW planes!");
        return CLUT_ROI_OUTSIDE;
    }
    std::vector<uint16_t> samples;
    if (!ReadRaw(opt, input.raw_path, samples)) {
        const std::string text = "raw file cannot be read or holds other than raw_width x raw_height samples! (" +
                                 std::string(input.raw_path, strnlen(input.raw_path, sizeof(input.raw_path))) + ")";
        CLUT_REPORT(text.c_str());
        return CLUT_RAW_UNREADABLE;
    }
    if (!SamplesWithinDepth(opt, samples)) {
        CLUT_REPORT("the raw file holds samples above the full scale of raw_bits!");
        return CLUT_BAD_PARAMETERS;
    }

    /* Target colours back through the colour matrix, RAW patch means. */
    const Eigen::Matrix3d cInverse = c.partialPivLu().inverse();
    const RawPlanes raw(opt, sites, samples);
    std::vector<Eigen::Vector3d> wanted(static_cast<size_t>(n)), measured(static_cast<size_t>(n));
    std::vector<double> noise(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p) {
        wanted[p] = cInverse * Eigen::Vector3d(target[p][0], target[p][1], target[p][2]);
        measured[p] = raw.Mean(halved[p]);
        noise[p] = raw.MeanNoise(halved[p], measured[p]);
    }

    const Eigen::Vector2d gains = WhiteBalanceGains(*layout, measured, wanted);
    if (!gains.allFinite() || !std::all_of(wanted.begin(), wanted.end(), Finite) ||
        !std::all_of(measured.begin(), measured.end(), Finite)) {
        CLUT_REPORT("white balance gains or patch colours are not finite: a singular ccm, or a neutral patch without "
                    "signal!");
        return CLUT_FIT_FAILED;
    }
    if (!PatchesStandOut(measured, noise)) {
        CLUT_REPORT("the RAW patches differ no more than the noise inside them: the raw file holds no chart (or "
                    "raw_roi misses it)!");
        return CLUT_FIT_FAILED;
    }
    clut_checker_output_param pairs;
    StoreOutput(*layout, c, gains, measured, target, pairs);
    if (RowsAllOneValue(pairs.source_rgb)) {
        CLUT_REPORT("every RAW patch gives the same colour: the RAW is saturated or holds no chart (check raw_bits and black_level)!");
        return CLUT_FIT_FAILED;
    }
    if (RowsAllOneValue(pairs.target_rgb)) {
        CLUT_REPORT("every target patch gives the same colour: the target image holds no chart!");
        return CLUT_FIT_FAILED;
    }
    output = pairs;
    return CLUT_OK;
}
