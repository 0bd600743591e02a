#pragma once

#include <cmath>

/* Helpers shared by the units of calcColorLut; hidden, in the library's own namespace. */

#include "clut_types.h"

#include <opencv2/core.hpp>

#include <stddef.h>
#include <stdint.h>

#include <string>

namespace clut_detail {

/* Prints a diagnostic line "<function>: LINE: <line> <text>" to standard output. */
void Report(const char *function, int line, const char *text);
#define CLUT_REPORT(text) ::clut_detail::Report(__func__, __LINE__, text)

/* The shortest text that reads back as v. */
std::string NumberText(double v);
/* Prints the note that the value given of a field was used as another. */
void NoteLimited(const std::string &field, double given, double used);

/* True when the zero-terminated text of a fixed-size field equals name exactly. */
bool FieldIs(const char *field, size_t fieldSize, const char *name);
template <size_t Size>
bool FieldIs(const char (&field)[Size], const char *name)
{
    return FieldIs(field, Size, name);
}
/* The colour space names the calibrations take: "2020" and "sRGB". */
bool ColourSpaceKnown(const char *colorSpace, size_t fieldSize);
/* Reports that the picture of a path field cannot be read, naming the field and the file. */
void ReportUnreadable(const char *field, const char *path, size_t pathSize);
/* True when the field holds a terminating zero. */
bool FieldTerminated(const char *field, size_t fieldSize);

/* A value clamped to 0 ... 1; a NaN stays. */
inline double Clamp01(double v)
{
    if (v > 1.0)
        return 1.0;
    if (v < 0.0)
        return 0.0;
    return v;
}

/* v lies in lo ... hi (false for NaN). */
inline bool Within(double v, double lo, double hi)
{
    return v >= lo && v <= hi;
}

/* The first three components of a row of at least three are finite. */
inline bool FiniteColour(const std::vector<double> &row)
{
    return std::isfinite(row[0]) && std::isfinite(row[1]) && std::isfinite(row[2]);
}

/* The three components into row when all are finite (true); row is left as it was otherwise. */
inline bool StoreFinite(std::vector<double> &row, const double value[3])
{
    if (!std::isfinite(value[0]) || !std::isfinite(value[1]) || !std::isfinite(value[2]))
        return false;
    row[0] = value[0];
    row[1] = value[1];
    row[2] = value[2];
    return true;
}

/* A list of rows of at least 3 doubles and a matrix of 3 rows of at least minColumns values. */
bool IsColourList(const clut_colors &list);
bool IsMatrix3(const clut_colors &m, size_t minColumns);
bool IsMatrix3(const clut_int_rows &m, size_t minColumns);

/* A YUV to RGB matrix of the pictures' round trip: 3 rows of at least 4 finite values, the
 * coefficients within the 16.16 fixed point it is taken to. */
bool IsYuvToRgbMatrix(const clut_colors &m);

/* A colour list of rows 3 zeros. */
clut_colors ZeroColours(size_t rows);

/* The inverse of a gamma curve divided by its largest value (lut_gamma_fit). False when the
 * curve has fewer than 1025 entries or no largest value above 0. */
bool InverseGammaCurve(const std::vector<double> &curve, std::vector<double> &inverse);

/* JPEG YUV conversion coefficients, (m + 0.5/65536) * 65536 for the matrix, and the offsets
 * of column 3 for the YUV-to-RGB direction. */
struct FixedMatrix {
    double c[3][3];
    double offset[3];
};
FixedMatrix ScaledMatrix(const clut_colors &m, bool withOffsets);
void RgbToYuv(const FixedMatrix &m, const double rgb[3], double yuv[3]);
void YuvToRgb(const FixedMatrix &m, const double yuv[3], int rgb[3]);

/* A patch rectangle with 4 values whose corners lie in columns 1 ... width and rows
 * 1 ... height. An empty rectangle (x0 > x1 or y0 > y1) inside these bounds passes. */
bool RectInside(const std::vector<int> &rect, int width, int height);

/* Sum of the pixels pixel(x, y, v) over a rectangle, in row order, each row from the left,
 * with rows and columns counted from 1; Acc is the accumulator type. Returns the pixel count
 * (x1 - x0 + 1)(y1 - y0 + 1), which may be 0 or negative for an empty rectangle. */
template <typename Acc, typename Value, typename Pixel>
int64_t SumRect(const std::vector<int> &rect, Pixel pixel, Acc sums[3])
{
    sums[0] = sums[1] = sums[2] = Acc(0);
    const int x0 = rect[0], y0 = rect[1], x1 = rect[2], y1 = rect[3];
    for (int y = y0 - 1; y <= y1 - 1; ++y)
        for (int x = x0 - 1; x <= x1 - 1; ++x) {
            Value v[3];
            pixel(x, y, v);
            sums[0] += v[0];
            sums[1] += v[1];
            sums[2] += v[2];
        }
    return (static_cast<int64_t>(x1) - x0 + 1) * (static_cast<int64_t>(y1) - y0 + 1);
}

/* How far the pixel noise inside a rectangle lets its mean wander: the pixels' variance about
 * mean divided by their count, summed over the three channels, with pixel(x, y, v) the pixels
 * the mean was formed from (visited as SumRect visits them). 0 for an empty rectangle. */
template <typename Pixel, typename Mean>
double MeanNoise(const std::vector<int> &rect, Pixel pixel, const Mean &mean)
{
    const auto deviation = [&pixel, &mean](int x, int y, double v[3]) {
        pixel(x, y, v);
        for (int k = 0; k < 3; ++k)
            v[k] = (v[k] - mean[k]) * (v[k] - mean[k]);
    };
    double squares[3];
    const double n = static_cast<double>(SumRect<double, double>(rect, deviation, squares));
    return n > 0 ? (squares[0] + squares[1] + squares[2]) / (n * n) : 0.0;
}

/* Reads an image in colour mode (8-bit B, G, R). False for an empty or unreadable image. */
bool ReadColourImage(const char *path, size_t pathSize, cv::Mat &image);

/* Patch means of the first count rectangles of an image, R, G, B on the scale 0 ... 255, as
 * mean_3d forms them; with roundTrip the pixels pass the JPEG YUV round trip first (JFIF
 * matrix, then yuv2rgb). Only the pixels inside the rectangles are converted, each once. With
 * noise, also how far the pixel noise lets each mean wander (MeanNoise). False when a rectangle
 * is missing or reaches outside the image. */
bool ImagePatchMeans(const cv::Mat &image, const clut_int_rows &rects, int count, bool roundTrip,
                     const clut_colors &yuv2rgb, clut_colors &means, std::vector<double> *noise = nullptr);

/* Target-side steps shared by the image entries: means / 255 through the inverse curve, then
 * into the colour space ("2020": sRGB -> Lab -> BT.2020; "sRGB": unchanged; else black). */
clut_colors Linearise(const clut_colors &means255, const std::vector<double> &inverse);
clut_colors ToColourSpace(const clut_colors &linear, const char *colorSpace, size_t fieldSize);

/* Image means of an entry: read, check, average (with the round trip for a JPEG file) and
 * linearise. Returns a clut_status. */
int LinearPatchColours(const char *path, size_t pathSize, const clut_int_rows &rects, int count,
                       const clut_colors &yuv2rgb, const std::vector<double> &inverse, clut_colors &colours);

/* Replaces both output lists with the colours clamped to 0 ... 1 (a NaN stays), rows of
 * exactly 3 values. */
void StoreClampedPairs(const clut_colors &target, const clut_colors &source, clut_colors &targetOut,
                       clut_colors &sourceOut);

/* Mean of pixel sums over n pixels as mean_3d forms it: sums stay as they are for n = 0. */
void StoreMeans(const int64_t sums[3], int64_t n, std::vector<double> &row);

/* The JFIF (BT.601 full-range) RGB-to-YUV matrix written to five decimals. */
const clut_colors &JfifMatrix();

} // namespace clut_detail
