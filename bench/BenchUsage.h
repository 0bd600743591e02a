#pragma once

// The usage line of a benchmark run by hand.

#include <cstdio>
#include <cstring>

// Prints "usage: <program> <usage>" and returns true when an argument is --help or -h.
inline bool BenchUsageAsked(int argc, char **argv, const char *usage)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: %s %s\n", argv[0], usage);
            return true;
        }
    return false;
}
