#pragma once

// JPEG decoding and encoding straight between libjpeg and OpenCV's BGR pixel order, for the
// calibration's photographs and debug images. The pixels and bytes are those cv::imdecode
// (IMREAD_COLOR, and its grey through cv::cvtColor) and cv::imencode(".jpg") give, without OpenCV's
// conversion of every row between RGB and BGR one byte at a time. Each returns false and leaves
// its output as it was for anything it does not cover (an APP1 block, which may carry an EXIF
// turn; grey or CMYK data; precisions other than 8 bits; damaged data; OpenCV's size limits set
// through its environment), so that the caller takes OpenCV's own path.

#include "jpeg_frame.h"

#include <opencv2/core.hpp>

#include <atomic>
#include <functional>
#include <vector>

namespace camgeom {

/* A three-component 8-bit JPEG decoded into `image` (created with its allocator); false too when
 * `stop` is set before the last row is decoded. */
bool DecodeJpegBgr(const std::vector<uchar> &bytes, cv::Mat &image, const std::atomic<bool> *stop = nullptr);

/* The grey image cv::cvtColor(..., COLOR_BGR2GRAY) gives of the image DecodeJpegBgr gives,
 * decoded a few rows at a time so that the colour image is never whole (a 4:2:0 photograph's
 * straight from its decoded planes where the vector path is at hand), into `grey` (created with
 * its allocator); false as DecodeJpegBgr is, and for more than 64 megapixels. */
bool DecodeJpegGrey(const std::vector<uchar> &bytes, cv::Mat &grey);

/* Whether DecodeJpegGrey takes photographs of that frame (it may still refuse a damaged one). */
bool DecodesGreyInRows(const JpegFrame &frame);

/* An 8-bit BGR image encoded as cv::imencode(".jpg") encodes it with its default parameters. */
bool EncodeJpegBgr(const cv::Mat &image, std::vector<uchar> &bytes);

/* The bytes EncodeJpegBgr gives of the image DecodeJpegBgr gives of `bytes` once `draw` drew on it,
 * where `draw` changes the rows [top, bottom) only: the rows are decoded and encoded a strip at a
 * time, but for those, which are decoded into `canvas` (created with its allocator at the
 * photograph's size, its other rows left unset) before `draw` is called with it. False, with
 * `encoded` and `canvas` as they were, where DecodeJpegBgr or EncodeJpegBgr would refuse. */
bool RedrawJpegBgr(const std::vector<uchar> &bytes, int top, int bottom, cv::Mat &canvas,
                   const std::function<void(cv::Mat &)> &draw, std::vector<uchar> &encoded);

} // namespace camgeom
