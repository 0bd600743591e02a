#include "tb_parallel.h"

#include <sched.h>

#include <algorithm>

namespace tb_parallel {

namespace {

void RunAlone(int32_t items, int32_t chunk, const std::function<void(int32_t, int32_t)> &body)
{
    const int32_t step = std::max<int32_t>(1, chunk);
    for (int32_t begin = 0; begin < items; begin += std::min(step, items - begin))
        body(begin, std::min(items, begin + step));
}

Pool &Shared()
{
    static Pool shared(DefaultThreads());
    return shared;
}

} // namespace

Pool::Pool(int32_t threads)
{
    /* More workers than kMostThreads only wait: a count beyond it is taken as it. */
    const int32_t wanted = std::min(threads, kMostThreads);
    for (int32_t t = 1; t < wanted; ++t) {
        try {
            helpers.emplace_back([this] { Serve(); });
        } catch (...) {
            break; // fewer helpers: the caller takes their share
        }
    }
}

Pool::~Pool()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread &helper : helpers)
        helper.join();
}

bool Pool::Claim(uint64_t forJob, int32_t *begin, int32_t *end)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (job != forJob || next >= items)
        return false;
    // Chunks are claimed a batch at a time, so that the lock is taken once a batch rather than once
    // a chunk (a range of 2^31 items in chunks of 64 spent its time on the lock); the batches
    // shrink as the range ends, which keeps the threads' shares even.
    const int64_t remaining = int64_t(items) - next;
    const int64_t chunks = (remaining + chunk - 1) / chunk;
    const int64_t batch = std::max<int64_t>(1, chunks / (kBatchesPerThread * int64_t(Threads())));
    *begin = next;
    *end = static_cast<int32_t>(next + std::min(remaining, batch * chunk));
    next = *end;
    return true;
}

void Pool::Execute(int32_t begin, int32_t end, const std::function<void(int32_t, int32_t)> &work)
{
    std::exception_ptr caught;
    try {
        for (int32_t at = begin; at < end; at = static_cast<int32_t>(std::min<int64_t>(end, int64_t(at) + chunk)))
            work(at, static_cast<int32_t>(std::min<int64_t>(end, int64_t(at) + chunk)));
    } catch (...) {
        caught = std::current_exception(); // the chunks after it in the batch are not run
    }
    bool all = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (caught && !failure)
            failure = caught;
        finished += end - begin;
        all = finished == items;
    }
    if (all)
        done.notify_all();
}

void Pool::Serve()
{
    uint64_t seen = 0;
    for (;;) {
        const std::function<void(int32_t, int32_t)> *current = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return stopping || job != seen; });
            if (stopping)
                return;
            seen = job;
            if (seats <= 0)
                continue; // the range has the threads it may have: sleep until the next one
            --seats;
            current = body;
        }
        int32_t begin = 0;
        int32_t end = 0;
        // A job's body stays valid until every claimed chunk of it is finished.
        while (Claim(seen, &begin, &end))
            Execute(begin, end, *current);
    }
}

void Pool::Run(int32_t count, int32_t size, const std::function<void(int32_t, int32_t)> &work, int32_t threads)
{
    if (count <= 0)
        return;
    if (helpers.empty() || threads <= 1) {
        RunAlone(count, size, work);
        return;
    }
    uint64_t current = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        body = &work;
        items = count;
        chunk = std::max<int32_t>(1, size);
        next = 0;
        finished = 0;
        seats = static_cast<int32_t>(std::min<size_t>(helpers.size(), static_cast<size_t>(threads - 1)));
        failure = nullptr;
        current = ++job;
    }
    wake.notify_all();
    int32_t begin = 0;
    int32_t end = 0;
    while (Claim(current, &begin, &end))
        Execute(begin, end, work);
    std::exception_ptr caught;
    {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [&] { return finished == items; });
        body = nullptr;
        std::swap(caught, failure);
    }
    if (caught)
        std::rethrow_exception(caught);
}

int32_t UsableProcessors()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof(mask), &mask) == 0 && CPU_COUNT(&mask) > 0)
        return CPU_COUNT(&mask);
    // A mask wider than cpu_set_t (over 1024 processors) or none at all: the machine's count.
    return static_cast<int32_t>(std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(INT32_MAX)));
}

int32_t DefaultThreads()
{
    return std::min<int32_t>(UsableProcessors(), 16);
}

int32_t SharedThreads()
{
    return Shared().Threads();
}

void ParallelFor(int32_t items, int32_t chunk, const std::function<void(int32_t, int32_t)> &body, int32_t threads)
{
    if (items > std::max<int32_t>(1, chunk) && threads > 1) {
        static std::mutex inUse;
        std::unique_lock<std::mutex> lock(inUse, std::try_to_lock);
        if (lock.owns_lock()) {
            Shared().Run(items, chunk, body, threads);
            return;
        }
    }
    RunAlone(items, chunk, body);
}

} // namespace tb_parallel
