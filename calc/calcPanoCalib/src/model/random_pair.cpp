/*
 * Draws two different positions of a list, so a value listed twice can fill both halves.
 */
#include "model/random_pair.h"

namespace panocalib {

std::optional<std::pair<std::uint64_t, std::uint64_t>>
draw_random_pair(PairGenerator &generator, PairDistribution &distribution, const std::vector<std::uint64_t> &list)
{
    const std::uint64_t n = list.size();
    // With a single entry the redraw below would never end.
    if (n < 2)
        return std::nullopt;
    const auto draw = [&] { return static_cast<std::uint64_t>(distribution(generator)) % n; };
    const std::uint64_t i = draw();
    std::uint64_t j = draw();
    while (j == i)
        j = draw();
    return std::make_pair(list[i], list[j]);
}

} // namespace panocalib
