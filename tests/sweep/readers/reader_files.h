#pragma once

// The files of a source tree that read a user's file: they call the bounded read
// (TbxBoundedRead:: or calcfiles::read/open/check_regular_file).

#include "sweep.h"

#include <string>
#include <vector>

namespace sweep::readers {

// The files under the folders (from root) that read a user's file, as paths from root, sorted;
// tests, benchmarks, fuzzers and the bounded read itself left out.
std::vector<std::string> ReaderFiles(const std::string &root, const std::vector<std::string> &folders);

// Whether the file at path (from root) reads a user's file.
bool ReadsUserFiles(const std::string &root, const std::string &path);

// The reader files under folders that no row names in its Row::reads.
std::vector<std::string> Unswept(const std::string &root, const std::vector<std::string> &folders,
                                 const std::vector<Row> &rows);

// What the rows name that is no file reading a user's file, each as "<row's entry>: <file>".
std::vector<std::string> NamedNonReaders(const std::string &root, const std::vector<Row> &rows);

// The reader files under the scanned folders that lie in none of the grouped folders.
std::vector<std::string> Ungrouped(const std::string &root, const std::vector<std::string> &scanned,
                                   const std::vector<std::string> &grouped);

} // namespace sweep::readers
