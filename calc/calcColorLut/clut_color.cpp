/*
 * Converts colour data between the forms a calibration needs: gamma curves are inverted and
 * applied, integer image planes are averaged over patches or taken between RGB and YUV, and packed
 * integers become doubles. The void functions write into containers the caller has already sized
 * and return no status, so a failed check shows only in the output, which stays as it was or, in
 * mean_3d, holds NaN. The checks in the anonymous namespace run first because the loops after them
 * index without bounds checks. Nothing is kept between calls.
 */
#include "clut_color.h"

#include "clut_internal.h"
#include "regular_file.h"

#include <boundscheck.h>

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <limits>

namespace {

constexpr int kFittedSize = 1025;
constexpr int kFittedLast = kFittedSize - 1;

/* Curve position (0 ... 1) of a level, from the first segment that brackets it. */
double CurvePosition(const std::vector<double> &curve, double x)
{
    // Searches from the low end, so a curve that returns to a level yields its lowest position.
    // Inside a segment the two indices are weighted by distance: with curve[2] = 0.25 and curve[3]
    // = 0.75, level 0.5 gives (2 * 0.5 + 3 * 0.5) / 1024 = 2.5 / 1024.
    for (int k = 0; k < kFittedLast; ++k) {
        const double p = curve[k];
        const double q = curve[k + 1];
        if (p <= x && x <= q)
            return (k * (q - x) / (q - p) + (k + 1) * (x - p) / (q - p)) / kFittedLast;
    }
    /* No segment brackets the level: the curve starts above it or ends below it. */
    return x < curve[0] ? 0.0 : 1.0;
}

/* Every plane holds rows rows of columns values. */
template <typename Planes>
bool PlanesShaped(size_t planes, size_t rows, size_t columns, const Planes &image)
{
    if (image.size() != planes)
        return false;
    for (const auto &plane : image) {
        if (plane.size() != rows)
            return false;
        for (const auto &row : plane)
            if (row.size() != columns)
                return false;
    }
    return true;
}

/* Rows and columns of a three-plane image, taken from plane 0 and its first row. */
template <typename Planes>
bool PlaneSize(const Planes &image, size_t &rows, size_t &columns)
{
    if (image.size() != 3)
        return false;
    rows = image[0].size();
    columns = rows > 0 ? image[0][0].size() : 0;
    return PlanesShaped(3, rows, columns, image);
}

// Looks at no more values than are present, so a short or empty list can pass; the length has to
// be checked separately.
bool AllFinite(const std::vector<double> &values, size_t count)
{
    return std::all_of(values.begin(), values.begin() + std::ptrdiff_t(std::min(count, values.size())),
                       [](double v) { return std::isfinite(v); });
}

/* The first count values of a gamma curve lie in 0 ... 1. */
bool CurveNormalised(const std::vector<double> &curve, size_t count)
{
    return std::all_of(curve.begin(), curve.begin() + std::ptrdiff_t(std::min(count, curve.size())),
                       [](double v) { return clut_detail::Within(v, 0.0, 1.0); });
}

/* Every value of a three-plane image lies in lo ... hi. */
template <typename Planes>
bool PlaneWithin(const Planes &image, size_t plane, double lo, double hi)
{
    // Tests the one plane asked for, which lets clut_yuv2rgb_jpeg give Y other bounds than U and
    // V.
    for (const auto &row : image[plane])
        for (const auto v : row)
            if (!clut_detail::Within(static_cast<double>(v), lo, hi))
                return false;
    return true;
}

/* The 8-bit samples of a rectangle (inside the planes) lie in 0 ... 255. */
bool RectSamples8Bit(const std::vector<int> &rect, const clut_planes_i &planes)
{
    // Corners count from 1 and are inclusive: columns 3 ... 5 visit indices 2, 3 and 4. RectInside
    // must have passed before, since the indices are not checked here.
    for (const auto &plane : planes)
        for (int y = rect[1] - 1; y < rect[3]; ++y)
            for (int x = rect[0] - 1; x < rect[2]; ++x)
                if (plane[y][x] < 0 || plane[y][x] > 255)
                    return false;
    return true;
}

/* Coefficients within the 16.16 fixed point the conversions take them to, offsets finite. */
bool MatrixFinite(const clut_colors &matrix, size_t columns)
{
    for (size_t r = 0; r < 3; ++r) {
        if (!AllFinite(matrix[r], columns))
            return false;
        for (size_t c = 0; c < 3; ++c)
            if (std::fabs(matrix[r][c]) >= 32768.0)
                return false;
    }
    return true;
}

} // namespace

