#pragma once

// Helpers of the stitching model's tests: a temporary folder, a current-folder switch and the
// standard output of a call.

#include "ModelSetup.h"

#include <functional>
#include <memory>
#include <string>

namespace modeltest {

class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Makes folder the current folder; the previous one comes back on destruction.
class CurrentFolder
{
public:
    explicit CurrentFolder(const std::string &folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder &) = delete;
    CurrentFolder &operator=(const CurrentFolder &) = delete;

private:
    std::string previous_;
};

// What the call prints on standard output.
std::string console_of(const std::function<void()> &call);

void write_bytes(const std::string &path, const std::string &bytes);

} // namespace modeltest

