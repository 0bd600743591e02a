/*
 * Counts tasks handed to Qt's global pool: Start raises the count, the pool thread lowers it after
 * the task, and WaitIdle sleeps until it is zero or the time runs out.
 */
#include "common/TbxCalibTaskGroup.h"

#include "util/TbxLogger.h"

#include <QThreadPool>

#include <chrono>
#include <utility>

TbxCalibTaskGroup::TbxCalibTaskGroup(const QString &owner)
    : m_owner(owner)
{
}

TbxCalibTaskGroup::~TbxCalibTaskGroup()
{
    if (!WaitIdle(DestroyWaitMs)) {
        TbxLogger::getInstance()->AddLog(
            ORB_LOG_ERROR, QStringLiteral("%1: background tasks still running after %2 ms.\n").arg(m_owner).arg(DestroyWaitMs));
    }
}

void TbxCalibTaskGroup::Start(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counted before the task is queued; otherwise a WaitIdle right after Start could see zero
        // and return too early.
        ++m_running;
    }
    QThreadPool::globalInstance()->start([this, task = std::move(task)]() {
        task();
        Finished();
    });
}

bool TbxCalibTaskGroup::WaitIdle(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_running == 0; });
}

int TbxCalibTaskGroup::Running() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

void TbxCalibTaskGroup::Finished()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Notifying under the lock keeps a waiting destructor from going on before notify_all has
    // returned.
    if (--m_running == 0)
        m_idle.notify_all();
}
