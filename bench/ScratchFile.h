#pragma once

// A file in a fresh folder below $TMPDIR (/tmp without it) for the data a benchmark generates,
// removed with its folder when the object goes (benchmarks keep one as a function-local static).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class ScratchFile
{
public:
    ScratchFile(const std::string &prefix, const std::string &name)
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "_XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr)
            return;
        m_dir = pattern;
        m_path = m_dir + "/" + name;
    }
    ~ScratchFile()
    {
        if (!m_path.empty())
            std::remove(m_path.c_str());
        if (!m_dir.empty())
            rmdir(m_dir.c_str());
    }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    // Empty when no folder could be made.
    const std::string &path() const { return m_path; }

private:
    std::string m_dir;
    std::string m_path;
};
