#include "OrbCommManager.h"

#include "OrbCommInterface.h"
#include "OrbCommRequest.h"
#include "OrbFrameworkDefs.h"
#include "OrbLogger.h"
#include "OrbLoggingManager.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {
OrbCommManager g_commManager;
}

OrbCommManager::OrbCommManager()
{
    qRegisterMetaType<OrbCommManager::State>("OrbCommManager::State");
    qRegisterMetaType<OrbCommInterface *>("OrbCommInterface*");
}

// Neither the interfaces nor the requests are owned.
OrbCommManager::~OrbCommManager()
{
    // Waited for outside the lock: a receiver of a worker's signal may still start or stop.
    QList<QFuture<void>> running;
    {
        QMutexLocker lock(&workersLock);
        running.swap(workers);
    }
    for (QFuture<void> &worker : running)
        worker.waitForFinished();
}

OrbCommManager *OrbCommManager::getInstance()
{
    return &g_commManager;
}

void OrbCommManager::SetState(State newState)
{
    const State oldState = static_cast<State>(state.fetchAndStoreOrdered(newState));
    if (oldState != newState)
        emit CommStateChanged(oldState, newState);
}

int OrbCommManager::GetCurrentChip() const
{
    return currentChipType;
}

void OrbCommManager::SetCurrentChipType(int chip)
{
    currentChipType = chip;
}

void OrbCommManager::SetCurrentIntferface(int index)
{
    if (index < 0 || index >= interfaces.size())
        return;
    currentInterface.storeRelease(interfaces.at(index));
}

void OrbCommManager::RegisterInterface(OrbCommInterface *commInterface)
{
    if (!commInterface)
        return;
    for (const OrbCommInterface *entry : qAsConst(interfaces)) {
        if (entry == commInterface || entry->name == commInterface->name)
            return;
    }
    if (!commInterface->CanRegister())
        return;
    interfaces.append(commInterface);
    emit InterfaceRegistered(commInterface, interfaces.size() == 1);
}

void OrbCommManager::Start()
{
    OrbCommInterface *current = currentInterface.loadAcquire();
    if (!current)
        return;
    // The start is claimed by moving the state to 1 at once, so that a second
    // Start before the worker runs is ignored; the signal comes from the worker.
    if (!state.testAndSetOrdered(STATE_STOPPED, STATE_STARTING))
        return;
    if (!current->Prepare()) {
        state.storeRelease(STATE_STOPPED);
        return;
    }
    RunWorker(&OrbCommManager::StartImpl);
}

void OrbCommManager::StartImpl()
{
    emit CommStateChanged(STATE_STOPPED, STATE_STARTING);
    OrbCommInterface *current = currentInterface.loadAcquire();
    if (current && current->Open()) {
        SetState(STATE_RUNNING);
    } else {
        // Forgotten before the state signal, so that a receiver of state 0
        // already finds no current interface.
        currentInterface.storeRelease(nullptr);
        SetState(STATE_STOPPED);
    }
}

void OrbCommManager::Stop()
{
    if (!currentInterface.loadAcquire())
        return;
    // Claimed like a start: a second Stop before the worker runs is ignored.
    if (!state.testAndSetOrdered(STATE_RUNNING, STATE_STOPPING))
        return;
    RunWorker(&OrbCommManager::StopImpl);
}

void OrbCommManager::RunWorker(void (OrbCommManager::*job)())
{
    QMutexLocker lock(&workersLock);
    const auto finished = [](const QFuture<void> &worker) { return worker.isFinished(); };
    workers.erase(std::remove_if(workers.begin(), workers.end(), finished), workers.end());
    workers.append(QtConcurrent::run(this, job));
}

void OrbCommManager::StopImpl()
{
    emit CommStateChanged(STATE_RUNNING, STATE_STOPPING);
    if (OrbCommInterface *current = currentInterface.loadAcquire())
        current->Close();
    SetState(STATE_STOPPED);
}

bool OrbCommManager::IsReady() const
{
    return currentInterface.loadAcquire() && state.loadAcquire() == STATE_RUNNING;
}

void OrbCommManager::LogNotReady() const
{
    OrbLoggingManager::getInstance()->GetLogger(ORB_LOGGER_COMMUNICATION)->PushLog(
        ORB_LOG_ERROR, QStringLiteral("Communication is not ready."));
}

void OrbCommManager::ProcessRequest(OrbCommRequest *request, bool log) const
{
    if (IsReady()) {
        if (OrbCommInterface *current = currentInterface.loadAcquire(); current && request) {
            request->SetState(OrbCommRequest::STATE_QUEUED);
            current->Execute(request);
        }
    } else if (log) {
        LogNotReady();
    }
}

void OrbCommManager::ProcessRequests(QList<OrbCommRequest *> *requests, bool log) const
{
    if (IsReady()) {
        OrbCommInterface *current = currentInterface.loadAcquire();
        if (!current || !requests)
            return;
        for (OrbCommRequest *request : qAsConst(*requests)) {
            if (!request)
                continue;
            request->SetState(OrbCommRequest::STATE_QUEUED);
            current->Execute(request);
        }
    } else if (log) {
        LogNotReady();
    }
}
