#pragma once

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
    static constexpr int kCancelGraceMs = 500;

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
    // Stops a running send; one the communicator has not ended within kCancelGraceMs (a board
    // that has stopped answering) ends then as interrupted, the stream dropped at its next step.
    void Cancel();
    void ClearParameter();
    bool IsBusy() const { return m_busy; }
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
    void CancelRequests();
    void EndCancelled(quint64 send);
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
    // Counts the sends started, so that a late cancel deadline ends only its own.
    quint64 m_sendNumber = 0;
    QFuture<void> m_task;
};

} // namespace RawTools
