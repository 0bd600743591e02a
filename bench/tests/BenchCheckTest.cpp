#include "BenchCheck.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

// What the benchmarks' readers take from a peer's output: std::strtod, like sscanf and
// QByteArray::toDouble, reads "nan" and "inf" as numbers.
TEST(BenchCheck, PeerValuesThatAreNoFiniteNumberAreRefused)
{
    struct Case {
        const char *text;
        bool finite;
    };
    for (const Case &c : {Case{"12.5", true}, Case{"-0", true}, Case{"nan", false}, Case{"inf", false},
                          Case{"-inf", false}, Case{"1e999", false}}) {
        const double value = std::strtod(c.text, nullptr);
        EXPECT_EQ(PeerValueFinite(value, "a test value"), c.finite) << c.text;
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

} // namespace
