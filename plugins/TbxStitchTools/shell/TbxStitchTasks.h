#pragma once

#include <QFuture>
#include <QMutex>
#include <QThreadPool>

#include <functional>
#include <vector>

// The long operations of the stitching tool (calibration, mask conversion, ...) run here, on the
// tool's own thread pool, and the tool keeps their futures: before the plug-in deletes its window
// or is unloaded, WaitForAll waits until no task's code runs any more. One object per library.
class TbxStitchTasks
{
public:
    static TbxStitchTasks *GetInstance();

    // Starts work on a pool thread and returns at once, with the work's future.
    QFuture<void> Run(std::function<void()> work);
    // Waits for every started task, also for the pool thread to leave the task's code.
    void WaitForAll();
    // True while a started task has not finished.
    bool IsRunning();

private:
    TbxStitchTasks();
    ~TbxStitchTasks();

    QMutex m_mutex;
    std::vector<QFuture<void>> m_futures;
    QThreadPool m_pool;
};
