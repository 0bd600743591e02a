#pragma once

#include "comm/CommRetiredRequests.h"
#include "toolkit/TbxYUVData.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class CommRequest;

namespace TbxYuv {

class TbxYuvFile;

// Streams the checked files of the sender's list to the board as one multi-frame send: a first
// packet with the head of each route, then one frame per packet, the routes taking turns. The
// board's answer may carry JPEG pictures, saved on request. A second request flushes the board's
// YUV input. One object for the plug-in library's life, living in the GUI thread; each packet is
// prepared on the global thread pool.
class TbxYuvSendComm : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 kMaxRoutes = 8;

    TbxYuvSendComm();
    ~TbxYuvSendComm() override;

    static TbxYuvSendComm &GetInstance();

    // Makes the request pair on the first call; later calls keep it.
    void Init();
    // Starts a transfer to target (0 "VI" .. 4 "MCF"); false with the reason in GetErrorMessage.
    bool SendYuv(quint32 target, quint32 stitch, bool loop, bool snap);
    bool FlushYuv();
    // Ends a running transfer at once as cancelled (after the packet being prepared, if any). A
    // stream the communicator still holds ends there on its own; the next transfer need not wait.
    void Cancel();
    // Cancels a running transfer and waits for its preparation task and its end.
    void Release();
    bool IsBusy() const { return m_busy; }
    // Whether the last transfer ended through Cancel.
    bool WasCancelled() const { return m_endedCancelled; }
    bool HasJpegData() const { return !jpegPackages.empty(); }
    // Writes every JPEG picture, without its package head, as JPEG_<stamp>_<n>.jpg into folder.
    bool SaveJpegFiles(const QString &folder);
    QString GetErrorMessage() const { return lastError; }

    // The stream's interval value for a total length in bytes.
    static quint32 SendInterval(quint64 totalBytes);

signals:
    void MsgSendYuvFinish(bool bRet);
    // Packets handed to the board so far, of all the transfer's packets (the first one included).
    void MsgSendProgress(quint32 sent, quint32 total);
    void MsgFlushYuvFinish(bool bRet);

private slots:
    void OnPrepareFinish(bool bRet);
    void OnCommSendRequestFinish();
    void OnCommFlushRequestFinish();

private:
    using Route = std::array<quint8, 2>;

    bool BuildRoutes();
    bool CheckRouteFormat(const TbxYuvFile &file, quint32 route);
    bool CheckRouteTotals();
    int FindRoute(quint32 pipe, quint32 chn) const;
    const TbxYuvFile *FirstFileOf(const Route &route) const;
    void StartPrepare();
    void PrepareTask();
    bool PrepareHeader();
    bool PrepareFrame();
    void QueueStream();
    void EndSend(bool result);
    void EndCancelled();
    void CollectPackages();
    void MakeSendRequest();
    // Hands a cancelled stream the communicator still holds over to m_retired, for a fresh request.
    void RetireSendRequest();
    // Runs the steps the preparation task or the requests queued for this object that have not run.
    void DeliverPosted();
    void DiscardJpegData();

    std::unique_ptr<CommRequest> sendRequest;
    std::unique_ptr<CommRequest> flushRequest;
    quint32 sendMethod = 0;
    quint32 preparedPackets = 0;
    quint32 totalPackets = 0;
    quint32 routeCount = 0;
    quint32 routeIndex = 0;
    std::array<Route, kMaxRoutes> routes;
    QString lastError;
    std::array<TbxYUVData::YUVHead, kMaxRoutes> routeHeads;
    std::array<quint32, 4> parameterWords = {0, 0, 0, 0};
    std::vector<TbxYuvFile *> sendList;
    // The data packages of the last answer, copied out of the request.
    std::vector<QByteArray> jpegPackages;
    // A transfer runs from a successful SendYuv until its one end notification.
    std::atomic<bool> m_busy{false};
    // The stream is queued on the communicator: its end comes through the request.
    std::atomic<bool> m_streamQueued{false};
    // A data packet could not be prepared: lastError says why, the stream was cancelled.
    std::atomic<bool> m_prepareFailed{false};
    // Cancel was asked for: also a stream not yet queued (queueing clears the request's flag).
    std::atomic<bool> m_cancelRequested{false};
    // The last transfer ended as cancelled.
    std::atomic<bool> m_endedCancelled{false};
    // Cancelled streams still held by the communicator; deleted once it lets them go.
    CommRetiredRequests m_retired;
    QFuture<void> m_task;
};

} // namespace TbxYuv
