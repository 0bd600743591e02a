#include "file_paths.h"

#include <algorithm>

namespace calcfiles {

std::string native_path(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string join_path(const std::string &a, const std::string &b)
{
    if (a.empty() || a.back() == '/' || a.back() == '\\')
        return native_path(a + b);
    return native_path(a + '/' + b);
}

std::FILE *open_file(const std::string &path, const char *mode)
{
    return std::fopen(native_path(path).c_str(), mode);
}

bool remove_file(const std::string &path)
{
    return std::remove(native_path(path).c_str()) == 0;
}

bool rename_file(const std::string &from, const std::string &to)
{
    return std::rename(native_path(from).c_str(), native_path(to).c_str()) == 0;
}

} // namespace calcfiles
