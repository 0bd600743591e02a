#pragma once

// The stored size of a JPEG photograph, from its frame header alone.

#include <opencv2/core.hpp>

#include <string>

namespace camgeom {

/* Width and height of the file's JPEG frame as stored (before any turn its EXIF block asks for);
 * empty when the file cannot be read or holds no JPEG frame header. */
cv::Size JpegFrameSize(const std::string &path);

} // namespace camgeom
