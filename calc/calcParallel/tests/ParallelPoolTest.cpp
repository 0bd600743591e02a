// The pool of the calculation libraries: every item once, exceptions, several threads at work,
// a range's limit on its threads, the shared pool's loops inside loops, and the CPU mask.

#include "tb_parallel.h"

#include "OneProcessorMask.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

/* Holds every chunk until a second thread has entered one: true when two threads ran chunks at
 * the same time (within the deadline). */
class TwoAtOnce
{
public:
    void Enter()
    {
        std::unique_lock<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
        arrived.notify_all();
        arrived.wait_for(lock, std::chrono::seconds(10), [&] { return threads.size() >= 2; });
    }
    bool Met()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return threads.size() >= 2;
    }

private:
    std::mutex mutex;
    std::condition_variable arrived;
    std::set<std::thread::id> threads;
};

TEST(ParallelPool, EveryItemOnceForAnyThreadAndChunkCount)
{
    struct Case {
        int threads;
        int items;
        int chunk;
    };
    // Ranges of many chunks are claimed in batches: each call is still one chunk, from a multiple
    // of the chunk size.
    const Case cases[] = {{1, 100, 7}, {4, 1, 1}, {4, 1000, 1}, {16, 1000, 13}, {3, 10, 100}, {8, 0, 4},
                          {4, 200003, 3}, {3, 100000, 1}};
    for (const Case &c : cases) {
        tb_parallel::Pool pool(c.threads);
        for (int round = 0; round < 3; ++round) {
            std::vector<std::atomic<int>> seen(static_cast<size_t>(c.items));
            pool.Run(c.items, c.chunk, [&](int32_t begin, int32_t end) {
                EXPECT_LE(end - begin, c.chunk);
                EXPECT_EQ(begin % c.chunk, 0);
                for (int32_t i = begin; i < end; ++i)
                    seen[static_cast<size_t>(i)]++;
            });
            for (int i = 0; i < c.items; ++i)
                ASSERT_EQ(seen[static_cast<size_t>(i)].load(), 1) << c.threads << " threads, item " << i;
        }
    }
}

TEST(ParallelPool, AChunksExceptionReachesTheCaller)
{
    tb_parallel::Pool pool(4);
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.Run(64, 1,
                          [&](int32_t begin, int32_t) {
                              ran++;
                              if (begin == 40)
                                  throw std::runtime_error("chunk");
                          }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 64);
    // The pool stays usable.
    std::atomic<int> again{0};
    pool.Run(10, 2, [&](int32_t begin, int32_t end) { again += end - begin; });
    EXPECT_EQ(again.load(), 10);
}

TEST(ParallelPool, RunsChunksOnSeveralThreadsAtOnce)
{
    tb_parallel::Pool pool(4);
    ASSERT_GE(pool.Threads(), 2);
    TwoAtOnce meeting;
    pool.Run(8, 1, [&](int32_t, int32_t) { meeting.Enter(); });
    EXPECT_TRUE(meeting.Met());
}

TEST(ParallelPool, ARangeRunsOnNoMoreThreadsThanItIsGiven)
{
    tb_parallel::Pool pool(8);
    ASSERT_GE(pool.Threads(), 3);
    for (int32_t limit : {1, 2, 3}) {
        std::mutex mutex;
        std::set<std::thread::id> threads;
        TwoAtOnce meeting;
        pool.Run(64, 1, [&](int32_t, int32_t) {
            if (limit > 1)
                meeting.Enter();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
        }, limit);
        EXPECT_LE(threads.size(), static_cast<size_t>(limit)) << limit;
        if (limit == 1)
            EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
        else
            EXPECT_TRUE(meeting.Met()) << limit;
    }
}

TEST(ParallelPool, TheSharedPoolRunsOnSeveralThreadsAndLoopsInsideRunAlone)
{
    if (tb_parallel::SharedThreads() < 2)
        GTEST_SKIP() << "one processor: the shared pool has no worker";
    TwoAtOnce meeting;
    std::vector<std::atomic<int>> seen(64 * 16);
    tb_parallel::ParallelFor(64, 1, [&](int32_t begin, int32_t end) {
        meeting.Enter();
        for (int32_t outer = begin; outer < end; ++outer) {
            // The pool is busy with the outer loop: the inner one runs here, in order.
            std::vector<int32_t> order;
            tb_parallel::ParallelFor(16, 3, [&](int32_t first, int32_t last) {
                for (int32_t inner = first; inner < last; ++inner) {
                    order.push_back(inner);
                    seen[static_cast<size_t>(outer * 16 + inner)]++;
                }
            });
            for (int32_t inner = 0; inner < 16; ++inner)
                EXPECT_EQ(order[static_cast<size_t>(inner)], inner);
        }
    });
    EXPECT_TRUE(meeting.Met());
    for (size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i].load(), 1) << "item " << i;
}

/* In a process of its own: the mask narrowed to one of its processors before the shared pool
 * is made; exits 0 when the default and the shared pool take that one processor only. */
void CheckUnderOneProcessor()
{
    if (!KeepOneProcessor())
        _exit(2);
    std::atomic<int> ran{0};
    tb_parallel::ParallelFor(64, 1, [&](int32_t begin, int32_t end) { ran += end - begin; });
    const bool one_thread = tb_parallel::UsableProcessors() == 1 && tb_parallel::DefaultThreads() == 1 &&
                            tb_parallel::SharedThreads() == 1 && ran == 64;
    _exit(one_thread ? 0 : 1);
}

TEST(ParallelPool, UnderAOneProcessorMaskTheDefaultAndTheSharedPoolTakeOneThread)
{
    EXPECT_GE(tb_parallel::UsableProcessors(), 1);
    EXPECT_LE(tb_parallel::DefaultThreads(), tb_parallel::UsableProcessors());
    // A fresh process: the shared pool of this one may already be made.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CheckUnderOneProcessor(), ::testing::ExitedWithCode(0), "");
}

} // namespace
