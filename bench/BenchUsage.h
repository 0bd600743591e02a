#pragma once

// The usage line of a benchmark run by hand.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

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

// The count an option takes (its next argument): a whole number from lo to hi and nothing else.
// False, with a line on stderr naming the option, otherwise.
inline bool BenchCountArgument(const char *option, const char *text, int lo, int hi, int &value)
{
    int read = 0;
    const char *end = text != nullptr ? text + std::strlen(text) : nullptr;
    const auto parsed = text != nullptr ? std::from_chars(text, end, read) : std::from_chars_result{};
    if (text == nullptr || parsed.ec != std::errc() || parsed.ptr != end || read < lo || read > hi) {
        std::fprintf(stderr, "%s wants a whole number from %d to %d, not \"%s\"\n", option, lo, hi, text != nullptr ? text : "");
        return false;
    }
    value = read;
    return true;
}

// The number an option takes: a finite number from lo to hi and nothing else ("nan" and "inf"
// included, which pass no range test of their own). False, with a line on stderr, otherwise.
inline bool BenchNumberArgument(const char *option, const char *text, double lo, double hi, double &value)
{
    double read = 0;
    const char *end = text != nullptr ? text + std::strlen(text) : nullptr;
    const auto parsed = text != nullptr ? std::from_chars(text, end, read) : std::from_chars_result{};
    if (text == nullptr || parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(read) || read < lo || read > hi) {
        std::fprintf(stderr, "%s wants a number from %g to %g, not \"%s\"\n", option, lo, hi, text != nullptr ? text : "");
        return false;
    }
    value = read;
    return true;
}
