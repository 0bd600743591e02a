#pragma once

#include "toolkit/TbxYUVData.h"

#include <QObject>
#include <QString>

#include <memory>

class CommRequest;
class QImage;

namespace TbxFocusAid {

// The focus assistant's frame capture: one YUV frame read from the board (command 101), kept in
// "fecalib_temp.yuv" of the current folder and converted into the RGB image behind the zone view.
// One object of the library, reached through GetInstance; GUI thread.
class TbxYUVAgent : public QObject
{
    Q_OBJECT

public:
    static constexpr unsigned COMMAND = 101;
    // The largest width and height a frame may have.
    static constexpr quint32 MAX_SIDE = 8192;
    static const char TEMP_FILE[];

    static TbxYUVAgent *GetInstance();

    TbxYUVAgent();
    ~TbxYUVAgent() override;

    // Queues the capture from VI (0), VPSS (1) or VO (2); true when the communicator took it.
    bool CaptureYuv(int index);
    // The last converted frame or null; valid until the next successful load.
    QImage *GetImage() const { return m_image.get(); }
    QString GetLastError() const { return m_lastError; }
    QString GetPath() const { return m_path; }
    // Ends a capture still queued or running, before the library goes.
    void Release();

signals:
    void YuvCaptureEnd(bool ret);

public slots:
    void OnCommunicationEnd();

private:
    Q_DISABLE_COPY(TbxYUVAgent)

    bool SaveAndLoad(const unsigned char *package, unsigned size, const TbxYUVData::YUVHead &head);
    // Reads the file (head, then the frame the head describes) and replaces the image by its
    // conversion; the image stays on failure.
    bool LoadYuvFile(const QString &path, const TbxYUVData::YUVHead &head);
    void FillImage(QImage &image, const unsigned char *rgb, quint64 rowBytes) const;

    std::unique_ptr<QImage> m_image;
    QString m_path;
    std::unique_ptr<CommRequest> m_request;
    QString m_lastError;
};

} // namespace TbxFocusAid
