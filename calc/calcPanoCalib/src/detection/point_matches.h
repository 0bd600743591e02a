#pragma once

// Point correspondences between two cameras A and B: entry k pairs row first[k] of A's
// points (or features) with row second[k] of B's.

#include <cstdint>
#include <vector>

namespace panocalib {

struct PointMatches {
    std::vector<std::int64_t> first;
    std::vector<std::int64_t> second;
};

} // namespace panocalib
