#include "BenchCheck.h"
#include "BenchUsage.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

// What the benchmarks' readers take from a peer's printed lines: strtod, like sscanf and
// QByteArray::toDouble, reads "nan" and "inf" as numbers; the readers refuse them, and read the
// same under a locale whose decimal point is a comma.
TEST(BenchCheck, PeerLinesGiveOnlyFiniteNumbersInTheirExpectedForm)
{
    struct Case {
        const char *text;
        int count;
        const char *unit;
        bool read;
        double first;
    };
    for (const Case &c : {Case{"12.5", 1, nullptr, true, 12.5}, Case{" -0\n", 1, nullptr, true, 0.0},
                          Case{"0.25 7e-3\n", 2, nullptr, true, 0.25}, Case{" 3.5 ms\n", 1, "ms", true, 3.5},
                          Case{"nan", 1, nullptr, false, 0}, Case{"inf", 1, nullptr, false, 0},
                          Case{"-inf ms", 1, "ms", false, 0}, Case{"1e999", 1, nullptr, false, 0},
                          Case{"0.5 nan", 2, nullptr, false, 0}, Case{"", 1, nullptr, false, 0},
                          Case{"time", 1, nullptr, false, 0}, Case{"12x", 1, nullptr, false, 0},
                          Case{"1 2 3", 2, nullptr, false, 0}, Case{"1", 2, nullptr, false, 0},
                          Case{"3.5 s", 1, "ms", false, 0}, Case{"3.5", 1, "ms", false, 0}}) {
        double values[2] = {-1, -1};
        EXPECT_EQ(PeerNumbers(c.text, "a test value", values, c.count, c.unit), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(values[0], c.first) << c.text;
        }
    }
    double value = -1;
    EXPECT_FALSE(PeerNumber(nullptr, "a test value", value));
    const std::string was = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr) {
        EXPECT_TRUE(PeerNumber("0.25", "a test value", value));
        EXPECT_EQ(value, 0.25);
        EXPECT_FALSE(PeerNumber("0,25", "a test value", value));
    }
    std::setlocale(LC_NUMERIC, was.c_str());
    EXPECT_TRUE(PeerValueFinite(12.5, "a test value"));
    EXPECT_FALSE(PeerValueFinite(std::numeric_limits<double>::quiet_NaN(), "a test value"));
}

// Counts given on a benchmark's command line.
TEST(BenchCheck, CountArgumentsAreWholeNumbersInTheirRange)
{
    struct Case {
        const char *text;
        bool read;
        int value;
    };
    for (const Case &c : {Case{"7", true, 7}, Case{"1", true, 1}, Case{"1000", true, 1000}, Case{"0", false, 0},
                          Case{"1001", false, 0}, Case{"-3", false, 0}, Case{"nan", false, 0}, Case{"inf", false, 0},
                          Case{"12x", false, 0}, Case{"", false, 0}, Case{" 7", false, 0}, Case{"7.5", false, 0},
                          Case{"99999999999", false, 0}}) {
        int value = -1;
        EXPECT_EQ(BenchCountArgument("--runs", c.text, 1, 1000, value), c.read) << c.text;
        EXPECT_EQ(value, c.read ? c.value : -1) << c.text;
    }
}

TEST(BenchCheck, ANotANumberDifferenceNeverAgrees)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> ours = {1.0, 2.0, 3.0};
    const std::vector<double> peer = {1.0, nan, 3.0};
    const double largest = LargestDifference(ours.data(), peer.data(), ours.size());
    EXPECT_TRUE(std::isnan(largest));
    EXPECT_FALSE(BenchCheck("a NaN from the peer", largest, 1e9));
    EXPECT_TRUE(BenchCheck("equal values", LargestDifference(ours.data(), ours.data(), ours.size()), 0));
}

// Numbers given on a benchmark's command line (seconds of a cap, say).
TEST(BenchCheck, NumberArgumentsAreFiniteNumbersInTheirRange)
{
    struct Case {
        const char *text;
        bool read;
        double value;
    };
    for (const Case &c : {Case{"120", true, 120}, Case{"2.5", true, 2.5}, Case{"1", true, 1}, Case{"0.5", false, 0},
                          Case{"nan", false, 0}, Case{"inf", false, 0}, Case{"-inf", false, 0}, Case{"1e999", false, 0},
                          Case{"12s", false, 0}, Case{"", false, 0}, Case{"1e5", false, 0}}) {
        double value = -1;
        EXPECT_EQ(BenchNumberArgument("--cap", c.text, 1.0, 86400.0, value), c.read) << c.text;
        EXPECT_EQ(value, c.read ? c.value : -1) << c.text;
    }
}

} // namespace
