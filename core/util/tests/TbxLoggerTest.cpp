/*
 * Checks that TbxLogger hands entries out in the order they were added, first from one thread and
 * then with several producers against one consumer. Both tests use the shared instance from
 * getInstance, so each drains it first to get rid of entries left by earlier code. AddLog appends
 * and GetLog takes the oldest entry, returning false when there is none.
 */
#include "util/TbxLogger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace {

// Ends at the first moment the queue is empty, so it suits a time when no other thread is logging.
void drain(TbxLogger *logger)
{
    std::pair<QString, OrbLogLevel> entry;
    while (logger->GetLog(entry)) {
    }
}

TEST(TbxLogger, EmptyQueueLeavesEntryUnchanged)
{
    TbxLogger *logger = TbxLogger::getInstance();
    drain(logger);
    // The entry starts with recognisable content, so that a GetLog on the empty queue that
    // overwrote it would be noticed.
    std::pair<QString, OrbLogLevel> entry(QStringLiteral("kept"), ORB_LOG_WARNING);
    EXPECT_FALSE(logger->GetLog(entry));
    EXPECT_EQ(entry.first, QStringLiteral("kept"));
    EXPECT_EQ(entry.second, ORB_LOG_WARNING);

    logger->AddLog(ORB_LOG_ERROR, QStringLiteral("first"));
    logger->AddLog(ORB_LOG_INFO, QStringLiteral("second"));
    ASSERT_TRUE(logger->GetLog(entry));
    EXPECT_EQ(entry.first, QStringLiteral("first"));
    EXPECT_EQ(entry.second, ORB_LOG_ERROR);
    ASSERT_TRUE(logger->GetLog(entry));
    EXPECT_EQ(entry.first, QStringLiteral("second"));
    EXPECT_EQ(entry.second, ORB_LOG_INFO);
    EXPECT_FALSE(logger->GetLog(entry));
}

// Producers append while the consumer drains: every entry comes out exactly
// once and the entries of one thread keep their order.
TEST(TbxLogger, ConcurrentProducersKeepEveryEntryInThreadOrder)
{
    TbxLogger *logger = TbxLogger::getInstance();
    drain(logger);
    const int threads = 4;
    const int perThread = 5000;
    // Set to the full count before a thread starts, so the consumer loop cannot see 0 early. Each
    // producer lowers it after its last AddLog.
    std::atomic<int> running(threads);
    std::vector<std::thread> producers;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop goes on changing it. running is shared by
        // reference and outlives the threads, which are joined below.
        producers.emplace_back([=, &running]() {
            for (int i = 0; i < perThread; ++i)
                logger->AddLog(static_cast<OrbLogLevel>(i % 4), QStringLiteral("%1:%2").arg(t).arg(i));
            --running;
        });
    }

    std::map<int, int> nextIndex;
    int received = 0;
    // The text carries thread and index and the level repeats the index: "2:4999" has to arrive
    // with level 4999 % 4 = 3. A lost, repeated or swapped entry breaks the expected index of its
    // thread.
    auto take = [&](const std::pair<QString, OrbLogLevel> &entry) {
        const QStringList parts = entry.first.split(QLatin1Char(':'));
        ASSERT_EQ(parts.size(), 2);
        const int t = parts[0].toInt();
        const int i = parts[1].toInt();
        EXPECT_EQ(i, nextIndex[t]) << "thread " << t;
        EXPECT_EQ(entry.second, static_cast<OrbLogLevel>(i % 4));
        nextIndex[t] = i + 1;
        ++received;
    };
    std::pair<QString, OrbLogLevel> entry;
    while (running > 0) {
        if (logger->GetLog(entry))
            take(entry);
    }
    for (std::thread &producer : producers)
        producer.join();
    // Entries may still be queued when the counter reaches 0, so the rest is taken after the join.
    while (logger->GetLog(entry))
        take(entry);

    EXPECT_EQ(received, threads * perThread);
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(nextIndex[t], perThread);
}

} // namespace
