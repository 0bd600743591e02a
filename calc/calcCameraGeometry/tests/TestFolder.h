/*
 * Creates a uniquely named temporary folder, makes it the current folder, then restores the
 * previous one and deletes the new one on destruction. The current folder belongs to the whole
 * process, so lifetimes must nest, not overlap.
 */
#pragma once

// A fresh current folder for one test: the library writes its debug images to "tmp" below it.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace camgeomtest {

class TestFolder
{
public:
    TestFolder()
    {
        m_previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "camgeom-XXXXXX").string();
        // mkdtemp fills in the X's in place; on failure m_path stays empty and IsValid reports it.
        if (mkdtemp(&pattern[0]) != nullptr) {
            m_path = pattern;
            std::filesystem::current_path(m_path);
        }
    }
    ~TestFolder()
    {
        std::error_code ec;
        // Error codes keep the destructor from throwing.
        std::filesystem::current_path(m_previous, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TestFolder(const TestFolder &) = delete;
    TestFolder &operator=(const TestFolder &) = delete;

    bool IsValid() const { return !m_path.empty(); }
    std::string Path() const { return m_path.string(); }
    std::string FilePath(const std::string &name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};

} // namespace camgeomtest
