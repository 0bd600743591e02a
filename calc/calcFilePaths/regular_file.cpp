/*
 * Checks, reads or opens a file only when it is a regular file within a byte bound. The three
 * public functions all go through open_checked, which tests the path, opens it and tests the
 * opened descriptor again. They then close the descriptor, read it to its end or wrap it in a
 * stream. Every refusal is built by refuse, whose text names the path as the caller wrote it, not
 * its native form.
 */
#include "regular_file.h"

#include "file_paths.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calcfiles {

namespace {

constexpr std::size_t kChunk = 1 << 16;

// Stores the text only when the caller gave a reason, and hands the status back so that a refusal
// is a single return statement.
FileCheck refuse(FileCheck status, std::string *reason, const std::string &text)
{
    if (reason)
        *reason = text;
    return status;
}

std::string cannot_open(const std::string &path, int error)
{
    return "cannot open " + path + ": " + std::strerror(error);
}

std::string too_large(const std::string &path, std::uint64_t max_bytes)
{
    return path + " is larger than " + std::to_string(max_bytes) + " bytes";
}

// The kind is judged before the size, since st_size tells a content length only for a regular
// file. A file of exactly max_bytes passes.
FileCheck refuse_kind(const struct stat &info, const std::string &path, std::uint64_t max_bytes,
                      std::string *reason)
{
    if (!S_ISREG(info.st_mode))
        return refuse(FileCheck::NotRegular, reason, path + " is not a regular file");
    if (static_cast<std::uint64_t>(info.st_size) > max_bytes)
        return refuse(FileCheck::TooLarge, reason, too_large(path, max_bytes));
    return FileCheck::Ok;
}

// The descriptor of the regular file at path, opened without waiting (a pipe's open would
// wait for a writer), or -1 with the refusal. Nothing that is no regular file is opened at
// all when the name says so already; the opened descriptor is checked again.
int open_checked(const std::string &path, std::uint64_t max_bytes, FileCheck &status, std::string *reason)
{
    const std::string native = native_path(path);
    struct stat info;
    // An empty path never reaches stat, so errno would hold an unrelated value; ENOENT is given in
    // its place.
    if (native.empty() || ::stat(native.c_str(), &info) != 0) {
        status = refuse(FileCheck::CannotOpen, reason, cannot_open(path, native.empty() ? ENOENT : errno));
        return -1;
    }
    // Refusing by name first matters because merely opening a device can have effects.
    if ((status = refuse_kind(info, path, max_bytes, reason)) != FileCheck::Ok)
        return -1;
    // The path may have come to name something else since stat: O_NONBLOCK keeps a pipe from
    // blocking here and O_NOCTTY keeps a terminal from becoming the controlling one. O_CLOEXEC
    // keeps the descriptor out of programs started by exec.
    const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        status = refuse(FileCheck::CannotOpen, reason, cannot_open(path, errno));
        return -1;
    }
    // fstat asks about the file actually opened, whatever the path names by now.
    if (::fstat(fd, &info) != 0) {
        status = refuse(FileCheck::CannotOpen, reason, cannot_open(path, errno));
        ::close(fd);
        return -1;
    }
    if ((status = refuse_kind(info, path, max_bytes, reason)) != FileCheck::Ok) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Waiting mode is restored above, and the caller now owns the descriptor and must close it.
    return fd;
}

// Reads fd to its end into bytes, refusing a file that grew beyond max_bytes meanwhile.
FileCheck read_all(int fd, const std::string &path, std::uint64_t max_bytes, std::string &bytes, std::string *reason)
{
    char chunk[kChunk];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // A signal that interrupts the read before any data came is no failure; the read is
        // repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return refuse(FileCheck::ReadFailed, reason, "cannot read " + path + ": " + std::strerror(errno));
        if (got == 0)
            return FileCheck::Ok;
        // bytes starts empty and never exceeds max_bytes, so the subtraction cannot wrap, while a
        // sum could overflow under kAnySize. With a bound of 10 and 8 bytes held, a read of 4 is
        // refused because 4 > 2.
        if (static_cast<std::uint64_t>(got) > max_bytes - bytes.size())
            return refuse(FileCheck::TooLarge, reason, too_large(path, max_bytes));
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

} // namespace

// The file is really opened, so a missing read permission is found too. The answer holds for this
// moment only, as the caller opens the path again.
FileCheck check_regular_file(const std::string &path, std::uint64_t max_bytes, std::string *reason)
{
    FileCheck status = FileCheck::Ok;
    const int fd = open_checked(path, max_bytes, status, reason);
    if (fd >= 0)
        ::close(fd);
    return status;
}

FileCheck read_regular_file(const std::string &path, std::uint64_t max_bytes, std::string &bytes, std::string *reason)
{
    FileCheck status = FileCheck::Ok;
    const int fd = open_checked(path, max_bytes, status, reason);
    if (fd < 0)
        return status;
    // Filled apart from bytes, which is swapped in only after a full success, so a failed read
    // leaves the caller's content alone.
    std::string content;
    try {
        struct stat info;
        // The size only saves regrowth; read_all still goes on to the real end of the file. An
        // allocation that fails here or there is caught below, so that the descriptor still gets
        // closed.
        if (::fstat(fd, &info) == 0)
            content.reserve(static_cast<std::size_t>(info.st_size));
        status = read_all(fd, path, max_bytes, content, reason);
    } catch (const std::bad_alloc &) {
        status = refuse(FileCheck::ReadFailed, reason, "not enough memory to read " + path);
    }
    ::close(fd);
    if (status == FileCheck::Ok)
        bytes.swap(content);
    return status;
}

FileCheck open_regular_file(const std::string &path, std::uint64_t max_bytes, std::FILE *&file, std::string *reason)
{
    file = nullptr;
    FileCheck status = FileCheck::Ok;
    const int fd = open_checked(path, max_bytes, status, reason);
    if (fd < 0)
        return status;
    // On success the stream owns the descriptor, and closing the stream closes both. On failure it
    // is still ours to close.
    file = ::fdopen(fd, "rb");
    if (file)
        return FileCheck::Ok;
    ::close(fd);
    return refuse(FileCheck::CannotOpen, reason, cannot_open(path, errno));
}

} // namespace calcfiles
