#pragma once

#include <QtConcurrent/QtConcurrentMap>

#ifdef __SANITIZE_THREAD__
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <iterator>
#include <thread>
#include <vector>
#endif

// Runs work on every element of items on the global pool and returns when all are done.
// QtConcurrent hands the elements and their end over through futexes the thread sanitizer cannot
// see: thread sanitizer builds run them on as many threads of their own, whose start and end it
// sees, each taking the next element (the counter orders nothing between the elements).
template <typename Container, typename Work>
void TbxBlockingMap(Container &items, Work work)
{
#ifdef __SANITIZE_THREAD__
    const std::size_t count = std::size(items);
    const auto first = std::begin(items);
    std::atomic<std::size_t> next{0};
    const auto takeElements = [&] {
        for (std::size_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed))
            work(first[i]);
    };
    const std::size_t threads = std::min(count, std::size_t(std::max(2, QThread::idealThreadCount())));
    std::vector<std::thread> helpers(threads > 1 ? threads - 1 : 0);
    for (std::thread &helper : helpers)
        helper = std::thread(takeElements);
    takeElements();
    for (std::thread &helper : helpers)
        helper.join();
#else
    QtConcurrent::blockingMap(items, work);
#endif
}
