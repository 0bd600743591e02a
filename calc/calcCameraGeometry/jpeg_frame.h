#pragma once

// What a JPEG photograph's headers say before its image data.

#include <opencv2/core.hpp>

#include <string>

namespace camgeom {

/* The file's JPEG frame as its headers give it: the stored size (before any turn an EXIF block
 * asks for), the sample precision and colour components, and whether an APP1 block (EXIF, or
 * another that OpenCV may read as one) stands before it; an empty size when the file cannot be
 * read or holds no JPEG frame header. */
struct JpegFrame {
    cv::Size size;
    int precision = 0;
    int components = 0;
    bool app1 = false;
};

JpegFrame ReadJpegFrame(const std::string &path);

} // namespace camgeom
