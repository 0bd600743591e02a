/*
 * Supplies the steps the calibrations share: checks on fields, matrices and rectangles,
 * diagnostics on standard output, and the path from a picture file to linear patch colours.
 * LinearPatchColours runs that path through ReadColourImage, ImagePatchMeans and Linearise, using
 * a curve that InverseGammaCurve has prepared beforehand; ToColourSpace and StoreClampedPairs are
 * the steps after it. The numeric steps index rows directly, so they depend on the checks having
 * passed. The one thing kept between calls is the constant matrix in JfifMatrix.
 */
#include "clut_internal.h"

#include "clut_color.h"
#include "clut_lab.h"
#include "clut_status.h"
#include "file_paths.h"
#include "image_file.h"
#include "regular_file.h"

#include <opencv2/imgcodecs.hpp>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <charconv>
#include <string>

namespace clut_detail {

void Report(const char *function, int line, const char *text)
{
    printf("%s: LINE: %d %s\n", function, line, text);
    fflush(stdout);
}

std::string NumberText(double v)
{
    /* The digits of the shortest form that reads back as v, written as "%g" writes them. */
    char shortest[64];
    // The scientific form serves only to count digits: 1.25 gives 1.25e+00 with 3 digits in the
    // mantissa, and "%.3g" then prints 1.25. An infinity or NaN has no digits, so the precision is
    // raised to 1.
    const std::to_chars_result end = std::to_chars(shortest, shortest + sizeof shortest, v, std::chars_format::scientific);
    const std::string mantissa(shortest, std::find(shortest, end.ptr, 'e'));
    const long digits = std::count_if(mantissa.begin(), mantissa.end(), [](char c) { return c >= '0' && c <= '9'; });
    char text[64];
    snprintf(text, sizeof text, "%.*g", int(std::max(1L, digits)), v);
    return text;
}

void NoteLimited(const std::string &field, double given, double used)
{
    printf("%s %s is outside 0 to 1 and taken as %s\n", field.c_str(), NumberText(given).c_str(),
           NumberText(used).c_str());
    fflush(stdout);
}

bool FieldTerminated(const char *field, size_t fieldSize)
{
    return field != nullptr && memchr(field, '\0', fieldSize) != nullptr;
}

bool FieldIs(const char *field, size_t fieldSize, const char *name)
{
    // strcmp may run only once a terminator is known to lie inside the field; otherwise it would
    // read past the end.
    return FieldTerminated(field, fieldSize) && strcmp(field, name) == 0;
}

bool ColourSpaceKnown(const char *colorSpace, size_t fieldSize)
{
    return FieldIs(colorSpace, fieldSize, "2020") || FieldIs(colorSpace, fieldSize, "sRGB");
}

void ReportUnreadable(const char *field, const char *path, size_t pathSize)
{
    // strnlen stops at the end of the field when the path has no terminating zero.
    const std::string text = std::string(field) + " cannot be read as a colour picture! (" +
                             std::string(path, strnlen(path, pathSize)) + ")";
    Report(__func__, __LINE__, text.c_str());
}

bool IsColourList(const clut_colors &list)
{
    return std::all_of(list.begin(), list.end(), [](const std::vector<double> &row) { return row.size() >= 3; });
}

template <typename Rows>
static bool IsMatrix3Rows(const Rows &m, size_t minColumns)
{
    return m.size() == 3 && std::all_of(m.begin(), m.end(), [minColumns](const auto &row) {
               return row.size() >= minColumns;
           });
}

bool IsMatrix3(const clut_colors &m, size_t minColumns)
{
    return IsMatrix3Rows(m, minColumns);
}

bool IsMatrix3(const clut_int_rows &m, size_t minColumns)
{
    return IsMatrix3Rows(m, minColumns);
}

bool IsYuvToRgbMatrix(const clut_colors &m)
{
    // The row lengths are settled first, as the loop reads four columns. The offsets in column 3
    // need only be finite; the size limit applies to the coefficients.
    if (!IsMatrix3(m, 4))
        return false;
    for (const std::vector<double> &row : m)
        for (size_t c = 0; c < 4; ++c)
            if (!isfinite(row[c]) || (c < 3 && std::fabs(row[c]) >= 32768.0))
                return false;
    return true;
}

clut_colors ZeroColours(size_t rows)
{
    return clut_colors(rows, std::vector<double>(3, 0.0));
}

bool InverseGammaCurve(const std::vector<double> &curve, std::vector<double> &inverse)
{
    if (curve.size() < 1025)
        return false;
    // A NaN at the front makes largest a NaN, which the negated comparison below rejects together
    // with zero and negative maxima.
    const double largest = *std::max_element(curve.begin(), curve.end());
    if (!(largest > 0.0) || !isfinite(largest))
        return false;
    // With a largest value of 200, an entry of 50 becomes 0.25.
    std::vector<double> normalised(curve.size());
    std::transform(curve.begin(), curve.end(), normalised.begin(), [largest](double v) { return v / largest; });
    /* A curve with a value below 0 (or one that is no number) inverts to nothing. */
    if (!std::all_of(normalised.begin(), normalised.end(), [](double v) { return Within(v, 0.0, 1.0); }))
        return false;
    // lut_gamma_fit writes into existing entries and does nothing when there are fewer than 1025,
    // so the size is set before the call.
    inverse.assign(1025, 0.0);
    lut_gamma_fit(std::move(normalised), inverse);
    return true;
}

FixedMatrix ScaledMatrix(const clut_colors &m, bool withOffsets)
{
    FixedMatrix f{};
    // The scaled coefficients stay doubles and keep their fraction: 0.299 becomes 19595.264 + 0.5
    // = 19595.764. Column 3 is read only with withOffsets, so three columns are enough without it.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            f.c[r][c] = m[r][c] * 65536.0 + 0.5;
        f.offset[r] = withOffsets ? m[r][3] : 0.0;
    }
    return f;
}

