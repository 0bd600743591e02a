#pragma once

// Files, console output and angles of the calibration-file and image-input tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace panotest {

inline double radians(double degrees)
{
    return degrees * 3.141592653589793 / 180.0;
}

// A fresh folder for the running test below the working folder, removed with the object.
class TestFolder
{
public:
    TestFolder()
    {
        const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::absolute(std::string("files_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TestFolder(const TestFolder &) = delete;
    TestFolder &operator=(const TestFolder &) = delete;

    std::string file(const std::string &name) const { return (path_ / name).string(); }
    std::string folder() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Makes folder the working folder for the object's lifetime.
class WorkingFolder
{
public:
    explicit WorkingFolder(const std::string &folder) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

private:
    std::filesystem::path previous_;
};

inline void write_bytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

inline std::string read_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// text with the first occurrence of from replaced by to; a failure when text has none.
inline std::string patched(std::string text, const std::string &from, const std::string &to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// What body prints on standard output.
inline std::string console_of(const std::function<void()> &body)
{
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
}

} // namespace panotest
