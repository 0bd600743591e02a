#pragma once

#include "colour/RawFrameFormat.h"

#include "OrbBuffer.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>

class QImage;

// The pair of RAW frames, left and right, that the colour correction compares. A load reads one
// side's file on the tool's pool, keeps its 16-bit samples and builds an 8-bit colour preview of
// it; a failed load keeps the side's previous frame. One object per plug-in library. The pages
// read a side only while no load runs (the main dialog gates them between the load signals).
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
    // The side's preview (the agent keeps it), or null before its first load.
    QImage *GetLeftImage() const { return m_left.image.get(); }
    QImage *GetRightImage() const { return m_right.image.get(); }
    QString GetLeftPath() const { return m_left.path; }
    QString GetRightPath() const { return m_right.path; }
    const RawFrameFormat *GetLeftFormat() const { return &m_left.format; }
    const RawFrameFormat *GetRightFormat() const { return &m_right.format; }
    // The sample and channel code of pixel p of a side read in this format; false, outputs
    // untouched, outside the format's frame or the side's samples.
    bool GetPixel(bool bLeft, QPoint p, uint32_t &value, int32_t &channel, const RawFrameFormat &format) const;
    QString GetLastError() const { return m_lastError; }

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
        std::unique_ptr<QImage> image;
        QString path;
        RawFrameFormat format;
        OrbBuffer<uint16_t> samples;
        bool loaded = false;
    };
    // A frame read and rendered by a worker, committed to its side when complete.
    struct Frame;

    TbxAVSRAWAgent() = default;
    void LoadWorker(bool bLeft, const QString &path, const RawFrameFormat &format);
    bool ReadRawFile(const QString &path, const RawFrameFormat &format, Frame &frame);
    static bool BuildImage(const Frame &frame, const RawFrameFormat &format, std::unique_ptr<QImage> &image);
    void Commit(bool bLeft, const QString &path, const RawFrameFormat &format, Frame &frame,
                std::unique_ptr<QImage> image);
    Side &SideOf(bool bLeft) { return bLeft ? m_left : m_right; }
    const Side &SideOf(bool bLeft) const { return bLeft ? m_left : m_right; }

    Side m_left;
    Side m_right;
    QString m_pendingPath;
    RawFrameFormat m_pendingFormat;
    QString m_lastError;
};
