#pragma once

// Whether an encoded image file holds its whole data. A decoder takes a JPEG cut short (a copy
// stopped midway) and fills the rows it lacks with grey, which a calculation would take for the
// scene: before a decoder reads a user's image, the file's own structure is walked to its end.

#include "regular_file.h"

#include <string>

namespace calcfiles {

// Whether `bytes`, the content of an image file, end where their structure says: a JPEG at its
// end-of-image marker, a PNG at its IEND chunk, an uncompressed BMP after its last pixel row.
// Other formats (and compressed BMPs) are taken as they are. reason, when given, receives why
// not, naming `name`.
bool image_bytes_complete(const std::string &bytes, const std::string &name, std::string *reason = nullptr);

// check_regular_file with the image bound, then image_bytes_complete of the file's content
// (ReadFailed, the reason naming path, for a file cut short).
FileCheck check_image_file(const std::string &path, std::string *reason = nullptr);

} // namespace calcfiles
