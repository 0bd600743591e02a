#pragma once

// A disk that fills up, for the tests of writers: the size limit of the files this process
// writes, for the object's lifetime. Writes beyond it fail with EFBIG instead of raising
// SIGXFSZ. Captured console output goes to a file as well, so keep the limit above it.

#include <csignal>

#include <sys/resource.h>

namespace calcfiles::test_support {

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

} // namespace calcfiles::test_support
