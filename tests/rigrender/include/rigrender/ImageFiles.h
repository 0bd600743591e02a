#pragma once

// Image files (PNG, JPEG) and raw YUV frames of rendered images.

#include "rigrender/Status.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace rigrender {

enum class ImageFileType { Png, Jpeg };

// An 8-bit BGR or grey image as PNG or as JPEG of the given quality (1 .. 100).
Status writeImageFile(const std::string &path, const cv::Mat &image, ImageFileType type, int jpegQuality = 95);

// BT.601 full-range luma of an 8-bit BGR image, rounded: Y = 0.299 R + 0.587 G + 0.114 B.
cv::Mat lumaPlane(const cv::Mat &bgr);

// A raw YUV frame of the camera-image formats 1 to 8:
//   1 / 5  4:2:0 planar       (Y plane, U plane, V plane; chroma h/2 rows of w/2)
//   2 / 6  4:2:0 semi-planar  (Y plane, then U,V pairs)
//   3 / 7  4:2:2 planar       (chroma h/2 rows of w)
//   4 / 8  4:2:2 semi-planar
// Formats 1 to 4 hold 8-bit samples, 5 to 8 10-bit samples in little-endian 16-bit words
// (the 8-bit value v as (v << 2) | (v >> 6)). Chroma is BT.601 full range (U = 128 +
// 0.5 (B - Y') / (1 - 0.114), V = 128 + 0.5 (R - Y') / (1 - 0.299)), averaged over the
// pixels that share a sample. Throws std::invalid_argument for another format or image type.
std::vector<std::uint8_t> encodeYuv(const cv::Mat &bgr, int format);
Status writeYuvFile(const std::string &path, const cv::Mat &bgr, int format);

} // namespace rigrender
