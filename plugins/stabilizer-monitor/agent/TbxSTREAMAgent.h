#pragma once

#include "agent/StreamBuffer.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>

class CommRequest;

namespace TbxDIS {

// Where a capture's data went, and how the capture ended.
enum CapRawSavelocE { CAP_SAVE_BUFFERS = 0, CAP_SAVE_NONE = 1 };
enum CaptureResultE { CAPTURE_CANCELED = -1, CAPTURE_FAILED = 0, CAPTURE_DONE = 1 };

// What one capture asks of the board.
struct StreamCaptureParam {
    std::atomic<quint32> frameCount{2};
    std::atomic<quint32> viPipe{0};
    std::atomic<quint32> interval{100}; // milliseconds
};

// The board transactions of the DIS debug monitor: command 148 asks for one stretch of sensor
// samples, whose two data packages land in the two stream buffers; command 149 stops the stream.
// Lives in the GUI thread; completions arrive queued from the communication worker.
class TbxSTREAMAgent : public QWidget
{
    Q_OBJECT

public:
    static constexpr quint32 STREAM_ADDRESS = 0xff093305;
    static constexpr unsigned CAPTURE_COMMAND = 148;
    static constexpr unsigned STOP_COMMAND = 149;
    static constexpr unsigned SEND_INTERVAL = 140000;

    explicit TbxSTREAMAgent(QWidget *parent = nullptr);
    ~TbxSTREAMAgent() override;

    // Starts one capture when idle (a start while one runs does nothing and returns true); false
    // when the communicator refuses the request, which leaves the agent idle.
    bool StartCapture(const StreamCaptureParam &param);
    // Queues the stop command; always true.
    bool StopCapture();
    // Runs the GUI event loop until the agent is idle; false after the capture request's time
    // limit (logged).
    bool WaitIdle();
    bool IsIdle() const { return m_idle.load(); }

    StreamBuffer &GetBuffer(int index) { return m_buffers[index == 0 ? 0 : 1]; }
    const QString &GetLastError() const { return m_lastError; }
    // The window whose captures these are: while it is closed, a capture that ends shows no box
    // of the agent's own.
    void SetWindow(const QWidget *window) { m_window = window; }
    CommRequest *CaptureRequest() const { return m_capture.get(); }

signals:
    void TbxStreamCaptureEnd(TbxDIS::CapRawSavelocE save, TbxDIS::CaptureResultE result);
    void FlushRawFinish(bool result);

public slots:
    void OnCommunicationEnd();
    void OnFlushEnd();

private:
    void SaveRecvPackages(quint32 index);
    void Finish(CapRawSavelocE save, CaptureResultE result);
    // Ends a capture whose packages went to the buffers: with the pending failure when there is
    // one, else with result.
    void FinishBuffers(CaptureResultE result);
    // Waits until request is idle or its completion limit has passed.
    static void WaitRequestIdle(CommRequest &request);

    QString m_lastError;
    QPointer<const QWidget> m_window;
    std::unique_ptr<CommRequest> m_capture;
    std::unique_ptr<CommRequest> m_stop;
    quint32 m_remaining = 0;
    StreamBuffer m_buffers[2];
    std::atomic<bool> m_idle{true};
    // The failure that ends the running capture once its packages are through.
    QString m_pendingFailure;
};

} // namespace TbxDIS

Q_DECLARE_METATYPE(TbxDIS::CapRawSavelocE)
Q_DECLARE_METATYPE(TbxDIS::CaptureResultE)
