#pragma once

// The last-error text of a stitching library: 256 bytes per thread in each library that links
// this code, so that calls on other threads never show or change it. Failing checks format
// their message into it (cut at 255 characters); an entry point empties it when it starts, so
// that after a success it holds only that call's own texts.

#include <cstddef>

namespace stitchcommon {

constexpr std::size_t kLastErrorSize = 256;

// printf-style; a longer message is cut to 255 characters.
void set_last_error(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Empties the calling thread's text.
void clear_last_error();
// The calling thread's text (NUL-terminated, empty before its first failure).
const char *last_error();
// Copies the text into buffer (at least 256 bytes); false for a null buffer.
bool copy_last_error(char *buffer);

} // namespace stitchcommon
