#pragma once

#include "colour/RawFrameFormat.h"

#include "OrbBuffer.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>

class QImage;

// The pair of RAW frames, left and right, that the colour correction compares. A load reads one
// side's file and builds an 8-bit colour preview of it on the tool's pool, and hands both to the
// agent's own thread, where the side takes them just before RawLoadEnd; a failed load keeps the
// side's previous frame. So a side and the last error change only on the agent's thread, and a
// preview a widget was given is shared with it, never changed or freed under it. One object per
// plug-in library.
class TbxAVSRAWAgent : public QObject
{
    Q_OBJECT

public:
    static TbxAVSRAWAgent *GetInstance();
    ~TbxAVSRAWAgent() override;

    // Forgets both sides and the last error, as in a new plug-in. Not while a load runs.
    void Reset();

    // Starts the load when the file name carries a format; false (nothing started) otherwise.
    bool LoadRawFile(bool bLeft, const QString &path);
    // Starts the load of path in this format on the pool and returns at once.
    void StartLoad(bool bLeft, const QString &path, RawFrameFormat format);

    bool IsLeftLoaded() const { return m_left.loaded; }
    bool IsRightLoaded() const { return m_right.loaded; }
    // The side's preview, shared with the caller, or null before its first load.
    std::shared_ptr<const QImage> GetLeftImage() const { return m_left.image; }
    std::shared_ptr<const QImage> GetRightImage() const { return m_right.image; }
    QString GetLeftPath() const { return m_left.path; }
    QString GetRightPath() const { return m_right.path; }
    const RawFrameFormat *GetLeftFormat() const { return &m_left.format; }
    const RawFrameFormat *GetRightFormat() const { return &m_right.format; }
    // The sample and channel code of pixel p of a side read in this format; false, outputs
    // untouched, outside the format's frame or the side's samples.
    bool GetPixel(bool bLeft, QPoint p, uint32_t &value, int32_t &channel, const RawFrameFormat &format) const;
    QString GetLastError() const { return m_lastError; }
    // Of the file loaded last: empty when it holds a whole number of frames of its format, else
    // the text that names it with its size and the frame size.
    QString GetSizeRemark() const { return m_sizeRemark; }

    // The format a file name carries ("RAW_1920x1080_12bits_RGGB_0001.raw"); false when none.
    static bool FormatFromFileName(const QString &path, RawFrameFormat &format);
    // The preview of a frame by 3 x 3 colour averages, blue, green, red per pixel; colours above
    // the depth's maximum are clamped to 255.
    static void RenderPreview(const uint16_t *samples, const RawFrameFormat &format, uint8_t *bgr);

signals:
    void RawCaptureStart();
    void RawCaptureEnd();
    void RawLoadStart();
    void RawLoadEnd(bool bLeftOrRight, bool bSuccess);

private:
    struct Side {
        std::shared_ptr<const QImage> image;
        QString path;
        RawFrameFormat format;
        OrbBuffer<uint16_t> samples;
        bool loaded = false;
    };
    // A frame read and rendered by a worker, committed to its side when complete.
    struct Frame;

    TbxAVSRAWAgent() = default;
    void LoadWorker(bool bLeft, const QString &path, const RawFrameFormat &format);
    // Reads and renders the frame; false with the reason in error.
    static bool ReadRawFile(const QString &path, const RawFrameFormat &format, Frame &frame, QString &error);
    static bool BuildImage(const Frame &frame, const RawFrameFormat &format, std::shared_ptr<const QImage> &image);
    // On the agent's thread: the side takes the frame (error empty) or the last error becomes
    // error; then RawLoadEnd.
    void FinishLoad(bool bLeft, const QString &path, const RawFrameFormat &format, Frame &frame, const QString &error);
    Side &SideOf(bool bLeft) { return bLeft ? m_left : m_right; }
    const Side &SideOf(bool bLeft) const { return bLeft ? m_left : m_right; }

    Side m_left;
    Side m_right;
    QString m_pendingPath;
    RawFrameFormat m_pendingFormat;
    QString m_lastError;
    QString m_sizeRemark;
};
