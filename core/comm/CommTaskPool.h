#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class QThread;

// The communicator's own threads for its open and close tasks and its units,
// so that board traffic never waits for the global pool (internal).
class CommTaskPool
{
public:
    explicit CommTaskPool(int maxThreads);
    ~CommTaskPool();

    void SetMaxThreads(int maxThreads);
    void Start(std::function<void()> task);
    // Ends every thread; false when one did not end within waitMs (it is left running, and a
    // later call waits for it again). No task starts afterwards.
    bool Shutdown(int waitMs);

private:
    CommTaskPool(const CommTaskPool &) = delete;
    CommTaskPool &operator=(const CommTaskPool &) = delete;

    void Work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::vector<QThread *> m_threads;
    int m_idle = 0;
    int m_maxThreads = 1;
    bool m_stop = false;
};
