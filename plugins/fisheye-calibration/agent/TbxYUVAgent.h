#pragma once

#include "toolkit/TbxYUVData.h"

#include <QObject>
#include <QString>

#include <memory>

class CommRequest;

namespace TbxFishEye {

// The fisheye tool's frame: taken from a file name, from the options dialog, or captured from the
// board into "fecalib_temp.yuv" of the temporary folder. One object, reached through getInstance.
class TbxYUVAgent : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 COMMAND = 101;
    static constexpr quint32 MAX_SIDE = 8192;

    TbxYUVAgent();
    ~TbxYUVAgent() override;

    static TbxYUVAgent *getInstance();

    // Reads width, height, bit depth, pixel format and compact mode from a name such as
    // cam_1920x1080_8bits_420sp_linear.yuv; fields read before a failing one keep their values.
    bool ParseYuvFileName(const QString &path);
    void SetYuvFile(const QString &path, const TbxYUVData::YUVHead &head);
    // Rewrites the 10-bit frame at the start of path as the 8-bit semi-planar frame (sample >> 2)
    // and truncates the file to it; the head then says 8 bits, semi-planar 4:2:0.
    bool ConvertTo8bit(const QString &path);

    // Clears the head and creates the capture request; before the first capture.
    void InitRequest();
    // Queues the capture of one frame from source 0 (VI), 1 (VPSS) or 2 (VO).
    bool CaptureYuv(int source);
    // The capture file in the temporary folder.
    static QString CaptureFilePath();

    TbxYUVData::YUVHead frameHead{};
    QString lastError;
    QString filePath;

signals:
    void YuvCaptureEnd(bool ret);

public slots:
    void OnCommunicationEnd();

private:
    bool SaveFrame();

    std::unique_ptr<CommRequest> m_request;
};

} // namespace TbxFishEye