void RgbToYuv(const FixedMatrix &m, const double rgb[3], double yuv[3])
{
    for (int r = 0; r < 3; ++r) {
        // Adding 32768, half the scale, before floor rounds to the nearest integer, for negative U
        // and V as well. Pure blue (0, 0, 255) through JfifMatrix gives U = floor(128.002) = 128,
        // which the clamp brings down to 127.
        double v = floor((m.c[r][0] * rgb[0] + m.c[r][1] * rgb[1] + m.c[r][2] * rgb[2] + 32768.0) / 65536.0);
        const double low = r == 0 ? 0.0 : -128.0;
        const double high = r == 0 ? 255.0 : 127.0;
        if (v < low)
            v = low;
        else if (v > high)
            v = high;
        yuv[r] = v;
    }
}

void YuvToRgb(const FixedMatrix &m, const double yuv[3], int rgb[3])
{
    // The offsets are added before the multiplication, so column 3 is in units of Y, U and V, not
    // of R, G and B.
    const double d[3] = {yuv[0] + m.offset[0], yuv[1] + m.offset[1], yuv[2] + m.offset[2]};
    for (int r = 0; r < 3; ++r) {
        // A NaN fails v >= 0.0 and ends as 0, so it does not reach the conversion to int.
        const double v = (m.c[r][0] * d[0] + m.c[r][1] * d[1] + m.c[r][2] * d[2] + 32768.0) / 65536.0;
        /* Truncation toward zero, then the clamp to 0 ... 255 (done in double, so that no
         * value out of the int range is converted). */
        if (!(v >= 0.0))
            rgb[r] = 0;
        else if (v >= 255.0)
            rgb[r] = 255;
        else
            rgb[r] = static_cast<int>(v);
    }
}

bool RectInside(const std::vector<int> &rect, int width, int height)
{
    if (rect.size() < 4)
        return false;
    const auto inColumns = [width](int x) { return x >= 1 && x <= width; };
    const auto inRows = [height](int y) { return y >= 1 && y <= height; };
    return inColumns(rect[0]) && inRows(rect[1]) && inColumns(rect[2]) && inRows(rect[3]);
}

