/*
 * Runs the link to the board as a state machine with a queue behind it. Open and Close move
 * m_state forward and leave the slow back-end call to a pool task, which settles the final state;
 * a successful open also makes sure the worker thread runs. AddRequest fills m_waiting, and the
 * worker's passes turn those requests into units in m_processing, run them on the pool, then
 * report and delete the finished ones. Both lists and the decision to close share m_queueMutex.
 * The static tasks act on the single static instance.
 */
#include "comm/Communicator.h"

#include "comm/CommInterface.h"
#include "util/TbxFiniteNumber.h"
#include "comm/CommRequest.h"
#include "comm/CommWakeup.h"
#include "CommUnit.h"
#include "comm/TbxProtocol.h"
#include "util/TbxLogger.h"
#include "util/TbxMessageBox.h"

#include "CommTaskPool.h"

#include <cstdint>
#include <QCoreApplication>
#include <QStringList>

#include <chrono>

namespace {

const QLatin1String SERIAL_PORT_NAME(TbxProtocol::BACKEND_SERIAL_PORT);
const QLatin1String NETWORK_NAME(TbxProtocol::BACKEND_NETWORK);

const char *const TEXT_NO_INTERFACE = "No interface set. Please choose an communication interface and then try again.";
const char *const TEXT_STILL_ACTIVE =
    "Communication is still active. Please shut down the current connection and then try again.";
const char *const TEXT_NOT_ACTIVE = "Communication is not active.";
const char *const TEXT_NOT_READY = "Communication is not ready. Please make the connection up and try again.";
const char *const TEXT_NOT_IDLE = "The request being added is not in IDLE state.";

// How long the destructor waits for the worker and the running tasks.
constexpr int SHUTDOWN_WAIT_MS = 5000;
// The longest the worker sleeps between two passes; a change of the queue or a unit's end wakes it at once.
constexpr std::chrono::milliseconds PASS_PERIOD(1);

} // namespace

std::atomic<CommCompletionReceiver *> Communicator::s_receiver{nullptr};
Communicator Communicator::instance;

Communicator::Communicator() = default;

// The worker ends first because it is what starts units and deletes them. If the pool is still
// busy after the wait, the pool and the remaining units stay allocated, since a running task may
// still be using them.
Communicator::~Communicator()
{
    StopWorker();
    CommTaskPool *pool = m_pool.load();
    // Without a pool no unit was ever started, which counts as idle.
    const bool idle = !pool || pool->Shutdown(SHUTDOWN_WAIT_MS);
    if (idle) {
        delete pool;
        m_pool.store(nullptr);
        // Requests belong to their creators: only the units are deleted.
        for (CommUnit *unit : qAsConst(m_processing))
            delete unit;
    }
    m_processing.clear();
    m_waiting.clear();
}

Communicator *Communicator::GetInstance() { return &instance; }

void Communicator::SetCompletionReceiver(CommCompletionReceiver *receiver)
{
    s_receiver.store(receiver);
}

bool Communicator::Initialize(int tag)
{
    m_tag.store(tag);
    return true;
}

int Communicator::GetMagic() const { return m_tag.load(); }

Communicator::State Communicator::GetState() const { return static_cast<State>(m_state.load()); }

// Besides the open and close tasks' results this carries the wake-ups: m_workerWake reaches a
// worker sleeping outside a connection, CommWakeup reaches passes of a live connection and callers
// of WaitIdle.
void Communicator::SetState(State state, bool reportError)
{
    m_state.store(state);
    {
        // Passing through the mutex closes a gap: a worker that has just tested its condition but
        // is not yet asleep would otherwise miss the notification and sleep out its full 100 ms.
        std::lock_guard<std::mutex> lock(m_workerMutex);
    }
    m_workerWake.notify_all();
    CommWakeup::Notify();
    emit StateChanged(reportError);
}

bool Communicator::CheckRunningAndWarn()
{
    if (GetState() == STATE_CONNECTED)
        return true;
    TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("The communicator is not ready."), QMessageBox::Ok);
    return false;
}

// Accepted only in the closed state, because the worker and the open and close tasks load
// m_interface afresh whenever they need it and expect the same back-end throughout a connection.
bool Communicator::SetInterface(CommInterface *backend, unsigned index)
{
    if (GetState() != STATE_CLOSED) {
        SetLastError(QLatin1String(TEXT_STILL_ACTIVE));
        return false;
    }
    m_interface.store(backend);
    m_interfaceIndex.store(index);
    return true;
}

