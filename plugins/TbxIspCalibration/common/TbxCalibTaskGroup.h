#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>

// Tasks of one owner on Qt's global thread pool, counted so that the owner can wait,
// with a deadline, until none of them runs any more (before it is destroyed or the
// plug-in is unloaded).
class TbxCalibTaskGroup
{
public:
    // Longest wait of the destructor for running tasks.
    static constexpr int DestroyWaitMs = 30000;

    explicit TbxCalibTaskGroup(const QString &owner);
    // Waits up to DestroyWaitMs for running tasks; logs an error when they outlast it.
    ~TbxCalibTaskGroup();
    TbxCalibTaskGroup(const TbxCalibTaskGroup &) = delete;
    TbxCalibTaskGroup &operator=(const TbxCalibTaskGroup &) = delete;

    // Runs task on the global thread pool and returns at once.
    void Start(std::function<void()> task);
    // True once no task runs; false when ms pass first.
    bool WaitIdle(int ms);
    int Running() const;

private:
    void Finished();

    QString m_owner;
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_running = 0;
};
