#pragma once

#include "agent/RawFrameInfoS.h"

#include "toolkit/TbxRawData.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>
#include <utility>

class QFile;

namespace TbxFrame {

// The one RAW frame the analyser shows: a frame of a headerless .raw file described by its name
// or by the user, its samples and two grey pictures of it (as it is, and regrouped into its four
// Bayer components), and pixel queries. One per plug-in, GUI thread only.
class TbxRAWAgent : public QObject
{
    Q_OBJECT

public:
    static constexpr int MIN_SIZE = 120;
    static constexpr int MAX_SIZE = 8192;

    TbxRAWAgent();
    ~TbxRAWAgent() override;

    static TbxRAWAgent *GetInstance();

    // Checks a description of the information dialog and makes it the pending one.
    bool SetRawInfo(const RawFrameInfoS &info);
    // Width, height, bits and Bayer order from a file's base name into the pending description.
    bool ParseFileName(const QString &path);
    // Frame n (from 1) of the file (empty path: the open one) with the pending description.
    bool LoadFrame(quint32 frame, const QString &path);
    // (frame count, current frame) as the last load set them.
    std::pair<quint32, quint32> GetFrameCount() const { return {m_frameCount, m_currentFrame}; }
    const RawFrameInfoS &GetCurrentInfo() const { return m_current; }
    const RawFrameInfoS &GetPendingInfo() const { return m_pending; }
    QImage &GetRawImage() { return m_rawImage; }
    QImage &GetComponentImage() { return m_componentImage; }
    QImage &GetDebugImage() { return m_debugImage; }
    // Sample and channel of a pixel of the frame held; outside it both stay as they are.
    void GetPixel(int column, int row, int &value, int &channel) const;
    int GetIso() const { return int(m_current.iso); }
    QString GetLastError() const { return m_lastError; }
    void SetDebugMode(bool debug) { m_debugMode = debug; }
    bool IsDebugMode() const { return m_debugMode; }

    // Adopts samples of the pending description as the frame held.
    bool CacheRAWImage(const char *samples, qint64 bytes);

private:
    void UpdateBasicInfo();
    bool Fail(const QString &text);
    bool ReadFrame(QFile &file, quint64 frameSize, std::unique_ptr<char[]> &samples, quint64 &bytes);

    RawFrameInfoS m_current;
    QImage m_rawImage;
    QImage m_componentImage;
    QImage m_debugImage;
    bool m_debugMode = false;
    RawFrameInfoS m_pending;
    quint32 m_frameCount = 0;
    quint32 m_currentFrame = 0;
    QString m_path;
    std::unique_ptr<char[]> m_samples;
    qint64 m_sampleBytes = 0;
    QString m_lastError;
    TbxRawData::BasicInfo m_basic = {0, 0, 0, 0};
};

} // namespace TbxFrame
