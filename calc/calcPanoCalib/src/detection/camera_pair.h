#pragma once

// Two camera numbers of a rig, the lower one first where a pair is ordered.

#include <cstdint>
#include <utility>
#include <vector>

namespace panocalib {

using CameraPair = std::pair<std::uint64_t, std::uint64_t>;
using CameraPairs = std::vector<CameraPair>;

} // namespace panocalib
