#include "CommTaskPool.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

// A QThread, so that sockets created on it find an event dispatcher.
class PoolThread : public QThread
{
public:
    explicit PoolThread(std::function<void()> body)
        : m_body(std::move(body))
    {
    }

protected:
    void run() override { m_body(); }

private:
    std::function<void()> m_body;
};

} // namespace

CommTaskPool::CommTaskPool(int maxThreads)
    : m_maxThreads(maxThreads > 0 ? maxThreads : 1)
{
}

CommTaskPool::~CommTaskPool() { Shutdown(5000); }

void CommTaskPool::SetMaxThreads(int maxThreads)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_maxThreads = maxThreads > 0 ? maxThreads : 1;
}

void CommTaskPool::Start(std::function<void()> task)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stop)
        return;
    m_tasks.push_back(std::move(task));
    if (m_idle < int(m_tasks.size()) && int(m_threads.size()) < m_maxThreads) {
        auto *thread = new PoolThread([this]() { Work(); });
        m_threads.push_back(thread);
        thread->start();
    }
    m_wake.notify_one();
}

void CommTaskPool::Work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_wake.wait(lock, [this]() { return m_stop || !m_tasks.empty(); });
        --m_idle;
        if (m_tasks.empty())
            return; // stopping
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}

bool CommTaskPool::Shutdown(int waitMs)
{
    std::vector<QThread *> threads;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    QDeadlineTimer deadline(waitMs);
    std::vector<QThread *> running;
    for (QThread *thread : threads) {
        if (thread->wait(deadline))
            delete thread;
        else
            running.push_back(thread); // still running a task: left alone rather than destroyed
    }
    // Kept, so that a later shutdown still finds them running.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_threads.insert(m_threads.end(), running.begin(), running.end());
    return running.empty();
}
