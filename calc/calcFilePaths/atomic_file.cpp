/*
 * Replaces a file's content in one step by filling a temporary sibling and renaming it over the
 * target. The order is open, then write or direct use of the stream, then commit; a non-null
 * stream_ marks that span, so write and commit fail outside it. The sibling shares the target's
 * folder because rename cannot cross file systems.
 */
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
    // Target "a.txt", process 42, first call and attempt 0 give "a.txt.tmp42_0_0".
    static std::atomic<unsigned> counter{0};
    return target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
           std::to_string(attempt);
}

bool fail(std::string *reason, int error)
{
    // Error 0 would read as success, so it is reported as EIO.
    if (reason)
        *reason = std::strerror(error != 0 ? error : EIO);
    return false;
}

} // namespace

AtomicFile::~AtomicFile()
{
    discard();
}

bool AtomicFile::open(const std::string &path, std::string *reason)
{
    // Reusing the object drops an uncommitted file first.
    discard();
    failed_ = false;
    target_ = native_path(path);
    // A file can replace neither nothing nor a folder, nor a pipe, device or socket (whose
    // reader would get a file instead).
    struct stat target;
    if (target_.empty() || target_.back() == '/')
        return fail(reason, ENOENT);
    if (::stat(target_.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
        return fail(reason, EISDIR);
    if (::stat(target_.c_str(), &target) == 0 && !S_ISREG(target.st_mode))
        return fail(reason, EINVAL);
    int fd = -1;
    for (int attempt = 0; attempt < kMaxNameAttempts && fd < 0; ++attempt) {
        temporary_ = temporary_name(target_, attempt);
        // O_EXCL refuses a name that already exists, and only that error leads to another attempt.
        fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(reason, errno);
    }
    if (fd < 0)
        return fail(reason, EEXIST);

    // A file that is replaced keeps its permissions.
    struct stat existing;
    if (::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);

    stream_ = ::fdopen(fd, "wb");
    if (stream_ == nullptr) {
        // Saved first, since close and unlink may change errno.
        const int error = errno;
        ::close(fd);
        ::unlink(temporary_.c_str());
        return fail(reason, error);
    }
    return true;
}

bool AtomicFile::write(const std::string &bytes)
{
    if (stream_ == nullptr)
        return false;
    // A short write sets failed_ for good, so later successful writes cannot let commit pass.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size())
        failed_ = true;
    return !failed_;
}

bool AtomicFile::commit(std::string *reason)
{
    if (stream_ == nullptr)
        return fail(reason, EBADF);
    // fflush must precede fsync, which only sees bytes that have left the stream's buffer.
    bool ok = !failed_ && std::fflush(stream_) == 0 && std::ferror(stream_) == 0 && ::fsync(::fileno(stream_)) == 0;
    int error = ok ? 0 : errno;
    if (std::fclose(stream_) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // fclose ends the stream even when it fails; null keeps the destructor from closing it again.
    stream_ = nullptr;
    if (ok && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary_.c_str());
        return fail(reason, error);
    }
    return true;
}

void AtomicFile::discard()
{
    if (stream_ == nullptr)
        return;
    std::fclose(stream_);
    stream_ = nullptr;
    ::unlink(temporary_.c_str());
}

bool write_file_atomically(const std::string &path, const std::string &bytes, std::string *reason)
{
    AtomicFile file;
    if (!file.open(path, reason))
        return false;
    // The result can be ignored because commit checks failed_.
    file.write(bytes);
    return file.commit(reason);
}

} // namespace calcfiles
