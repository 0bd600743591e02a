#pragma once

// Paths of the calculation libraries. Texts, configurations and callers may give paths with
// '\' as the separator; every open, listing, rename and removal goes through native_path, so
// that the same folder and file names are used with '/'. No file is ever created whose name
// holds a backslash.

#include <cstdio>
#include <string>

namespace calcfiles {

// path with every '\' turned into '/'.
std::string native_path(std::string path);

// a and b joined by one '/' (none added when a is empty or already ends in a separator).
std::string join_path(const std::string &a, const std::string &b);

// std::fopen of the native form of path; nullptr when it cannot be opened or names a folder,
// pipe, device or socket (directly or through a link).
std::FILE *open_file(const std::string &path, const char *mode);

// Removal and rename of the native forms of files and links; true on success. A folder, pipe,
// device or socket is neither removed, renamed nor replaced.
bool remove_file(const std::string &path);
bool rename_file(const std::string &from, const std::string &to);

} // namespace calcfiles
