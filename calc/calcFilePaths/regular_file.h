#pragma once

// Reads of a user's file that never wait and never take more than a bound: the path (its
// native form) must name a regular file of at most the reader's bound. A named pipe, a
// device, a socket or a folder is refused at once, without waiting for a writer, and so is a
// larger file; the reason names the file. Used by every reader of a file a user can name.

#include <cstdint>
#include <cstdio>
#include <string>

namespace calcfiles {

enum class FileCheck {
    Ok,
    CannotOpen, // missing, or no permission
    NotRegular, // a pipe, a device, a socket or a folder
    TooLarge,   // beyond the reader's bound
    ReadFailed, // an error while reading
};

// No bound beyond the file system's: for readers that seek and read only what they need.
constexpr std::uint64_t kAnySize = UINT64_MAX;
// The bound of an image file given to a decoder (JPEG, PNG, BMP, TIFF).
constexpr std::uint64_t kImageFileBound = std::uint64_t(1) << 30;

// Whether path names a regular file of at most max_bytes, for readers that open the file by
// its name themselves (image decoders). reason, when given, receives the refusal naming path.
FileCheck check_regular_file(const std::string &path, std::uint64_t max_bytes, std::string *reason = nullptr);

// The whole content of the regular file at path, of at most max_bytes. On failure bytes is
// left as it was and reason, when given, receives the refusal naming path.
FileCheck read_regular_file(const std::string &path, std::uint64_t max_bytes, std::string &bytes,
                            std::string *reason = nullptr);

// A stream for reading ("rb") the regular file at path, of at most max_bytes, which the caller
// closes. On refusal file is nullptr and reason, when given, names path.
FileCheck open_regular_file(const std::string &path, std::uint64_t max_bytes, std::FILE *&file,
                            std::string *reason = nullptr);

} // namespace calcfiles
