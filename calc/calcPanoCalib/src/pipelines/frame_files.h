#pragma once

// The frames of a calibration job: folder listings, the file name patterns that select a
// camera's frames from them (a small greedy subset of regular expressions) and the path texts of
// the job configuration. Path texts use '\' as the separator and folders end in '\'; they are
// turned into native paths only where the file system is asked.

#include "interface/calibration_records.h"

#include <string>
#include <vector>

namespace panocalib {

// Appends the name of every entry of folder ("." and ".." and sub-folders included), in the
// order the file system gives them. 0; 5 after "Error(<errno>) opening <folder>*" when the
// folder cannot be listed, or when closing the listing fails (the names stay appended).
int list_directory(const std::string &folder, std::vector<std::string> &names);

// Sorts a listing by file_name_less, after a byte-order sort, so that names equal for
// file_name_less (differing only in case) keep one order whatever the file system returned.
void sort_listing(std::vector<std::string> &names);

// Appends folder + name to pool and its text to files for every name that matches pattern, in
// listing order. 0; -1 when files is not empty on entry; the first non-zero result of the
// matcher, with the names matched before it kept.
int select_matching_files(const std::string &pattern, const std::string &folder, const std::vector<std::string> &names,
                          std::vector<const char *> &files, StringPool &pool);

// Matches name against pattern: literals, '.' (any character), "\d" (a digit; the first "[0-9]"
// is read as "\d"), "\." (a dot), '*' and '+' after an element ("*+" is '+'), '^' and '$'. Greedy,
// without backtracking. 0 with matched telling; 5 for a pattern error found where matching
// reaches it; -1 when the name ends inside the pattern or goes on after it, and for a misplaced
// repetition. Every failure prints its message.
int match_file_pattern(const std::string &pattern, const std::string &name, bool &matched);

// The element test: any character, else a decimal digit for the digit class, else the literal.
bool pattern_element_matches(bool digit_class, bool any_character, char literal, char c);

// Every '/' of path turned into '\'.
void to_backslashes(std::string &path);

// subdirectory alone when it starts with '\', else base + subdirectory.
std::string join_subdirectory(const std::string &base, const std::string &subdirectory);

// path with '/' turned into '\', cut after its last '\'; empty when it has none.
std::string directory_of_path(const std::string &path);

} // namespace panocalib
