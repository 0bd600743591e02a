#pragma once

#include <cstddef>

// Replaces the global operator new and delete of the test executable that links it and
// records what goes through them: the largest single request and the most bytes alive at
// once since the last Reset. Memory taken with malloc directly (Qt's containers) is not seen.
namespace AllocationTracker {

void Reset();
std::size_t LargestRequest();
std::size_t PeakLiveBytes();

} // namespace AllocationTracker
