#include "util/TbxBlockingMap.h"

#include "OneProcessorMask.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QThreadPool>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <numeric>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Sets the global pool's thread limit for a test and puts it back after.
class BlockingMap : public testing::Test
{
protected:
    void TearDown() override { QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount()); }
};

std::vector<int> Numbers(int count)
{
    std::vector<int> items(static_cast<size_t>(count));
    std::iota(items.begin(), items.end(), 0);
    return items;
}

TEST_F(BlockingMap, EveryElementOnceInPlaceAtAnyThreadLimit)
{
    for (int threads : {1, 2, 4, 15}) {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
        for (int count : {0, 1, 3, 1000}) {
            std::vector<int> items = Numbers(count);
            std::vector<std::atomic<int>> visits(static_cast<size_t>(count));
            TbxBlockingMap(items, [&](int &k) {
                visits[static_cast<size_t>(k)].fetch_add(1);
                k = 2 * k + 1;
            });
            for (int k = 0; k < count; ++k) {
                EXPECT_EQ(visits[static_cast<size_t>(k)].load(), 1) << threads << " threads, element " << k;
                EXPECT_EQ(items[static_cast<size_t>(k)], 2 * k + 1);
            }
        }
    }
}

TEST_F(BlockingMap, AnElementsExceptionIsThrownAfterEveryOtherElementIsDone)
{
    QThreadPool::globalInstance()->setMaxThreadCount(4);
    std::vector<int> items = Numbers(200);
    std::atomic<int> done{0};
    EXPECT_THROW(TbxBlockingMap(items,
                                [&](int k) {
                                    if (k == 17)
                                        throw std::runtime_error("element 17");
                                    done.fetch_add(1);
                                }),
                 std::runtime_error);
    EXPECT_EQ(done.load(), 199);
}

// Calls from pool threads while the pool is full, and calls in quick succession whose pool threads
// may start after the call has returned: each still maps every element once.
TEST_F(BlockingMap, NestedAndBackToBackCallsMapEveryElement)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(2);
    std::atomic<int> nested{0};
    for (int task = 0; task < 2; ++task) {
        pool->start([&nested] {
            std::vector<int> items = Numbers(100);
            TbxBlockingMap(items, [&nested](int) { nested.fetch_add(1); });
        });
    }
    pool->waitForDone();
    EXPECT_EQ(nested.load(), 200);

    pool->setMaxThreadCount(15);
    int mapped = 0;
    for (int call = 0; call < 2000; ++call) {
        std::vector<int> items = Numbers(2);
        std::atomic<int> visits{0};
        TbxBlockingMap(items, [&visits](int) { visits.fetch_add(1); });
        mapped += visits.load();
    }
    EXPECT_EQ(mapped, 4000);
}

/* In a process of its own: the mask narrowed to one of its processors; exits 0 when a map of many
 * elements runs on the calling thread alone, though Qt's pool would lend threads. */
void MapUnderOneProcessor()
{
    if (!KeepOneProcessor())
        _exit(2);
    QThreadPool::globalInstance()->setMaxThreadCount(8);
    std::vector<int> items = Numbers(64);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    TbxBlockingMap(items, [&](int &) {
        { // each element gives the processor away, so that lent threads would take some
            const std::lock_guard<std::mutex> lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    const bool alone = tbx_blocking_map::UsableProcessors() == 1 &&
                       threads == std::set<std::thread::id>{std::this_thread::get_id()};
    _exit(alone ? 0 : 1);
}

TEST_F(BlockingMap, UnderAOneProcessorMaskEveryElementRunsOnTheCaller)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(MapUnderOneProcessor(), ::testing::ExitedWithCode(0), "");
}

} // namespace
