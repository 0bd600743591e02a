#pragma once

// What the rows of the readers beyond calc/ share: the Qt application of the call's child process,
// and the files of a group's folders that read a user's file.

#include <string>
#include <vector>

class QApplication;

namespace sweep::readers {

// The application object of the call's child process, made on its first use (offscreen). The
// sweep's own process makes none, so that it stays single-threaded and can fork each call.
QApplication &Application();

// The files under the folders (from the source tree's root) that read a user's file through the
// bounded read, as paths from the root; tests, benchmarks and the bounded read itself left out.
std::vector<std::string> ReaderFiles(const std::vector<std::string> &folders);

// Whether the file at the path (from the source tree's root) reads a user's file.
bool ReadsUserFiles(const std::string &path);

} // namespace sweep::readers
