// Distinct index pairs for the rotation search.

#include "model/random_pair.h"

#include <gtest/gtest.h>

namespace panotest {
namespace {

using namespace panocalib;

TEST(RandomPair, TwoEntriesComeBackInTheOrderOfTheFirstDraw)
{
    PairGenerator generator(12345);
    PairDistribution distribution = pair_distribution();
    const std::vector<std::uint64_t> list = {7, 9};
    for (int i = 0; i < 50; ++i) {
        // The probe copies predict the next draw without advancing the real generator and
        // distribution.
        PairGenerator probe = generator;
        PairDistribution probe_distribution = distribution;
        // The first draw modulo 2 gives the first position, and with two entries the second can
        // only be the other one: position 1 gives 9, then 7.
        const std::uint64_t first = static_cast<std::uint64_t>(probe_distribution(probe)) % 2;
        const auto pair = draw_random_pair(generator, distribution, list);
        ASSERT_TRUE(pair);
        EXPECT_EQ(pair->first, list[first]);
        EXPECT_EQ(pair->second, list[1 - first]);
    }
}

TEST(RandomPair, PositionsDifferButRepeatedValuesMayMatch)
{
    PairGenerator generator(1);
    PairDistribution distribution = pair_distribution();
    // The value 4 stands at positions 0 and 1. Of the six ordered pairs of different positions,
    // two give equal values, so 200 draws should meet one.
    const std::vector<std::uint64_t> list = {4, 4, 5};
    bool equal_values = false;
    for (int i = 0; i < 200; ++i) {
        const auto pair = draw_random_pair(generator, distribution, list);
        ASSERT_TRUE(pair);
        equal_values |= pair->first == pair->second;
    }
    EXPECT_TRUE(equal_values);
}

TEST(RandomPair, EveryCallAdvancesTheGeneratorAtLeastTwice)
{
    PairGenerator generator(99);
    PairDistribution distribution = pair_distribution();
    std::vector<std::uint64_t> list(10);
    for (std::uint64_t i = 0; i < 10; ++i)
        list[i] = i;
    // The reference replays the draws by hand: one for i, then as many for j as it takes to differ
    // from i.
    PairGenerator reference(99);
    PairDistribution reference_distribution = pair_distribution();
    const std::uint64_t i = static_cast<std::uint64_t>(reference_distribution(reference)) % 10;
    std::uint64_t j = static_cast<std::uint64_t>(reference_distribution(reference)) % 10;
    while (j == i)
        j = static_cast<std::uint64_t>(reference_distribution(reference)) % 10;
    const auto pair = draw_random_pair(generator, distribution, list);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->first, i);
    EXPECT_EQ(pair->second, j);
    // Equal generator states show that both sides consumed the same amount of random output, with
    // no extra draw.
    EXPECT_EQ(generator, reference);
}

TEST(RandomPair, ListsOfFewerThanTwoEntriesAreRefused)
{
    PairGenerator generator(5);
    PairDistribution distribution = pair_distribution();
    EXPECT_FALSE(draw_random_pair(generator, distribution, {}));
    EXPECT_FALSE(draw_random_pair(generator, distribution, {3}));
    // The generator still equals a newly seeded one, so a refused list costs no draw.
    EXPECT_EQ(generator, PairGenerator(5));
}

} // namespace
} // namespace panotest