bool ReadColourImage(const char *path, size_t pathSize, cv::Mat &image)
{
    // The path must end inside its field before it can be handed on as a C string, so this test
    // comes first.
    if (!FieldTerminated(path, pathSize) || calcfiles::check_image_file(path) != calcfiles::FileCheck::Ok)
        return false;
    // An OpenCV exception becomes a plain false: the image is emptied and fails the test below.
    try {
        image = cv::imread(calcfiles::native_path(path), cv::IMREAD_COLOR);
    } catch (const cv::Exception &) {
        image.release();
    }
    // ImagePatchMeans reads the pixels as cv::Vec3b, which fits only this type.
    return !image.empty() && image.type() == CV_8UC3;
}

bool ImagePatchMeans(const cv::Mat &image, const clut_int_rows &rects, int count, bool roundTrip,
                     const clut_colors &yuv2rgb, clut_colors &means, std::vector<double> *noise)
{
    if (count < 0 || rects.size() < static_cast<size_t>(count))
        return false;
    // All rectangles are tested before means or noise is touched, so a false return leaves both as
    // they were.
    for (int p = 0; p < count; ++p)
        if (!RectInside(rects[p], image.cols, image.rows))
            return false;
    const FixedMatrix toYuv = ScaledMatrix(JfifMatrix(), false);
    // Built even when roundTrip is false, so yuv2rgb needs three rows of four values in either
    // case.
    const FixedMatrix toRgb = ScaledMatrix(yuv2rgb, true);
    const auto pixel = [&](int x, int y, int64_t v[3]) {
        const cv::Vec3b &bgr = image.at<cv::Vec3b>(y, x);
        if (!roundTrip) {
            v[0] = bgr[2];
            v[1] = bgr[1];
            v[2] = bgr[0];
            return;
        }
        const double rgb[3] = {static_cast<double>(bgr[2]), static_cast<double>(bgr[1]), static_cast<double>(bgr[0])};
        double yuv[3];
        int back[3];
        RgbToYuv(toYuv, rgb, yuv);
        YuvToRgb(toRgb, yuv, back);
        v[0] = back[0];
        v[1] = back[1];
        v[2] = back[2];
    };
    means = ZeroColours(static_cast<size_t>(count));
    if (noise)
        noise->assign(static_cast<size_t>(count), 0.0);
    std::vector<uint8_t> converted; // the rectangle's pixels as its mean took them, for its noise
    for (int p = 0; p < count; ++p) {
        const std::vector<int> &rect = rects[p];
        const size_t columns = static_cast<size_t>(std::max(0, rect[2] - rect[0] + 1));
        const size_t rows = static_cast<size_t>(std::max(0, rect[3] - rect[1] + 1));
        // Index of a pixel's first channel in converted, from zero-based image coordinates. For
        // the rectangle 11, 21, 14, 22 there are 4 columns, and x = 11, y = 21 gives 3 * (1 * 4 +
        // 1) = 15.
        const auto slot = [&rect, columns](int x, int y) {
            return 3 * (static_cast<size_t>(y - (rect[1] - 1)) * columns + static_cast<size_t>(x - (rect[0] - 1)));
        };
        const auto convertOnce = [&](int x, int y, int64_t v[3]) {
            pixel(x, y, v);
            for (int k = 0; k < 3; ++k)
                converted[slot(x, y) + static_cast<size_t>(k)] = static_cast<uint8_t>(v[k]);
        };
        // Resized for each rectangle before convertOnce writes to it. An empty rectangle gives a
        // length of 0 or has no pixels to visit, so nothing is written.
        converted.assign(3 * rows * columns, 0);
        int64_t sums[3];
        StoreMeans(sums, SumRect<int64_t, int64_t>(rect, convertOnce, sums), means[p]);
        // The deviations need the finished mean, hence a second pass; reading the stored values
        // spares it a second conversion.
        if (noise) {
            const auto stored = [&](int x, int y, double v[3]) {
                for (int k = 0; k < 3; ++k)
                    v[k] = converted[slot(x, y) + static_cast<size_t>(k)];
            };
            (*noise)[static_cast<size_t>(p)] = MeanNoise(rect, stored, means[p]);
        }
    }
    return true;
}

