#pragma once

#include "OrbBuffer.h"
#include "toolkit/TbxYUVData.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class CommRequest;
class QWidget;

namespace TbxStereoDepth {

// The frames of one run of the board's depth unit: seven slots, each a frame with its head, filled
// by a capture (command 101, one package a frame) or by an opened data set. One object, reached
// through getInstance; everything runs in the GUI thread.
class TbxDepthMapManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int SLOTS = 7;
    static constexpr quint32 COMMAND = 101;
    static constexpr quint32 ADDRESS = 0xff097000u;

    TbxDepthMapManager();
    ~TbxDepthMapManager() override;

    static TbxDepthMapManager *getInstance();

    // Sets the busy flag and queues the capture of count frames. False when the request is
    // refused (or the previous run has not ended yet); the busy flag is then cleared again and
    // no end signal follows.
    bool RequestCapture(int count);
    bool IsBusy() const { return m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }

    // Slots 0 to 6; other indices give an empty slot and change nothing.
    const uchar *GetFrameData(int slot) const;
    uchar *GetFrameData(int slot);
    quint32 GetFrameSize(int slot) const;
    TbxYUVData::YUVHead GetFrameHead(int slot) const;
    void SetFrameHead(int slot, const TbxYUVData::YUVHead &head);
    // Replaces the slot's bytes by a copy of count bytes (0 empties it); false when the copy
    // cannot be allocated (the slot is then empty).
    bool SetFrameData(int slot, const uchar *data, quint32 count);
    // Replaces the slot's bytes by the buffer's, which is left empty.
    void TakeFrameData(int slot, OrbBuffer<uchar> &data);

    // The window whose runs these are: while it is closed, a run that ends shows no box of its own.
    void SetWindow(const QWidget *window) { m_window = window; }

    QString GetLastError() const { return m_lastError; }
    // An accepted request whose last notification has not arrived yet (a new one is refused).
    bool IsRequestPending() const { return m_awaitingFinal; }

    // Bytes of the frame a head describes at its strides (the luma rows, then the chroma rows);
    // what a package must hold behind its head.
    static quint64 FrameBytes(const TbxYUVData::YUVHead &head);

signals:
    // One per accepted capture: true when every slot of the run has been filled.
    void SignalCaptureEnd(bool ret);

public slots:
    void OnCommunicationEnd();

private:
    void CreateRequest();
    // Stores the package the request holds now; false with the error text set.
    bool StorePackage();
    // Ends the run with one signal; the packages still to come are taken and dropped.
    void EndRun(bool ok);
    void Fail(const QString &error);

    OrbBuffer<uchar> m_frames[SLOTS];
    TbxYUVData::YUVHead m_heads[SLOTS] = {};
    int m_remaining = 0;
    int m_requested = 0;
    std::unique_ptr<CommRequest> m_request;
    QString m_lastError;
    QPointer<const QWidget> m_window;
    bool m_busy = false;
    // A run whose end signal has not been emitted.
    bool m_running = false;
    // The request's last notification (the one with the request idle) has not been seen yet.
    bool m_awaitingFinal = false;
};

} // namespace TbxStereoDepth
