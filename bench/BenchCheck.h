#pragma once

// The result check of a benchmark run by hand: ours and the peer's output of the same input.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <system_error>

// Prints "check <what>: <measure> <d> (allowed <a>): agree|DISAGREE" and returns whether the
// difference is within what is allowed (a NaN difference is not).
inline bool BenchCheck(const char *what, double difference, double allowed, const char *measure = "largest difference")
{
    const bool same = difference <= allowed;
    std::printf("check %s: %s %g (allowed %g): %s\n", what, measure, difference, allowed, same ? "agree" : "DISAGREE");
    std::fflush(stdout);
    return same;
}

// A number read from a peer's printed output: text readers take "nan" and "inf" as numbers, and
// NaN passes every range check. False, with a line naming what was read, unless value is finite.
inline bool PeerValueFinite(double value, const char *what)
{
    if (std::isfinite(value))
        return true;
    std::printf("check %s: the peer gave %g, which is no finite number\n", what, value);
    std::fflush(stdout);
    return false;
}

// count numbers separated by white space from a line a peer printed, the last one followed by
// unit when one is given, and nothing else but white space. False, with a line naming what was
// read and the text, when the line holds anything else or a number that is not finite.
inline bool PeerNumbers(const char *text, const char *what, double *values, int count, const char *unit = nullptr)
{
    const auto refuse = [&](const char *why) {
        std::printf("check %s: the peer gave \"%s\", %s\n", what, text != nullptr ? text : "", why);
        std::fflush(stdout);
        return false;
    };
    if (text == nullptr)
        return refuse("no line");
    const char *p = text;
    const char *const last = text + std::strlen(text);
    for (int i = 0; i < count; ++i) {
        while (std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        // from_chars, unlike strtod, reads the same whatever locale the program has set.
        double value = 0;
        const auto read = std::from_chars(p, last, value);
        if (read.ec == std::errc::result_out_of_range)
            return refuse("which is no finite number");
        if (read.ec != std::errc())
            return refuse("which is not the numbers expected");
        if (!PeerValueFinite(value, what))
            return false;
        values[i] = value;
        p = read.ptr;
    }
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (unit != nullptr) {
        const std::size_t length = std::strlen(unit);
        if (std::strncmp(p, unit, length) != 0)
            return refuse("which lacks its unit");
        p += length;
        while (std::isspace(static_cast<unsigned char>(*p)))
            ++p;
    }
    return *p == '\0' || refuse("with more after the numbers expected");
}

inline bool PeerNumber(const char *text, const char *what, double &value, const char *unit = nullptr)
{
    return PeerNumbers(text, what, &value, 1, unit);
}

// The largest absolute difference of two sequences of count values.
template <typename A, typename B>
double LargestDifference(const A *a, const B *b, size_t count)
{
    double largest = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double d = std::fabs(double(a[i]) - double(b[i]));
        largest = std::isnan(d) ? d : std::max(largest, d);
        if (std::isnan(largest))
            break;
    }
    return largest;
}

// The mean absolute difference of two sequences of count values.
template <typename A, typename B>
double MeanDifference(const A *a, const B *b, size_t count)
{
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += std::fabs(double(a[i]) - double(b[i]));
    return count == 0 ? 0.0 : sum / double(count);
}
