#pragma once

// Runs a function for every image row on a few threads; rows are taken in turn, so the
// result of a row must not depend on which thread computes it.

#include "tb_parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace rigrender {

// The requested thread count, or the usable processor count (at most 8) for 0.
inline int rowThreadCount(int requested)
{
    if (requested > 0)
        return requested;
    return std::min(tb_parallel::UsableProcessors(), 8);
}

template <typename RowFunction>
void forEachRow(int rows, int threads, RowFunction work)
{
    std::atomic<int> next{0};
    auto worker = [&]() {
        for (int row = next++; row < rows; row = next++)
            work(row);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < std::min(threads, rows); ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread &thread : pool)
        thread.join();
}

} // namespace rigrender
