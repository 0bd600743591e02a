#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace camgeom {

/* The part of a path after its last "/" (the whole path when it has none). */
std::string LastPathComponent(const std::string &path);
// Whether a path names a folder or a regular file (not a pipe, a device or nothing).
bool IsFolderOrFile(const std::string &path);

/* "tmp/<name>.png" for the coverage image of a photograph folder (or file). */
std::string CoverageImageName(const std::string &imageDir);

/* A debug image below "tmp" (the folder created when missing) in three steps, so that the
 * encoding can run apart from the write and its print; a failure is printed and otherwise
 * ignored: the image encoded for its name's extension (with the text of a failure), the bytes written below
 * "tmp" (false when not encoded or not written), and the print of a failure. */
struct EncodedDebugImage {
    std::string name;
    std::vector<uchar> bytes;
    std::string failure;
    bool encoded = false;
};
EncodedDebugImage EncodeDebugImage(const std::string &name, const cv::Mat &image);
/* Whether EncodeDebugImage encodes an image of that name as a JPEG. */
bool IsJpegDebugImage(const std::string &name);
bool WriteEncodedDebugImage(const EncodedDebugImage &image);
void ReportDebugImage(const EncodedDebugImage &image, bool written);

} // namespace camgeom
