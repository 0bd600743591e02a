#pragma once

// What a JPEG photograph's headers say before its image data, and its grey image decoded a few
// rows at a time.

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace camgeom {

/* The file's JPEG frame as its headers give it: the stored size (before any turn its EXIF block
 * asks for), the sample precision and colour components, and whether an EXIF block stands before
 * it; an empty size when the file cannot be read or holds no JPEG frame header. */
struct JpegFrame {
    cv::Size size;
    int precision = 0;
    int components = 0;
    bool exif = false;
};

JpegFrame ReadJpegFrame(const std::string &path);
cv::Size JpegFrameSize(const std::string &path);

/* Whether DecodeJpegGrey takes photographs of that frame (it may still refuse a damaged one). */
bool DecodesGreyInRows(const JpegFrame &frame);

/* The grey image cv::cvtColor(..., COLOR_BGR2GRAY) gives of the colour image cv::imdecode(bytes,
 * IMREAD_COLOR) gives, decoded a few rows at a time so that the colour image is never whole, into
 * `grey` (created by its allocator). False, with `grey` as it was, for a file that is no 8-bit
 * three-component JPEG, holds an EXIF block, is larger than 64 megapixels or draws any warning or
 * error from the decoder: imdecode is the one to read it. */
bool DecodeJpegGrey(const std::vector<uchar> &bytes, cv::Mat &grey);

} // namespace camgeom