unsigned Communicator::GetCurInterfaceIdx() const { return m_interfaceIndex.load(); }
unsigned Communicator::GetAsyncProcLimit() const { return m_asyncLimit.load(); }

void Communicator::SetAsyncProcLimit(unsigned limit)
{
    // Stored before the mutex is taken, so a pool being created at the same moment either reads
    // the new limit or is already visible below. A limit of 10 gives 12 threads and 5000 gives
    // 1026, while StartUnits compares with the uncapped number. With 0 it starts nothing and
    // requests stay queued.
    m_asyncLimit.store(limit);
    std::lock_guard<std::mutex> lock(m_poolMutex);
    if (CommTaskPool *pool = m_pool.load())
        pool->SetMaxThreads(int(qMin<unsigned>(limit, 1024u)) + 2);
}

int Communicator::GetChannel() const { return m_channel.load(); }
void Communicator::SetChannel(int channel) { m_channel.store(channel); }

QString Communicator::GetLaseErrorMessage() const
{
    std::lock_guard<std::mutex> lock(m_textMutex);
    return m_lastError;
}

QString Communicator::GetConnectionText() const
{
    std::lock_guard<std::mutex> lock(m_textMutex);
    return m_connectionText;
}

void Communicator::SetLastError(const QString &text)
{
    std::lock_guard<std::mutex> lock(m_textMutex);
    m_lastError = text;
}

// Both lists are read under one lock. StartUnits moves a request from one to the other under the
// same lock, so a request on its way cannot be overlooked.
bool Communicator::IsReadFinished() const
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_waiting.isEmpty() && m_processing.isEmpty();
}

void Communicator::SetBoardIdentity(const BoardIdentity &identity)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_identity = identity;
}

Communicator::BoardIdentity Communicator::GetBoardIdentity() const
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_identity;
}

bool Communicator::WaitIdle(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Taken before the lists are examined, so that a change made between that look and the
        // wait below counts as newer and is not slept through.
        const quint64 seen = CommWakeup::Generation();
        if (IsReadFinished())
            return true;
        // Tested after the lists, so an idle link gives true even with a timeout of 0.
        if (std::chrono::steady_clock::now() > deadline) {
            TbxLogger::getInstance()->AddLog(
                ORB_LOG_ERROR, QStringLiteral("The board link did not go idle within %1 ms.\n").arg(timeoutMs));
            return false;
        }
        CommWakeup::WaitAfter(seen, PASS_PERIOD);
    }
}

bool Communicator::IsSerialBusy() const
{
    return m_busy.load() && IsSerialBackend();
}

bool Communicator::IsSerialLink() const { return IsSerialBackend(); }

// Tells only that the request is no longer waiting: it is also true while its unit runs and for a
// request that was never queued.
bool Communicator::ProcessCommUnitFinish(CommRequest *request) const
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return !m_waiting.contains(request);
}

bool Communicator::IsSerialBackend() const
{
    CommInterface *backend = m_interface.load();
    return backend && backend->GetName() == SERIAL_PORT_NAME;
}

// Does nothing when the flag already has this value or the back-end is not serial, so StartUnits
// can call it after every unit. The flag changes before the signal, so a slot that queues a
// request at once already finds the line free.
void Communicator::NotifyCommBusyStatus(bool busy)
{
    if (busy == m_busy.load() || !IsSerialBackend())
        return;
    m_busy.store(busy);
    CommWakeup::Notify();
    emit CommBusyStatusChange(busy);
}

void Communicator::serialBeginCheck(int &value) { Q_UNUSED(value) }
void Communicator::SendSerialFinishCmd(bool finish) { Q_UNUSED(finish) }

// Creates the pool on first use, under the mutex so that concurrent callers share one. The pointer
// stays set after EndPoolThreads, so a late caller gets the ended pool and not a fresh one.
CommTaskPool *Communicator::Pool()
{
    std::lock_guard<std::mutex> lock(m_poolMutex);
    CommTaskPool *pool = m_pool.load();
    if (!pool) {
        pool = new CommTaskPool(int(qMin<unsigned>(m_asyncLimit.load(), 1024u)) + 2);
        m_pool.store(pool);
        qAddPostRoutine(&Communicator::EndPoolThreads);
    }
    return pool;
}

