#pragma once

// JPEG decoding and encoding straight between libjpeg and OpenCV's BGR pixel order, for the
// calibration's colour photographs and debug images. The pixels and bytes are those
// cv::imdecode(IMREAD_COLOR) and cv::imencode(".jpg") give, without OpenCV's conversion of every
// row between RGB and BGR one byte at a time. Each returns false and leaves its output as it was
// for anything it does not cover (EXIF orientation, grey or CMYK data, precisions other than 8
// bits, damaged data, OpenCV's size limits set through its environment), so that the caller takes
// OpenCV's own path.

#include <opencv2/core.hpp>

#include <vector>

namespace camgeom {

/* A three-component 8-bit JPEG decoded into `image` (created with its allocator). */
bool DecodeJpegBgr(const std::vector<uchar> &bytes, cv::Mat &image);

/* An 8-bit BGR image encoded as cv::imencode(".jpg") encodes it with its default parameters. */
bool EncodeJpegBgr(const cv::Mat &image, std::vector<uchar> &bytes);

} // namespace camgeom
