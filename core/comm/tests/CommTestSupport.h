#pragma once

#include "EmulatorLink.h"
#include "TestLog.h"
#include "TestWait.h"

#include "comm/CommInterface.h"
#include "comm/CommInterfaceManager.h"
#include "comm/CommRequest.h"

#include <QObject>

#include <atomic>
#include <functional>

// Counts the notifications of one request. The slot runs in the thread that
// notifies (the communicator's worker, or the unit between frames), so the
// counts are atomic; the owner's reaction between frames runs there too.
class RequestWatcher : public QObject
{
    Q_OBJECT

public:
    explicit RequestWatcher(CommRequest *request)
        : m_request(request)
    {
        connect(request, SIGNAL(requestStateChanged()), this, SLOT(OnRequestStateChanged()), Qt::DirectConnection);
    }

    std::atomic<int> finished{0};     // notifications with the request back at idle
    std::atomic<int> intermediate{0}; // notifications while it still runs
    std::function<void(CommRequest *)> onIntermediate;

    bool WaitFinished(int count = 1, int ms = 10000)
    {
        return WaitUntil([this, count]() { return finished.load() >= count; }, ms);
    }

private slots:
    void OnRequestStateChanged()
    {
        if (m_request->GetState() == CommRequest::STATE_IDLE) {
            ++finished;
            return;
        }
        ++intermediate;
        if (onIntermediate)
            onIntermediate(m_request);
    }

private:
    CommRequest *m_request = nullptr;
};