void lut_gamma_fit(std::vector<double> curve, std::vector<double> &fitted)
{
    // fitted is not grown: with fewer than 1025 entries the call silently does nothing, so the
    // caller sizes it first.
    if (curve.size() < static_cast<size_t>(kFittedSize) || fitted.size() < static_cast<size_t>(kFittedSize)
        || !CurveNormalised(curve, kFittedSize))
        return;
    std::vector<double> positions(kFittedSize);
    for (int i = 0; i < kFittedSize; ++i) {
        const double r = CurvePosition(curve, static_cast<double>(i) / kFittedLast);
        // A curve that begins with a flat run gives 0 / 0 for the level of that run. The
        // comparison is false for the NaN and stores 0, which would otherwise void the whole fit
        // below.
        positions[i] = r > 0.0 ? r : 0.0;
    }
    // The ends are pinned whatever the curve does there, so the result spans 0 to 1 even for a
    // curve that starts above 0 or ends below 1.
    positions[0] = 0.0;
    positions[kFittedLast] = 1.0;
    /* A curve whose steps overflow gives no positions: fitted stays as it was. */
    if (AllFinite(positions, kFittedSize))
        std::copy(positions.begin(), positions.end(), fitted.begin());
}

void lut_gamma_map(clut_colors &out, clut_colors in, std::vector<double> curve)
{
    const size_t n = curve.size();
    if (n < 2 || in.empty() || out.size() < in.size() || !CurveNormalised(curve, n))
        return;
    const size_t columns = in[0].size();
    const double last = static_cast<double>(n - 1);
    for (size_t r = 0; r < in.size(); ++r) {
        // Row 0 sets the width; a shorter row in either list is passed over and its output kept.
        if (in[r].size() < columns || out[r].size() < columns)
            continue;
        for (size_t c = 0; c < columns; ++c) {
            const double v = in[r][c];
            if (!isfinite(v))
                continue; /* no level: the value stays as it was */
            if (v <= 0.0) {
                if (v < 0.0)
                    clut_detail::NoteLimited("level", v, 0.0);
                out[r][c] = curve[0];
                continue;
            }
            // With 1025 entries, level 0.3 becomes t = 307.2: j is 307 and the result lies a fifth
            // of the way from curve[307] to curve[308].
            const double t = v * last;
            // Tested on t because v * last can round up to last for a v just below 1, and curve[j
            // + 1] would then lie past the end.
            if (!(t < last)) {
                if (v > 1.0)
                    clut_detail::NoteLimited("level", v, 1.0);
                out[r][c] = 1.0;
                continue;
            }
            const size_t j = static_cast<size_t>(t);
            out[r][c] = curve[j] + (curve[j + 1] - curve[j]) * (t - static_cast<double>(j));
        }
    }
}

void mean_3d(clut_colors &out, int count, clut_int_rows rects, clut_planes_i planes)
{
    if (count <= 0 || rects.size() < static_cast<size_t>(count) || out.size() < static_cast<size_t>(count))
        return;
    size_t rows = 0, columns = 0;
    const bool shaped = PlaneSize(planes, rows, columns);
    const auto pixel = [&planes](int x, int y, int64_t v[3]) {
        v[0] = planes[0][y][x];
        v[1] = planes[1][y][x];
        v[2] = planes[2][y][x];
    };
    for (int p = 0; p < count; ++p) {
        if (out[p].size() < 3)
            continue;
        // The order matters: RectSamples8Bit indexes the planes, so the shape and the rectangle
        // must have passed before it runs.
        if (!shaped || !clut_detail::RectInside(rects[p], static_cast<int>(std::min<size_t>(columns, INT32_MAX)),
                                                static_cast<int>(std::min<size_t>(rows, INT32_MAX))) ||
            !RectSamples8Bit(rects[p], planes)) {
            out[p][0] = out[p][1] = out[p][2] = std::numeric_limits<double>::quiet_NaN();
            continue;
        }
        int64_t sums[3];
        // SumRect fills sums while the arguments are evaluated, before StoreMeans reads them. An
        // empty rectangle inside the bounds gives a mean of 0, not NaN.
        clut_detail::StoreMeans(sums, clut_detail::SumRect<int64_t, int64_t>(rects[p], pixel, sums), out[p]);
    }
}

