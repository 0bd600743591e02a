#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/* The one thread pool of the calculation libraries: chunks of a range of items on a set of
 * worker threads and the calling thread. */
namespace tb_parallel {

/* A set of worker threads that runs chunks of a range of items with the calling thread. Chunks
 * are handed out in any order; a result that is combined per item in item order does not
 * depend on the thread count. Idle workers sleep on a condition variable. One range at a time:
 * Run is called by one thread at a time. */
class Pool
{
public:
    /* threads counts the calling thread; 1 or less runs everything on the caller, more than
     * kMostThreads is kMostThreads. A worker that cannot be started leaves its share to the
     * others. */
    explicit Pool(int32_t threads);
    ~Pool();
    Pool(const Pool &) = delete;
    Pool &operator=(const Pool &) = delete;

    int32_t Threads() const { return static_cast<int32_t>(helpers.size()) + 1; }

    /* body(begin, end) over items 0..items-1 in chunks of chunk items, on at most threads
     * threads (the caller among them; the other workers sleep on); an exception of a chunk is
     * thrown here, once the chunks other threads are running have ended (on the caller alone,
     * at once: the chunks after it are not run). */
    void Run(int32_t items, int32_t chunk, const std::function<void(int32_t, int32_t)> &body,
             int32_t threads = kAllThreads);

    /* No limit on a range's threads but the pool's own. */
    static constexpr int32_t kAllThreads = INT32_MAX;
    /* The most threads a pool starts. */
    static constexpr int32_t kMostThreads = 256;
    /* A claim takes about the remaining chunks / (this x the threads), at least one chunk. */
    static constexpr int64_t kBatchesPerThread = 8;

private:
    void Serve();
    /* The next batch of whole chunks of the job's range, begin..end. */
    bool Claim(uint64_t job, int32_t *begin, int32_t *end);
    /* Runs the chunks of a claimed batch. */
    void Execute(int32_t begin, int32_t end, const std::function<void(int32_t, int32_t)> &work);

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    const std::function<void(int32_t, int32_t)> *body = nullptr;
    uint64_t job = 0;
    int32_t items = 0;
    int32_t chunk = 1;
    int32_t next = 0;
    int32_t finished = 0;
    int32_t seats = 0; // workers that may still join the current range
    bool stopping = false;
    std::exception_ptr failure;
    std::vector<std::thread> helpers;
};

/* The processors the process may run on: those of its CPU affinity mask (taskset, a container's
 * CPU set), at least 1. std::thread::hardware_concurrency() counts the machine's instead. */
int32_t UsableProcessors();

/* The thread count of parallel loops: the usable processors, at most 16. */
int32_t DefaultThreads();

/* The threads of the process's one pool (of this library). */
int32_t SharedThreads();

/* Pool::Run on the process's one pool, made at the first call with DefaultThreads(): a frame's
 * many short passes never start and join threads of their own. A caller that finds it busy (a
 * range on another thread, or a range inside a range) runs its chunks alone, in order. */
void ParallelFor(int32_t items, int32_t chunk, const std::function<void(int32_t, int32_t)> &body,
                 int32_t threads = Pool::kAllThreads);

} // namespace tb_parallel
