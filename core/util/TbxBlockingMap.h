#pragma once

#include "TbxCoreExport.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

namespace tbx_blocking_map {

// The processors the process may run on (its CPU mask); Qt's pool counts the machine's.
TBXCORE_EXPORT int UsableProcessors();

// take(k) for every k below count, on the calling thread and on as many threads of the global
// pool as it lends at once, no more threads than the process has processors. Each thread takes the next index until none is left; the call returns
// when every index is done, without waiting for pool threads that start after that (they find no
// index and end without touching take). The first exception thrown is thrown again here.
inline void Run(std::size_t count, const std::function<void(std::size_t)> &take)
{
    struct Shared {
        std::size_t count = 0;
        const std::function<void(std::size_t)> *take = nullptr; // read only for an index below count
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        std::condition_variable finished;
        std::size_t done = 0;
        std::exception_ptr error;
    };
    const auto shared = std::make_shared<Shared>();
    shared->count = count;
    shared->take = &take;
    const auto takeIndices = [](Shared &s) {
        std::size_t taken = 0;
        std::exception_ptr error;
        for (std::size_t k = s.next.fetch_add(1); k < s.count; k = s.next.fetch_add(1), ++taken) {
            try {
                (*s.take)(k);
            } catch (...) {
                if (!error)
                    error = std::current_exception();
            }
        }
        if (taken == 0)
            return;
        const std::lock_guard<std::mutex> lock(s.mutex);
        if (error && !s.error)
            s.error = error;
        s.done += taken;
        if (s.done == s.count)
            s.finished.notify_all();
    };
    QThreadPool *pool = QThreadPool::globalInstance();
    const std::size_t helpers = std::min({count > 0 ? count - 1 : 0, std::size_t(std::max(0, pool->maxThreadCount())),
                                          std::size_t(std::max(0, UsableProcessors() - 1))});
    for (std::size_t i = 0; i < helpers; ++i) {
        if (!pool->tryStart([shared, takeIndices] { takeIndices(*shared); }))
            break;
    }
    takeIndices(*shared);
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->finished.wait(lock, [&] { return shared->done == shared->count; });
    if (shared->error)
        std::rethrow_exception(shared->error);
}

} // namespace tbx_blocking_map

// Runs work on every element of items on the global pool and the calling thread, and returns when
// all are done; the first exception thrown is thrown again here.
template <typename Container, typename Work>
void TbxBlockingMap(Container &items, Work work)
{
    const auto first = std::begin(items);
    tbx_blocking_map::Run(std::size(items), [&](std::size_t i) { work(first[i]); });
}
