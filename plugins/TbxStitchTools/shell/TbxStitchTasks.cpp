/*
 * Runs work on a private thread pool and keeps the futures under a mutex until they are finished
 * or a wait takes them over. Run drops the finished ones before it adds a new one, so the list
 * does not grow with the number of runs.
 */
#include "shell/TbxStitchTasks.h"

#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

TbxStitchTasks *TbxStitchTasks::GetInstance()
{
    static TbxStitchTasks instance;
    return &instance;
}

TbxStitchTasks::TbxStitchTasks() = default;

TbxStitchTasks::~TbxStitchTasks() { WaitForAll(); }

QFuture<void> TbxStitchTasks::Run(std::function<void()> work)
{
    QMutexLocker lock(&m_mutex);
    m_futures.erase(std::remove_if(m_futures.begin(), m_futures.end(),
                                   [](const QFuture<void> &future) { return future.isFinished(); }),
                    m_futures.end());
    m_futures.push_back(QtConcurrent::run(&m_pool, std::move(work)));
    return m_futures.back();
}

void TbxStitchTasks::WaitForAll()
{
    std::vector<QFuture<void>> futures;
    {
        QMutexLocker lock(&m_mutex);
        // The list is taken out under the lock and waited for outside it, so a call of Run or
        // IsRunning from another thread meanwhile is not blocked.
        futures.swap(m_futures);
    }
    for (QFuture<void> &future : futures)
        future.waitForFinished();
    // The future ends before the pool thread has left the runnable; the pool tells when it has.
    m_pool.waitForDone();
}

bool TbxStitchTasks::IsRunning()
{
    QMutexLocker lock(&m_mutex);
    return std::any_of(m_futures.begin(), m_futures.end(),
                       [](const QFuture<void> &future) { return !future.isFinished(); });
}