// The pool's threads have event dispatchers, which use the application object: they end
// before it does, at the start of its destruction. Later tasks are not started.
void Communicator::EndPoolThreads()
{
    CommTaskPool *pool = nullptr;
    {
        // Only the pointer is fetched under the mutex; the wait, which can last 5000 ms, happens
        // outside it so that callers of Pool() are not held up.
        std::lock_guard<std::mutex> lock(instance.m_poolMutex);
        pool = instance.m_pool.load();
    }
    if (pool)
        pool->Shutdown(SHUTDOWN_WAIT_MS);
}

// True means only that the attempt was queued. The slow part runs in OpenImplParam on a pool
// thread.
bool Communicator::Open(const QString &parameter, unsigned number)
{
    if (!m_interface.load()) {
        SetLastError(QLatin1String(TEXT_NO_INTERFACE));
        return false;
    }
    // The state moves to opening here, so that two opens can never both start.
    int expected = STATE_CLOSED;
    if (!m_state.compare_exchange_strong(expected, STATE_OPENING)) {
        SetLastError(QLatin1String(TEXT_STILL_ACTIVE));
        return false;
    }
    // A wish to close left over from an earlier connection must not end the new one.
    m_closeWhenIdle.store(false);
    emit StateChanged(false);
    const QString text = QStringLiteral("%1,%2").arg(parameter).arg(number);
    {
        std::lock_guard<std::mutex> lock(m_textMutex);
        m_connectionText = text;
    }
    // The task gets a copy of its own: no text data is shared with this thread.
    const QString taskText(text.constData(), text.size());
    Pool()->Start([taskText]() {
        QString connection = taskText;
        OpenImplParam(connection);
    });
    return true;
}

// Splits the text that Open joined: "ttyS0,3" gives the parameter "ttyS0" and the number 3. The
// parameter itself must not contain a comma, since the piece after the first comma is taken as the
// number.
void Communicator::OpenImplParam(QString &connectionText)
{
    Communicator &self = instance;
    const QStringList parts = connectionText.split(QLatin1Char(','), Qt::KeepEmptyParts);
    const QString parameter = parts.value(0);
    unsigned number = 0;
    if (parts.size() > 1 && !parts.at(1).isEmpty()) {
        quint32 read = 0;
        // A missing, empty or unreadable number becomes 0 and the open is still tried.
        number = TbxFiniteNumber::ReadUInt(parts.at(1), 0, UINT32_MAX, read) ? read : 0;
    }
    CommInterface *backend = self.m_interface.load();
    const int opened = backend ? backend->InitInterface(parameter, number) : 0;
    const QString connection = backend ? backend->GetConnectionString() : QString();
    if (opened <= 0) {
        self.SetState(STATE_CLOSED, false);
        TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR,
                                         QStringLiteral("Connected to [") + connection + QStringLiteral("] failed.")
                                             + (backend ? backend->GetErrorString() : QString())
                                             + QStringLiteral("\n"));
        return;
    }
    TbxLogger::getInstance()->AddLog(ORB_LOG_INFO, QStringLiteral("Connected to [") + connection
                                                       + QStringLiteral("] successfully.\n"));
    // The state comes first: a worker kept from an earlier connection wakes on it, and StartWorker
    // then has nothing to do. On the first open the new thread finds the connected state at its
    // first pass.
    self.SetState(STATE_CONNECTED, false);
    self.StartWorker();
}

// Refuses while anything is queued or running, and otherwise moves to closing and leaves the
// release to CloseImpl. Its callers include the worker itself, by way of CloseWhenIdle.
bool Communicator::Close()
{
    if (GetState() != STATE_CONNECTED) {
        SetLastError(QLatin1String(TEXT_NOT_ACTIVE));
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (!m_waiting.isEmpty() || !m_processing.isEmpty()) {
            // This takes m_textMutex while m_queueMutex is held. Code holding the text mutex must
            // therefore not ask for the queue mutex, or the two could deadlock.
            SetLastError(QStringLiteral("Processing list is not empty, please wait until all requests being "
                                        "processed.Remain %1 and %2")
                             .arg(m_waiting.size())
                             .arg(m_processing.size()));
            return false;
        }
        // Under the queue mutex, so that no request slips in behind the check.
        int expected = STATE_CONNECTED;
        // Two callers can both pass the first state test; the exchange lets one of them start the
        // closing task.
        if (!m_state.compare_exchange_strong(expected, STATE_CLOSING)) {
            SetLastError(QLatin1String(TEXT_NOT_ACTIVE));
            return false;
        }
    }
    // Emitted after the queue mutex is released, because a directly connected slot may call
    // IsReadFinished or AddRequest, which lock it again.
    emit StateChanged(false);
    Pool()->Start([]() { CloseImpl(); });
    return true;
}

