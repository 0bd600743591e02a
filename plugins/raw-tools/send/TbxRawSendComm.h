#pragma once

#include "comm/CommRetiredRequests.h"

#include <QFuture>
#include <QString>
#include <QObject>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class CommRequest;

namespace RawTools {

class TbxRawFileInst;

// Streams the chosen frames of the checked records of the job list to the board as one
// multi-frame send (command 132): a header packet with one descriptor per pipe, then one packet
// per frame, the pipes taking turns in ascending order. A second request (command 147) flushes
// the board's RAW input. One object for the plug-in library's life, living in the GUI thread;
// each packet is prepared on the global thread pool while the worker sends the one before.
class TbxRawSendComm : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 kMaxPipes = 8;
    static constexpr quint32 kDescriptorSize = 152;
    static constexpr quint32 kAddress = 0xff095000;
    static constexpr quint32 kSendCommand = 132;
    static constexpr quint32 kFlushCommand = 147;

    TbxRawSendComm();
    ~TbxRawSendComm() override;

    static TbxRawSendComm &GetInstance();

    // Makes both requests when they are missing; true.
    bool Init();
    // Cancels what runs, waits (at most a request's completion limit) for the requests and the
    // preparation task, then deletes both requests.
    void Release();
    bool StartSend(bool loop, quint32 rawSource);
    bool StartFlush();
    // Ends a running send at once as cancelled (after the packet being prepared, if any). A stream
    // the communicator still holds ends there on its own; the next send need not wait.
    void Cancel();
    void ClearParameter();
    bool IsBusy() const { return m_busy; }
    // Whether the last send ended through Cancel.
    bool WasCancelled() const { return m_endedCancelled; }
    // The stream's interval value for a total length in bytes.
    static quint32 SendInterval(quint64 totalBytes);
    const CommRequest *SendRequest() const { return sendRequest.get(); }

    qint32 sendMode = 4;
    bool ispInfo = false;
    bool snapMode = false;
    bool wdrLongFirst = false;
    QString errorText;

signals:
    void MsgPrepareFinish(bool result);
    void MsgSendRawFinish(bool result);
    // Packets handed to the board so far, of all the send's packets (the header one included).
    void MsgSendProgress(quint32 sent, quint32 total);
    void MsgFlushRawFinish(bool result);

private slots:
    void OnPrepareFinish(bool ret);
    void OnSendEnd();
    void OnFlushEnd();

private:
    bool CollectFiles();
    bool CheckFiles();
    bool CheckAlternation();
    void PrepareNext();
    void PrepareTask();
    bool PrepareHeader();
    bool PrepareFrame();
    void QueueStream();
    void EndSend(bool result);
    void EndCancelled();
    void CancelRequests();
    void MakeSendRequest();
    // Hands a cancelled stream the communicator still holds over to m_retired, for a fresh request.
    void RetireSendRequest();
    void WaitForTask();
    void DeliverEndedAnswers();

    std::unique_ptr<CommRequest> sendRequest;
    std::unique_ptr<CommRequest> flushRequest;
    std::vector<TbxRawFileInst *> sendList;
    quint32 preparedPackets = 0;
    quint32 totalPackets = 0;
    quint32 pipeCount = 0;
    quint32 currentPipe = 0;
    std::array<quint32, kMaxPipes> pipeList;
    // A send runs from a successful StartSend until its one end notification.
    std::atomic<bool> m_busy{false};
    // The stream is queued on the communicator: its end comes through the request.
    bool m_streamQueued = false;
    // A packet could not be prepared: errorText says why, the stream was cancelled.
    bool m_prepareFailed = false;
    // Cancel was asked for, also before the stream was queued (queueing clears the request's flag).
    std::atomic<bool> m_cancelRequested{false};
    // The last send ended as cancelled.
    bool m_endedCancelled = false;
    // Cancelled streams still held by the communicator; deleted once it lets them go.
    CommRetiredRequests m_retired;
    QFuture<void> m_task;
};

} // namespace RawTools
