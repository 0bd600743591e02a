#pragma once

// A benchmark's own program run again in a fresh process: a side measured there pays its own
// first-use costs (thread pools, fresh pages) and its peak memory is its own.

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct BenchChild {
    bool ok = false;      // ran and exited with 0
    std::string output;   // its standard output
    double peakMiB = 0.0; // its peak resident size
};

// Runs /proc/self/exe with `args` (args[0] the program's name) and waits for it.
inline BenchChild RunBenchChild(const std::vector<std::string> &args)
{
    BenchChild child;
    int fds[2];
    if (args.empty() || pipe(fds) != 0)
        return child;
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(fds[1]);
    char buffer[512];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof(buffer))) > 0;)
        child.output.append(buffer, size_t(got));
    close(fds[0]);
    int status = 0;
    struct rusage usage {};
    child.ok = pid > 0 && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    child.peakMiB = usage.ru_maxrss / 1024.0; // KiB on Linux
    return child;
}
