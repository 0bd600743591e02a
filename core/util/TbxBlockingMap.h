#pragma once

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

// Runs work on every element of items on the global pool and returns when all are done.
// QtConcurrent hands the elements and their end over through futexes the thread sanitizer cannot
// see: thread sanitizer builds run them on the calling thread.
template <typename Container, typename Work>
void TbxBlockingMap(Container &items, Work work)
{
#ifdef __SANITIZE_THREAD__
    std::for_each(items.begin(), items.end(), work);
#else
    QtConcurrent::blockingMap(items, work);
#endif
}
