#pragma once

// A candidate correspondence of two fixture cells seen by two cameras.

#include <array>
#include <cstdint>

namespace panocalib {

// A quad of the lower-numbered camera of a pair and the quad of the higher-numbered one,
// corner c of lower_rows pairing with corner c of higher_rows (rows of the cameras' sphere
// points).
struct QuadMatch {
    std::array<std::int32_t, 4> lower_rows{};
    std::array<std::int32_t, 4> higher_rows{};
};
static_assert(sizeof(QuadMatch) == 32, "a quad match is eight int32 rows");

} // namespace panocalib
