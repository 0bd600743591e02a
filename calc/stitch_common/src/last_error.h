#pragma once

// The last-error text of a stitching library: one buffer of 256 bytes per library that links
// this code. Failing checks format their message into it (cut at 255 characters); nothing
// clears it.

#include <cstddef>

namespace stitchcommon {

constexpr std::size_t kLastErrorSize = 256;

// printf-style; a longer message is cut to 255 characters.
void set_last_error(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The current text (NUL-terminated, empty before the first failure).
const char *last_error();
// Copies the text into buffer (at least 256 bytes); false for a null buffer.
bool copy_last_error(char *buffer);

} // namespace stitchcommon
