#pragma once

// The best wall time of a few runs, for the benchmarks, which run by hand.

#include <algorithm>
#include <chrono>
#include <functional>

namespace gcactest {

inline double BestMilliseconds(const std::function<void()> &run, int repeats)
{
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace gcactest