clut_colors Linearise(const clut_colors &means255, const std::vector<double> &inverse)
{
    // Brings means of 0 ... 255 to levels of 0 ... 1: with an inverse of 1025 entries, 127.5
    // becomes 0.5 and picks inverse[512]. linear starts at zero, which is what remains where a
    // mean is not finite.
    clut_colors scaled = means255;
    for (auto &row : scaled)
        for (double &v : row)
            v /= 255.0;
    clut_colors linear = ZeroColours(scaled.size());
    lut_gamma_map(linear, std::move(scaled), inverse);
    return linear;
}

clut_colors ToColourSpace(const clut_colors &linear, const char *colorSpace, size_t fieldSize)
{
    if (FieldIs(colorSpace, fieldSize, "sRGB"))
        return linear;
    clut_colors result = ZeroColours(linear.size());
    // Any other name, or a field without a terminator, leaves result black, so the name should be
    // checked with ColourSpaceKnown beforehand.
    if (FieldIs(colorSpace, fieldSize, "2020")) {
        clut_colors lab = ZeroColours(linear.size());
        clut_rgb2lab_srgb(lab, linear);
        clut_lab2rgb_2020(result, std::move(lab));
    }
    return result;
}

int LinearPatchColours(const char *path, size_t pathSize, const clut_int_rows &rects, int count,
                       const clut_colors &yuv2rgb, const std::vector<double> &inverse, clut_colors &colours)
{
    cv::Mat image;
    if (!ReadColourImage(path, pathSize, image))
        return CLUT_IMAGE_UNREADABLE;
    clut_colors means;
    // image_type takes path as a C string, which is possible because ReadColourImage has already
    // found its terminator. Only a file it recognises as JPEG gets the round trip. On failure
    // colours is not changed.
    if (!ImagePatchMeans(image, rects, count, image_type(path) == 1, yuv2rgb, means)) {
        const std::string text = "patch rectangle missing or outside the image! (patch_num " + std::to_string(count) +
                                 ", " + std::to_string(rects.size()) + " rectangles)";
        CLUT_REPORT(text.c_str());
        return CLUT_ROI_OUTSIDE;
    }
    colours = Linearise(means, inverse);
    return CLUT_OK;
}

void StoreClampedPairs(const clut_colors &target, const clut_colors &source, clut_colors &targetOut,
                       clut_colors &sourceOut)
{
    // Builds a new list, so the outputs need no size beforehand, but each input row must have
    // three values. A component of 1.07 becomes 1 and one of -0.02 becomes 0.
    const auto clamped = [](const clut_colors &list) {
        clut_colors result = ZeroColours(list.size());
        for (size_t p = 0; p < list.size(); ++p)
            for (int k = 0; k < 3; ++k)
                result[p][k] = Clamp01(list[p][k]);
        return result;
    };
    targetOut = clamped(target);
    sourceOut = clamped(source);
}

void StoreMeans(const int64_t sums[3], int64_t n, std::vector<double> &row)
{
    // An empty rectangle can give n = 0; its sums are 0 and are stored without a division. row
    // must already have three entries.
    for (int k = 0; k < 3; ++k)
        row[k] = n != 0 ? static_cast<double>(sums[k]) / static_cast<double>(n) : static_cast<double>(sums[k]);
}

const clut_colors &JfifMatrix()
{
    // Built on first use and kept until the program ends, so the returned reference stays valid.
    // The first row sums to 1 and the others to 0, so a grey keeps its level in Y and gets U = V =
    // 0.
    static const clut_colors matrix = {
        {0.299, 0.587, 0.114},
        {-0.16874, -0.33126, 0.5},
        {0.5, -0.41869, -0.08131},
    };
    return matrix;
}

} // namespace clut_detail
