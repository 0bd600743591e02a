#pragma once

#include "common/CaptureFile.h"
#include "common/TbxCaptureTypes.h"

#include "comm/CommRequest.h"
#include "toolkit/TbxYUVData.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace TbxGrab {

// The capture points of the video pipeline.
enum TbxYuvCapFromE : qint32 {
    YuvCapFromNone = -1,
    YuvCapFromVi = 0,
    YuvCapFromVpss = 1,
    YuvCapFromVo = 2,
    YuvCapFromMcf = 3,
};

enum TbxYuvCapModeE : qint32 {
    YuvCapModeSingle = 0,
    YuvCapModeStitch = 1,
    YuvCapModeMultiple = 2,
};

// One route: a device (pipe, group or layer) and a channel.
struct TbxYuvRoute {
    qint8 device = 0;
    qint8 channel = 0;
};

// The settings of one YUV capture, filled by the window before each capture.
struct TbxYuvCaptureParam {
    static constexpr quint32 MAX_ROUTES = 16;

    qint32 capturePoint = YuvCapFromNone;
    quint32 frameCount = 1;
    qint32 mode = YuvCapModeSingle;
    bool trigger = false;
    quint32 routeCount = 1;
    TbxYuvRoute routes[MAX_ROUTES];
};

// YUV capture with command 101 from one capture point, with one or several routes: every frame
// the board sends (a large transfer, one frame a package) is appended to a ".yuv" file of its
// route in the chosen folder, named after the frame's geometry, format and the time. Every capture
// ends with exactly one SignalTbxYuvCaptureEnd. GUI thread.
class TbxYUVAgent : public QObject
{
    Q_OBJECT

public:
    static constexpr unsigned COMMAND = 101;
    static constexpr quint32 FILES = 16;
    static constexpr quint32 MAX_FRAMES = 5000;

    TbxYUVAgent();
    ~TbxYUVAgent() override;

    TbxYuvCaptureParam *GetCaptureParam() { return &m_param; }
    // Queues the capture into folder; false with the error text set when it is not queued.
    bool CaptureYuv(const QString &folder);
    void CancelCapture();
    QString GetErrorString() const { return m_error; }
    // The window whose captures these are: while it is closed, a capture that ends shows no box
    // of the agent's own.
    void SetWindow(const QWidget *window) { m_window = window; }
    bool IsRunning() const { return m_running; }
    // The board address of a capture point; 0 for none.
    static quint32 Address(qint32 capturePoint);

public slots:
    void OnCommRequestFinish();

signals:
    void SignalTbxYuvCaptureEnd(TbxGrab::TbxCapRawSaveLocE saveLoc, TbxGrab::TbxCaptureResultE eRet);

private:
    bool CheckParam();
    bool SaveFrameData(quint32 index);
    bool MakeFileName(const TbxYUVData::YUVHead &head, QString &name, quint32 index);
    void End(TbxCapRawSaveLocE location, TbxCaptureResultE result);

    TbxYuvCaptureParam m_param;
    std::unique_ptr<CommRequest> m_request;
    QString m_folder;
    QString m_error;
    QPointer<const QWidget> m_window;
    QString m_fileName;
    CaptureFile m_files[FILES];
    quint32 m_frameCount = 0;
    quint32 m_remaining = 0;
    bool m_opened[FILES] = {};
    bool m_running = false;
    bool m_canceled = false; // by the user, also while the request was still queued
};

} // namespace TbxGrab
