#include "atomic_file.h"

#include "file_paths.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calcfiles {

namespace {

constexpr int kMaxNameAttempts = 100;

// A name beside target that no other writer of this process or another one picks.
std::string temporary_name(const std::string &target, int attempt)
{
    static std::atomic<unsigned> counter{0};
    return target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
           std::to_string(attempt);
}

bool write_all(int fd, const std::string &bytes)
{
    const char *data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= std::size_t(written);
    }
    return true;
}

bool fail(std::string *reason, int error)
{
    if (reason)
        *reason = std::strerror(error);
    return false;
}

} // namespace

bool write_file_atomically(const std::string &path, const std::string &bytes, std::string *reason)
{
    const std::string target = native_path(path);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kMaxNameAttempts && fd < 0; ++attempt) {
        temporary = temporary_name(target, attempt);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(reason, errno);
    }
    if (fd < 0)
        return fail(reason, EEXIST);

    // A file that is replaced keeps its permissions.
    struct stat existing;
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);

    bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return fail(reason, error);
    }
    return true;
}

} // namespace calcfiles
