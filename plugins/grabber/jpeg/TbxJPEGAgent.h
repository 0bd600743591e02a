#pragma once

#include "common/TbxCaptureTypes.h"

#include "comm/CommRequest.h"

#include <QObject>
#include <QString>

#include <memory>

namespace TbxGrab {

// The sources of JPEG pictures.
enum TbxJpegSourceE : qint32 {
    JpegSourceStitch = 0,
    JpegSourceVi = 1,
    JpegSourceVpss = 2,
    JpegSourceVenc = 3,
    JpegSourceNone = 4,
};

// The Stitch source's parameters (28 bytes on the wire).
struct TbxJpegStitchParam {
    quint8 sequence[8] = {};
    quint32 group = 0;
    quint32 allPipe = 0;
    quint32 pipe0 = 0;
    quint32 pipe1 = 0;
    quint32 trigger = 0;
};

// The parameters of a VI (pipe, channel), VPSS (group, channel) or VENC (channel, RAW YUV flag)
// source, with the trigger (12 bytes on the wire).
struct TbxJpegChnParam {
    quint32 first = 0;
    quint32 second = 0;
    quint32 trigger = 0;
};

// JPEG capture with command 133: the board answers with every picture in one read, which the
// request keeps until it runs again; SaveJpegFiles writes them as ".jpg" files. Every capture
// ends with exactly one SignalTbxJpegCaptureEnd. GUI thread.
class TbxJPEGAgent : public QObject
{
    Q_OBJECT

public:
    static constexpr unsigned COMMAND = 133;
    static constexpr quint32 HEAD_SIZE = 48;
    static constexpr quint32 CAMERA_SLOTS = 8;

    TbxJPEGAgent();
    ~TbxJPEGAgent() override;

    // params: a TbxJpegStitchParam for the Stitch source, a TbxJpegChnParam for the others; the
    // caller keeps it. False with the error text set when nothing is queued.
    bool CaptureJpeg(TbxJpegSourceE source, const void *params);
    bool SaveJpegFiles(const QString &folder);
    void CancelCapture();
    QString GetErrorString() const { return m_error; }
    int GetCurIndex() const { return m_index; }
    void SetCurIndex(int index) { m_index = index; }
    void ResetCurIndex() { m_index = 1; }
    void SetAllPipe(bool all) { m_allPipe = all; }
    bool IsRunning() const { return m_running; }
    static quint32 Address(qint32 source);

public slots:
    void OnCommunicationEnd();

signals:
    void SignalTbxJpegCaptureEnd(TbxGrab::TbxCaptureResultE eRet);

private:
    void SetStitchParam(const TbxJpegStitchParam &param);
    void SetChnParam(const TbxJpegChnParam &param);
    bool SavePackageJpeg(quint32 index, const QString &folder);
    bool SaveCameraJpegs(const QString &folder);
    // The package's head and picture, or false when it is missing or too short.
    bool TakePackage(quint32 index, const uchar *&data, quint32 &size) const;

    std::unique_ptr<CommRequest> m_request;
    QString m_error;
    int m_index = 1;
    qint32 m_source = JpegSourceNone;
    bool m_allPipe = false;
    TbxJpegStitchParam m_stitch;
    bool m_running = false;
    bool m_canceled = false; // by the user, also while the request was still queued
};

} // namespace TbxGrab
