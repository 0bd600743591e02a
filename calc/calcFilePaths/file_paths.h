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

// std::fopen of the native form of path; nullptr when it cannot be opened.
std::FILE *open_file(const std::string &path, const char *mode);

// Removal and rename of the native forms; true on success.
bool remove_file(const std::string &path);
bool rename_file(const std::string &from, const std::string &to);

} // namespace calcfiles
