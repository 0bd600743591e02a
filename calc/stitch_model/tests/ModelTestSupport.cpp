/*
 * Implements the scoped folders and the console capture that tests use to keep files and printed
 * text to themselves. Both folder classes undo their change in the destructor and ignore errors
 * there, since a destructor must not throw.
 */
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace modeltest {

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "stitch_model_XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy of
    // the pattern.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = name.data();
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

CurrentFolder::CurrentFolder(const std::string &folder) : previous_(std::filesystem::current_path().string())
{
    std::filesystem::current_path(folder);
}

CurrentFolder::~CurrentFolder()
{
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

std::string console_of(const std::function<void()> &call)
{
    // Text still buffered from earlier output goes out first, so it is not counted as the call's
    // own.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    call();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

void write_bytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // A fatal assertion ends just this function; the calling test carries on after a failed write.
    ASSERT_TRUE(bool(out)) << path;
}

} // namespace modeltest
