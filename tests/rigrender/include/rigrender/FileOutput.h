#pragma once

// Checked file writes: the whole content is written and flushed to a temporary file, which
// then replaces the target, so that a full disk never leaves a truncated file.

#include "rigrender/Status.h"

#include <string>

namespace rigrender {

Status writeFileBytes(const std::string &path, const std::string &bytes);
// Creates a folder and its parents.
Status makeFolder(const std::string &path);
std::string joinPath(const std::string &folder, const std::string &name);

} // namespace rigrender
