#pragma once

// A cell of the fixture pattern: four indices into a camera's feature list, corner 0 to
// corner 3 around the cell.

#include <array>
#include <cstddef>
#include <cstdint>

namespace panocalib {

struct FeatureQuad {
    std::array<std::int32_t, 4> corners{};

    std::int32_t &operator[](std::size_t c) { return corners[c]; }
    std::int32_t operator[](std::size_t c) const { return corners[c]; }

    friend bool operator==(const FeatureQuad &a, const FeatureQuad &b) { return a.corners == b.corners; }
    friend bool operator!=(const FeatureQuad &a, const FeatureQuad &b) { return !(a == b); }
};
static_assert(sizeof(FeatureQuad) == 16, "a quad is four int32 indices");

// c0 ^ (c1 * 128) ^ (c2 * 65536) ^ (c3 * 16777216) on unsigned 32 bits.
struct FeatureQuadHash {
    std::size_t operator()(const FeatureQuad &q) const
    {
        const auto u = [&](std::size_t c) { return static_cast<std::uint32_t>(q[c]); };
        return std::uint32_t(u(0) ^ (u(1) * 128u) ^ (u(2) * 65536u) ^ (u(3) * 16777216u));
    }
};

} // namespace panocalib