void clut_rgb2yuv_jpeg(clut_planes_d &out, const clut_colors &matrix, clut_planes_i rgb)
{
    size_t rows = 0, columns = 0;
    if (!clut_detail::IsMatrix3(matrix, 3) || !MatrixFinite(matrix, 3) || !PlaneSize(rgb, rows, columns)
        || !PlanesShaped(3, rows, columns, out))
        return;
    // The range check covers the whole image before the first write, so out is either converted
    // completely or left untouched.
    for (size_t p = 0; p < 3; ++p)
        if (!PlaneWithin(rgb, p, 0.0, 255.0))
            return;
    // Without offsets, because a matrix of three columns is accepted here and has no column 3 to
    // read.
    const clut_detail::FixedMatrix m = clut_detail::ScaledMatrix(matrix, false);
    for (size_t y = 0; y < rows; ++y)
        for (size_t x = 0; x < columns; ++x) {
            const double a[3] = {static_cast<double>(rgb[0][y][x]), static_cast<double>(rgb[1][y][x]),
                                 static_cast<double>(rgb[2][y][x])};
            double v[3];
            clut_detail::RgbToYuv(m, a, v);
            out[0][y][x] = v[0];
            out[1][y][x] = v[1];
            out[2][y][x] = v[2];
        }
}

void clut_yuv2rgb_jpeg(clut_planes_i &out, const clut_colors &matrix, clut_planes_d yuv)
{
    size_t rows = 0, columns = 0;
    if (!clut_detail::IsMatrix3(matrix, 4) || !MatrixFinite(matrix, 4) || !PlaneSize(yuv, rows, columns)
        || !PlanesShaped(3, rows, columns, out))
        return;
    /* Y in 0 ... 255, U and V in -128 ... 127, as clut_rgb2yuv_jpeg writes them. */
    for (size_t p = 0; p < 3; ++p)
        if (!PlaneWithin(yuv, p, p == 0 ? 0.0 : -128.0, p == 0 ? 255.0 : 127.0))
            return;
    const clut_detail::FixedMatrix m = clut_detail::ScaledMatrix(matrix, true);
    for (size_t y = 0; y < rows; ++y)
        for (size_t x = 0; x < columns; ++x) {
            const double c[3] = {yuv[0][y][x], yuv[1][y][x], yuv[2][y][x]};
            int v[3];
            clut_detail::YuvToRgb(m, c, v);
            out[0][y][x] = v[0];
            out[1][y][x] = v[1];
            out[2][y][x] = v[2];
        }
}

int image_type(const char *path)
{
    if (path == nullptr)
        return 0;
    FILE *file = nullptr;
    if (calcfiles::open_regular_file(path, calcfiles::kAnySize, file) != calcfiles::FileCheck::Ok)
        return 0;
    unsigned char head[9];
    // The 9 bytes are read as one block, so a shorter file counts as 0 blocks and gives 0 without
    // head being looked at. A result of 1 means the file begins with FF D8, the JPEG start marker.
    const size_t blocks = fread(head, sizeof(head), 1, file);
    fclose(file);
    return blocks == 1 && head[0] == 0xFF && head[1] == 0xD8 ? 1 : 0;
}

void clut_int2double(clut_colors &out, clut_int_rows in)
{
    for (size_t i = 0; i < in.size() && i < out.size(); ++i)
        for (size_t j = 0; j < in[i].size() && j < out[i].size(); ++j) {
            // Sign and magnitude, not two's complement: bit 15 is the sign and the magnitude
            // counts 256ths. 0x0180 is 384 / 256 = 1.5 and 0x8180 is -1.5.
            const uint32_t word = static_cast<uint32_t>(in[i][j]);
            const int32_t magnitude = static_cast<int32_t>(word & ~UINT32_C(0x8000));
            const double value = static_cast<double>(magnitude) / 256.0;
            out[i][j] = (word & UINT32_C(0x8000)) != 0 ? -value : value;
        }
}
