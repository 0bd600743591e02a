#pragma once

#include "comm/CommInterface.h"
#include "comm/CommInterfaceManager.h"
#include "comm/CommRequest.h"
#include "util/TbxLogger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <utility>

namespace CommTest {

// "ZXTB" as the program passes it to Communicator::Initialize.
constexpr int TAG = 'Z' | ('X' << 8) | ('T' << 16) | ('B' << 24);

// Pumps the GUI thread's events until cond holds or ms have passed.
inline bool WaitFor(const std::function<bool()> &cond, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!cond()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Everything the application log queue held since the last call.
inline QStringList DrainLog(QList<OrbLogLevel> *levels = nullptr)
{
    QStringList lines;
    std::pair<QString, OrbLogLevel> entry;
    while (TbxLogger::getInstance()->GetLog(entry)) {
        lines.append(entry.first);
        if (levels)
            levels->append(entry.second);
    }
    return lines;
}

inline CommInterface *FindBackend(const QString &name)
{
    CommInterfaceManager *manager = CommInterfaceManager::GetInstance();
    for (unsigned i = 0; i < manager->GetInterfaceCount(); ++i) {
        if (manager->GetInterface(i)->GetName() == name)
            return manager->GetInterface(i);
    }
    return nullptr;
}

} // namespace CommTest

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
        return CommTest::WaitFor([this, count]() { return finished.load() >= count; }, ms);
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
