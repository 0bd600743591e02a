#include "gcac_internal.h"

namespace gcac {

void ParallelRows(int32_t rows, const std::function<void(int32_t)> &body)
{
    const auto each = [&](int32_t begin, int32_t end) {
        for (int32_t r = begin; r < end; ++r)
            body(r);
    };
    if (rows < 64) {
        each(0, rows);
        return;
    }
    // A frame's preparation and correction are many short passes: they share the process's
    // one pool. A caller that finds it busy (a frame on another thread) runs its rows alone.
    tb_parallel::ParallelFor(rows, std::max<int32_t>(1, rows / (tb_parallel::SharedThreads() * 8)), each);
}

} // namespace gcac