void Communicator::CloseWhenIdle()
{
    // Only leaves a mark. The worker acts on it after a pass that finds both lists empty, and the
    // next Open clears it.
    m_closeWhenIdle.store(true);
}

void Communicator::CloseImpl()
{
    Communicator &self = instance;
    CommInterface *backend = self.m_interface.load();
    // A missing back-end or a release that returns 0 counts as failure: the link goes back to
    // connected, and StateChanged carries true.
    const bool closed = backend && backend->ReleaseInterface() != 0;
    if (closed) {
        // Read before the state says closed: from then on another open may change the back-end.
        const QString connection = backend->GetConnectionString();
        self.SetState(STATE_CLOSED, false);
        TbxLogger::getInstance()->AddLog(ORB_LOG_INFO, QStringLiteral("Close [") + connection
                                                           + QStringLiteral("] successfully.\n"));
    } else {
        // The worker stays through the closing state and serves the link again.
        self.SetState(STATE_CONNECTED, true);
    }
}

bool Communicator::AddRequest(CommRequest *request)
{
    if (GetState() != STATE_CONNECTED) {
        SetLastError(QLatin1String(TEXT_NOT_READY));
        return false;
    }
    if (!request || request->GetState() != CommRequest::STATE_IDLE) {
        SetLastError(QLatin1String(TEXT_NOT_IDLE));
        return false;
    }
    // This refusal goes to the log alone; the last error text keeps its earlier value.
    if (m_busy.load() && IsSerialBackend()) {
        TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, QStringLiteral("The communication is busy, please wait.\n"));
        return false;
    }
    std::lock_guard<std::mutex> lock(m_queueMutex);
    // Close may have moved the state to closing between the first test and the lock. Asking again
    // under the mutex keeps a request out of a link that is going down.
    if (GetState() != STATE_CONNECTED) {
        SetLastError(QLatin1String(TEXT_NOT_READY));
        return false;
    }
    // Repeated under the lock too: of two threads offering the same request, the second finds it
    // already queued.
    if (request->GetState() != CommRequest::STATE_IDLE) {
        SetLastError(QLatin1String(TEXT_NOT_IDLE));
        return false;
    }
    // A request starts uncancelled when it is queued; a cancel from now on is kept until it ends.
    request->SetCanceled(false);
    request->SetState(CommRequest::STATE_QUEUED);
    // The channel is fixed here, at queue time; a later SetChannel does not reach requests already
    // waiting.
    if (request->IsAutoChannel())
        request->SetChannel(m_channel.load());
    m_waiting.append(request);
    CommWakeup::Notify();
    return true;
}

void Communicator::StartWorker()
{
    std::lock_guard<std::mutex> lock(m_workerMutex);
    if (m_worker.joinable())
        return; // one worker serves every connection of the process
    // Both flags are reset before the thread exists, otherwise a new worker could read an old quit
    // mark and end at once.
    m_workerQuit.store(false);
    m_workerDone.store(false);
    m_worker = std::thread(&Communicator::ExecuteImpl);
}

void Communicator::StopWorker()
{
    std::unique_lock<std::mutex> lock(m_workerMutex);
    if (!m_worker.joinable())
        return;
    m_workerQuit.store(true);
    m_workerWake.notify_all();
    CommWakeup::Notify();
    // The wait releases m_workerMutex, which the worker needs in order to set m_workerDone.
    const bool done = m_workerWake.wait_for(lock, std::chrono::milliseconds(SHUTDOWN_WAIT_MS),
                                            [this]() { return m_workerDone.load(); });
    lock.unlock();
    if (done) {
        m_worker.join();
    } else {
        TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR,
                                         QStringLiteral("The communication worker did not stop in time.\n"));
        // A std::thread still joinable when destroyed terminates the process, so a worker that
        // overran the wait is let go.
        m_worker.detach();
    }
}

