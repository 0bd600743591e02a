#include "TbxRegisterRun.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "util/TbxLogger.h"

#include <QElapsedTimer>

#include <chrono>
#include <memory>
#include <thread>
#include <utility>

namespace TbxBusEdit {

void TbxRegisterRun::Start(std::size_t count, bool oneByOne, Issue issue)
{
    m_issue = std::move(issue);
    m_count = count;
    m_next = 0;
    m_accepted = 0;
    m_completed = 0;
    m_oneByOne = oneByOne;
    m_issuing = true;
    IssueNext();
}

void TbxRegisterRun::IssueNext()
{
    while (m_issuing && m_next < m_count) {
        if (!m_issue(m_next)) {
            m_issuing = false;
            break;
        }
        ++m_next;
        ++m_accepted;
        if (m_oneByOne)
            return;
    }
    m_issuing = false;
}

void TbxRegisterRun::OnCompleted()
{
    if (m_completed < m_accepted)
        ++m_completed;
    if (m_oneByOne && m_issuing && m_completed == m_accepted)
        IssueNext();
}

void TbxRegisterRun::Abandon() { m_issuing = false; }

void TbxRegisterRun::Reset()
{
    m_issuing = false;
    m_issue = Issue();
    m_count = m_next = m_accepted = m_completed = 0;
}

bool TbxRegisterRun::IsRunning() const { return m_issuing || m_completed < m_accepted; }

bool WaitRequestsIdle(const std::function<bool()> &busy, int limitMs, const char *what)
{
    QElapsedTimer clock;
    clock.start();
    while (busy()) {
        if (clock.elapsed() > limitMs) {
            TbxLogger::getInstance()->AddLog(
                ORB_LOG_ERROR, QStringLiteral("%1: board requests did not finish in time; their registers are kept.\n")
                                   .arg(QLatin1String(what)));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

QMetaObject::Connection ConnectCompletion(CommRequest *request, QObject *receiver,
                                          const std::function<void(CommRequest *)> &done)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(request, &OrbCommRequest::requestStateChanged, receiver, [connection, request, done]() {
        QObject::disconnect(*connection);
        done(request);
    });
    return *connection;
}

bool IsSerialLink() { return Communicator::GetInstance()->IsSerialLink(); }

} // namespace TbxBusEdit
