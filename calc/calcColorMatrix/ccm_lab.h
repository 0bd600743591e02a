#pragma once

/* Lab to RGB conversions and the Lab neighbourhood image of a chart patch's reference colour. */

#include <unsupported/Eigen/CXX11/Tensor>

#include <stdint.h>

#include <string>

namespace ccmcalib {

/* rows x columns x 3. A Lab image holds L*, a*, b* per pixel; an RGB image blue, green, red,
 * each 0 to 255, linear. Row-major, so that the pixels lie interleaved as in an OpenCV matrix. */
using ColourImage = Eigen::Tensor<double, 3, Eigen::RowMajor>;

constexpr int kLabImageSize = 400;
/* The Lab images are named after this stem, one file of their own a call. */
constexpr const char *kLabImageStem = "lab_result";

/* The Lab image converted with the BT.2020 or the sRGB primaries, clamped to the gamut. */
ColourImage lab2rgb_2020(const ColourImage &lab);
ColourImage lab2rgb_srgb(const ColourImage &lab);

/* The 400 x 400 neighbourhood of lab: constant L*, a* rising to the right from a* - 9.95 and
 * b* falling downwards from b* + 9.95, in steps of 0.05. */
ColourImage LabNeighbourhood(const double *lab);

/* The neighbourhood value of point (row, column), each counted from 1 and taken into 1..400. */
void PointToLab(const double *lab, double *out, const int32_t *point);

/* Converts the neighbourhood of lab ("2020": BT.2020, "sRGB": sRGB) and writes it whole as a
 * bitmap of a new name, "lab_result_" and six characters of its own ".bmp", in the current
 * working directory, so that calls at once never share a file. Returns the name; empty, with no
 * file left, for another space name or when the file cannot be written. */
std::string WriteLabImage(const double *lab, const std::string &colorSpace);

} // namespace ccmcalib