// The worker's loop. While connected or closing it makes passes at most about a millisecond apart
// when nothing holds it up; in the other states it sleeps on m_workerWake.
void Communicator::ExecuteImpl()
{
    Communicator &self = instance;
    while (!self.m_workerQuit.load()) {
        const quint64 seen = CommWakeup::Generation();
        const int state = self.m_state.load();
        if (state == STATE_CONNECTED || state == STATE_CLOSING) {
            self.Sweep();
            // Checked after Sweep, so the pass that removes the last unit can also close the link.
            if (state == STATE_CONNECTED && self.m_closeWhenIdle.load() && self.IsReadFinished()) {
                // Cleared before the attempt: one call of CloseWhenIdle leads to one try, even if
                // a request arrives meanwhile and Close refuses.
                self.m_closeWhenIdle.store(false);
                self.Close();
                continue;
            }
            if (state == STATE_CONNECTED)
                self.StartUnits();
            // A serial line takes one request at a time and refuses new ones while busy: the
            // worker keeps its full pause there, so that requests asked for together while the
            // line was busy are all queued before the next one starts.
            if (self.IsSerialBackend())
                std::this_thread::sleep_for(PASS_PERIOD);
            else
                CommWakeup::WaitAfter(seen, PASS_PERIOD);
            continue;
        }
        std::unique_lock<std::mutex> lock(self.m_workerMutex);
        self.m_workerWake.wait_for(lock, std::chrono::milliseconds(100), [&self]() {
            const int now = self.m_state.load();
            return self.m_workerQuit.load() || now == STATE_CONNECTED || now == STATE_CLOSING;
        });
    }
    {
        // Set under the mutex, so that StopWorker cannot test the flag and then fall asleep past
        // the notification.
        std::lock_guard<std::mutex> lock(self.m_workerMutex);
        self.m_workerDone.store(true);
    }
    self.m_workerWake.notify_all();
}

// Works on a copy of the list so that NotifyFinish runs without the queue mutex, which a receiver
// queueing its next request would need. The copied pointers stay valid because units are removed
// and deleted here, on the worker's own thread.
void Communicator::Sweep()
{
    QList<CommUnit *> units;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        units = m_processing;
    }
    for (CommUnit *unit : qAsConst(units)) {
        if (!unit->IsFinished())
            continue;
        // Reported before the unit leaves the list, so WaitIdle does not see an idle link until
        // the completion has been delivered.
        unit->GetRequest()->NotifyFinish(s_receiver.load());
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            m_processing.removeOne(unit);
        }
        delete unit;
        CommWakeup::Notify();
    }
}

// Starts waiting requests in the order they were queued. Network units overlap up to the limit; on
// other back-ends each unit must end before the next starts.
void Communicator::StartUnits()
{
    CommInterface *backend = m_interface.load();
    if (!backend)
        return;
    const QString name = backend->GetName();
    const bool serial = name == SERIAL_PORT_NAME;
    const bool network = name == NETWORK_NAME;
    for (;;) {
        CommUnit *unit = nullptr;
        CommRequest *request = nullptr;
        bool busyChanged = false;
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            // Finished units count until the next Sweep. With a limit of 10 and 25 requests
            // waiting on a serial line, one call runs 10 in turn and returns; the following passes
            // run 10 and 5.
            if (m_waiting.isEmpty() || unsigned(m_processing.size()) >= m_asyncLimit.load())
                return;
            if (serial && !m_busy.load()) {
                // Marked busy in the same locked step that takes the request, but announced after
                // the lock is released, since slots may call back into the queue.
                m_busy.store(true);
                busyChanged = true;
            }
            request = m_waiting.takeFirst();
            CommPacketBuilder::Identity identity;
            identity.tag = m_tag.load();
            // The identity is copied under the lock SetBoardIdentity uses, so the code name and
            // SDK version come from the same table.
            identity.codeName = m_identity.codeName;
            identity.sdkVersion = m_identity.sdkVersion;
            unit = new CommUnit(backend, request, identity);
            m_processing.append(unit);
        }
        if (busyChanged)
            emit CommBusyStatusChange(true);
        Pool()->Start([unit]() { unit->Run(); });
        if (!network) {
            // Bounded by the unit itself: each of its waits has a deadline.
            for (;;) {
                const quint64 seen = CommWakeup::Generation();
                // On quit the unit is left running and stays in m_processing, where the destructor
                // deals with it once the pool is idle.
                if (unit->IsFinished() || m_workerQuit.load())
                    break;
                CommWakeup::WaitAfter(seen, PASS_PERIOD);
            }
        }
        // Has no effect on a network link. On a serial one it frees the line, and the next round
        // marks it busy again.
        NotifyCommBusyStatus(false);
        if (m_workerQuit.load())
            return;
    }
}
