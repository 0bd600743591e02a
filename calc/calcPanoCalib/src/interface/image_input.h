#pragma once

// Calibration images: files OpenCV reads (format 0) or raw YUV frames of the camera board
// (formats 1 to 8), of a size the caller states.
//
//   format  layout                 sample   chroma planes (rows x samples)
//   1 / 5   4:2:0 planar           1 / 2 B  h/2 x w/2, all of U then all of V
//   2 / 6   4:2:0 semi-planar      1 / 2 B  h/2 x w/2, U and V alternately
//   3 / 7   4:2:2 planar           1 / 2 B  h/2 x w
//   4 / 8   4:2:2 semi-planar      1 / 2 B  h/2 x w
//
// Raw frames have no header and no row padding: the Y plane (h x w), then the chroma;
// anything after it is ignored. Two-byte samples are little-endian words holding 10 bits, of
// which bits 2 to 9 make the 8-bit value.

#include <opencv2/core.hpp>

#include <cstdint>
#include <string>

namespace panocalib {

// height x width 8-bit BGR. Raw chroma is scaled to the full size by nearest neighbour and
// converted as full-range YCrCb; a chroma plane without rows or columns reads as neutral.
// Result 0; 3 for an image file of another size; 5 when the file cannot be opened or is too
// short; 7 for a null path, a size below 1 or a format above 8. Each failure prints one line.
int read_image_colour(cv::Mat &out, const char *path, std::uint32_t image_format, int width, int height);

// height x width 8-bit grey: the Y plane of a raw frame (the chroma is not read), or the
// image file converted from BGR. Results as read_image_colour.
int read_image_grey(cv::Mat &out, const char *path, std::uint32_t image_format, int width, int height);

// The image file at path in 8-bit BGR; empty when path names no regular file within an image
// file's bound or the file cannot be decoded.
cv::Mat read_colour_file(const std::string &path);

// The line for an image without pixels or of another size than width x height: "Bad or no
// Image Data for file <path> (data=..., rows=..., cols=..., width=..., height=...)".
void print_bad_image_data(const char *path, const cv::Mat &image, int width, int height);

} // namespace panocalib
