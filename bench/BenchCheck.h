#pragma once

// The result check of a benchmark run by hand: ours and the peer's output of the same input.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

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
