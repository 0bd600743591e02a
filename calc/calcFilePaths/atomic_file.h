#pragma once

// Whole-file writes that never leave a truncated file behind.

#include <string>

namespace calcfiles {

// Writes bytes to path (its native form) through a new temporary file in the same folder,
// which replaces path only once every write, the flush to the disk and the close have
// succeeded. On failure path is left as it was, the temporary file is removed and the result
// is false; reason, when given, receives the system's error text.
bool write_file_atomically(const std::string &path, const std::string &bytes, std::string *reason = nullptr);

} // namespace calcfiles
