#pragma once

// Two distinct entries of a list, drawn for one hypothesis of the rotation search.

#include <cstdint>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace panocalib {

// The generator and distribution of a hypothesis worker: the minimal standard generator and
// draws over 0 .. 2^31 - 1.
using PairGenerator = std::minstd_rand0;
using PairDistribution = std::uniform_int_distribution<std::int64_t>;
inline PairDistribution pair_distribution() { return PairDistribution(0, 2147483647); }

// list[i] and list[j], i = draw mod n, j = draw mod n redrawn while j == i. Nothing for a list
// of fewer than two entries.
std::optional<std::pair<std::uint64_t, std::uint64_t>>
draw_random_pair(PairGenerator &generator, PairDistribution &distribution, const std::vector<std::uint64_t> &list);

} // namespace panocalib
