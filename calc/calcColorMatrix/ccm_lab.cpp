/*
 * Converts Lab images to linear RGB and renders the colours around one Lab value as a bitmap.
 * WriteLabImage builds the grid with LabNeighbourhood, converts it through LabToRgb with the
 * matrix of the chosen space, and writes the pixels under a freshly reserved name. PointToLab
 * repeats the grid formula for a single point, so the two must change together.
 */
#include "ccm_lab.h"

#include "atomic_image.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace ccmcalib {

namespace {

using XyzToRgb = double[3][3];

// Lab to XYZ: reference white, thresholds and the slope of the linear segment.
constexpr double kWhiteX = 0.950456;
constexpr double kWhiteZ = 1.088754;
constexpr double kEpsilon = 0.008856;
constexpr double kKappa = 903.3;
constexpr double kSlope = 7.787;
constexpr double kOffset = 16.0 / 116.0;
constexpr double kChromaThreshold = 0.206893;
constexpr double kOneThird = 0.3333333333333333;

// Each matrix has the rows red, green, blue and the columns X, Y, Z.
constexpr XyzToRgb kBt2020 = {
    {1.71665118797127, -0.355670783776393, -0.25336628137366},
    {-0.666684351832489, 1.61648123663494, 0.0157685458139111},
    {0.0176398574453109, -0.0427706132578086, 0.942103121235473},
};
constexpr XyzToRgb kSrgb = {
    {3.24096994190453, -1.5373831775701, -0.498610760293004},
    {-0.96924363628088, 1.87596750150772, 0.0415550574071756},
    {0.0556300796969936, -0.203976958888977, 1.05697151424288},
};

// Lab neighbourhood grid: half width and step.
constexpr double kGridHalfWidth = 10.0;
// 400 pixels of 0.05 span 20 units, twice the half width, so a change of step, half width or image
// size has to keep that relation.
constexpr double kGridStep = 0.05;

double ChromaToLinear(double f)
{
    return f > kChromaThreshold ? f * f * f : (f - kOffset) / kSlope;
}

// Expects three values per pixel in the last dimension; the row-major layout lets two plain
// pointers walk both images.
ColourImage LabToRgb(const ColourImage &lab, const XyzToRgb &matrix)
{
    ColourImage rgb(lab.dimension(0), lab.dimension(1), 3);
    const Eigen::Index pixels = lab.dimension(0) * lab.dimension(1);
    const double *in = lab.data();
    double *out = rgb.data();
    for (Eigen::Index p = 0; p < pixels; ++p, in += 3, out += 3) {
        const double l = in[0];
        double fy = (l + 16.0) / 116.0;
        double yr = fy * fy * fy;
        // Dark colours use the linear segment: for L* 5 the cube is (21 / 116)^3, about 0.00593,
        // which is below the threshold, so yr becomes 5 / 903.3, about 0.00554.
        if (!(yr > kEpsilon))
            yr = l / kKappa;
        fy = yr > kEpsilon ? std::pow(yr, kOneThird) : kSlope * yr + kOffset;
        const double fx = in[1] / 500.0 + fy;
        const double fz = fy - in[2] / 200.0;
        const double xyz[3] = {kWhiteX * ChromaToLinear(fx), yr, kWhiteZ * ChromaToLinear(fz)};
        double channel[3];
        for (int c = 0; c < 3; ++c) {
            const double value = matrix[c][0] * xyz[0] + matrix[c][1] * xyz[1] + matrix[c][2] * xyz[2];
            // Needed even for white: L* 100 with a* and b* 0 gives an sRGB red of about 1.00015,
            // which is cut to 1.
            channel[c] = std::min(std::max(value, 0.0), 1.0);
        }
        // Stored in reverse, as OpenCV expects blue first.
        out[0] = 255.0 * channel[2];
        out[1] = 255.0 * channel[1];
        out[2] = 255.0 * channel[0];
    }
    return rgb;
}

} // namespace

ColourImage lab2rgb_2020(const ColourImage &lab)
{
    return LabToRgb(lab, kBt2020);
}

ColourImage lab2rgb_srgb(const ColourImage &lab)
{
    return LabToRgb(lab, kSrgb);
}

ColourImage LabNeighbourhood(const double *lab)
{
    ColourImage grid(kLabImageSize, kLabImageSize, 3);
    for (int r = 0; r < kLabImageSize; ++r) {
        for (int c = 0; c < kLabImageSize; ++c) {
            grid(r, c, 0) = lab[0];
            // Counting from 1 puts the unshifted colour at column 200, since 0.05 * 200 cancels
            // the half width; the last column reaches a* + 10.
            grid(r, c, 1) = lab[1] - kGridHalfWidth + kGridStep * (c + 1);
            grid(r, c, 2) = lab[2] + kGridHalfWidth - kGridStep * (r + 1);
        }
    }
    return grid;
}

void PointToLab(const double *lab, double *out, const int32_t *point)
{
    const int32_t row = point[0];
    const int32_t column = point[1];
    // All three values are computed before out is written, so out may be the same array as lab.
    // Point (1, 400) gives a* + 10 and b* + 9.95.
    const double l = lab[0];
    const double a = lab[1] - kGridHalfWidth + kGridStep * column;
    const double b = lab[2] + kGridHalfWidth - kGridStep * row;
    out[0] = l;
    out[1] = a;
    out[2] = b;
}

std::string WriteLabImage(const double *lab, const std::string &colorSpace)
{
    ColourImage rgb;
    if (colorSpace == "2020")
        rgb = lab2rgb_2020(LabNeighbourhood(lab));
    else if (colorSpace == "sRGB")
        rgb = lab2rgb_srgb(LabNeighbourhood(lab));
    else
        return std::string();
    // The name is taken by an empty file first, which the whole bitmap then replaces.
    const std::string pattern = std::string(kLabImageStem) + "_XXXXXX.bmp";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemps replaces the six X characters in place, hence the writable, null-terminated buffer;
    // 4 is the length of the ".bmp" suffix.
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0)
        return std::string();
    ::close(fd);
    // The matrix header uses the tensor's memory without copying, so rgb must outlive image.
    const cv::Mat image(kLabImageSize, kLabImageSize, CV_64FC3, rgb.data());
    if (!calcfiles::write_image_atomically(name.data(), image)) {
        ::unlink(name.data());
        return std::string();
    }
    return name.data();
}

} // namespace ccmcalib
