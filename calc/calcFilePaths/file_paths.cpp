#include "file_paths.h"

#include <algorithm>

#include <sys/stat.h>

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

namespace {

// Nothing, a regular file or a link stands at the native path: no folder, pipe, device or
// socket, which a file's open, removal or rename must leave alone (an open of a pipe may wait
// for ever, a removal or rename of a device would take it from the system).
bool no_special_file(const std::string &native)
{
    struct stat info;
    return ::lstat(native.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISLNK(info.st_mode);
}

// As no_special_file, with a link followed to what it names.
bool no_special_target(const std::string &native)
{
    struct stat info;
    return ::stat(native.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

} // namespace

std::FILE *open_file(const std::string &path, const char *mode)
{
    const std::string native = native_path(path);
    if (!no_special_target(native))
        return nullptr;
    return std::fopen(native.c_str(), mode);
}

bool remove_file(const std::string &path)
{
    const std::string native = native_path(path);
    return no_special_file(native) && std::remove(native.c_str()) == 0;
}

bool rename_file(const std::string &from, const std::string &to)
{
    const std::string source = native_path(from), target = native_path(to);
    struct stat info;
    return ::lstat(source.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) &&
           no_special_file(target) && std::rename(source.c_str(), target.c_str()) == 0;
}

} // namespace calcfiles
