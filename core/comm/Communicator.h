#pragma once

#include "TbxCoreExport.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class CommCompletionReceiver;
class CommInterface;
class CommRequest;
class CommTaskPool;
class CommUnit;

// The process-wide owner of the link to the board: the selected back-end, the
// queue of requests and the worker that runs each request as a unit.
class TBXCORE_EXPORT Communicator : public QObject
{
    Q_OBJECT

public:
    enum State : qint32 {
        STATE_CLOSED = 0,
        STATE_OPENING = 1,
        STATE_CONNECTED = 2,
        STATE_CLOSING = 3,
    };

    // The loaded table's side of every request: its device code name and SDK version (in each
    // request header) and its device platform. Empty while no table is open.
    struct BoardIdentity {
        QString codeName;
        QString sdkVersion;
        qint32 platform = 0;
    };

    Communicator();
    ~Communicator() override;

    static Communicator *GetInstance();

    bool Initialize(int tag);
    int GetMagic() const;
    State GetState() const;
    void SetState(State state, bool reportError);
    // True when connected; otherwise shows "The communicator is not ready.".
    bool CheckRunningAndWarn();

    bool SetInterface(CommInterface *backend, unsigned index);
    unsigned GetCurInterfaceIdx() const;
    unsigned GetAsyncProcLimit() const;
    void SetAsyncProcLimit(unsigned limit);
    int GetChannel() const;
    void SetChannel(int channel);
    QString GetLaseErrorMessage() const;
    QString GetConnectionText() const;

    // Set by the table manager when a table opens or closes; the units made afterwards carry it.
    void SetBoardIdentity(const BoardIdentity &identity);
    BoardIdentity GetBoardIdentity() const;

    bool IsReadFinished() const;
    // Waits until no request is queued or running, at most timeoutMs; false (with a log line)
    // when they did not finish in time.
    bool WaitIdle(int timeoutMs);
    // True while a unit runs on the serial back-end; AddRequest refuses requests meanwhile.
    bool IsSerialBusy() const;
    // True while the selected back-end is the serial port.
    bool IsSerialLink() const;
    bool ProcessCommUnitFinish(CommRequest *request) const;
    void NotifyCommBusyStatus(bool busy);
    void serialBeginCheck(int &value);
    void SendSerialFinishCmd(bool finish);

    // Open and close return at once; the outcome arrives as StateChanged.
    bool Open(const QString &parameter, unsigned number);
    bool Close();
    // The board cannot be reached: the link closes as soon as no request is queued or running.
    void CloseWhenIdle();
    // Queues an idle request while connected; never blocks.
    bool AddRequest(CommRequest *request);

    // Who is handed the completed requests that carry the proxy flag; null for none (they then
    // report through requestStateChanged). The register proxy sets itself while it exists.
    static void SetCompletionReceiver(CommCompletionReceiver *receiver);

    static void OpenImplParam(QString &connectionText);
    static void CloseImpl();
    static void ExecuteImpl();

    static Communicator instance;

signals:
    void StateChanged(bool reportError);
    void CommBusyStatusChange(bool isbusy);
    void TimeoutDisconnection();

private:
    Q_DISABLE_COPY(Communicator)

    void SetLastError(const QString &text);
    CommTaskPool *Pool();
    static void EndPoolThreads();
    void StartWorker();
    void StopWorker();
    void Sweep();
    void StartUnits();
    bool IsSerialBackend() const;

    // Constant-initialised, so that static objects of other units may set it whatever the
    // order in which the library's static objects are built.
    static std::atomic<CommCompletionReceiver *> s_receiver;
    std::atomic<int> m_tag{0};
    std::atomic<int> m_state{STATE_CLOSED};
    std::atomic<unsigned> m_asyncLimit{10};
    std::atomic<CommInterface *> m_interface{nullptr};
    mutable std::mutex m_queueMutex; // waiting queue and processing list
    mutable std::mutex m_textMutex;  // last error and connection text
    QString m_lastError;
    std::atomic<int> m_channel{0};
    QString m_connectionText;
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_closeWhenIdle{false};
    std::atomic<unsigned> m_interfaceIndex{0};
    QList<CommRequest *> m_waiting;
    QList<CommUnit *> m_processing;
    BoardIdentity m_identity; // under m_queueMutex

    // The worker runs on a thread of its own; the open and close tasks and the
    // units run on the communicator's own pool, never on the global one.
    std::mutex m_workerMutex;
    std::condition_variable m_workerWake;
    std::thread m_worker;
    std::atomic<bool> m_workerQuit{false};
    std::atomic<bool> m_workerDone{false};
    std::atomic<CommTaskPool *> m_pool{nullptr};
    std::mutex m_poolMutex;
};
