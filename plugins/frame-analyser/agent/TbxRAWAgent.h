#pragma once

#include "agent/RawFrameInfoS.h"
#include "agent/RawRoiResultS.h"
#include "capture/TbxCapRAWInst.h"

#include "toolkit/TbxRawData.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>

#include <memory>
#include <utility>
#include <vector>

class QFile;
class TbxRegGroup;

namespace TbxFrame {

// The one RAW frame the analyser shows: a frame of a headerless .raw file described by its name
// or by the user, or dumped from the board, its samples and two grey pictures of it (as it is, and
// regrouped into its four Bayer components), and pixel queries. In debug mode it keeps the first
// two frames of a dump and measures the temporal noise of regions against the board's noise
// model. One per plug-in, GUI thread only.
class TbxRAWAgent : public QObject
{
    Q_OBJECT

public:
    static constexpr int MIN_SIZE = 120;
    static constexpr int MAX_SIZE = 8192;

    TbxRAWAgent();
    ~TbxRAWAgent() override;

    static TbxRAWAgent *GetInstance();

    // Back to the state of a new plug-in: no frame, description, capture, kept frames,
    // coefficients or regions, no text. Not while a capture or a coefficient read runs.
    void Reset();

    // Checks a description of the information dialog and makes it the pending one.
    bool SetRawInfo(const RawFrameInfoS &info);
    // Width, height, bits and Bayer order from a file's base name into the pending description.
    bool ParseFileName(const QString &path);
    // Frame n (from 1) of the file with the pending description, or (empty path) of the open file
    // with the description it was opened with. The path, the count and the frame number change
    // only when the frame loads.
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
    // Of the file opened last: empty when it holds a whole number of frames of its format, else
    // the text that names it with its size and the frame size.
    QString GetSizeRemark() const { return m_sizeRemark; }
    void SetDebugMode(bool debug) { m_debugMode = debug; }
    bool IsDebugMode() const { return m_debugMode; }
    void SetOnline(bool online) { m_online = online; }
    bool IsCapturing() const { return m_capturing; }
    // Asks the board for frames of the depth (index 0..3 for 8, 10, 12, 16 bits); the end comes
    // as Tbx_RAW_CAPTURE_END.
    bool StartCapture(int depthIndex, int frameCount);
    TbxCapRAWInst &GetCaptureInst() { return m_capture; }

    // Adopts samples of the pending description as the frame held.
    bool CacheRAWImage(const char *samples, qint64 bytes);

    // Starts reading the noise-model coefficients and the digital gain from the board; the end
    // comes as Tbx_RAW_DEBUG_COEF_END. False, with a log line, when the table lacks the group.
    bool ReadDebugCoefficients();
    bool IsReadingCoefficients() const { return m_coefStep != CoefStep::Idle; }
    // Longest wait for each of the two reads.
    void SetCoefficientTimeoutMs(int ms) { m_coefTimeoutMs = ms; }
    bool HasCoefficients() const { return m_coefReady; }
    double GetSlope() const { return m_slope; }
    double GetIntercept() const { return m_intercept; }
    double GetDigitalGain() const { return m_digitalGain; }
    double FitValue(double mean) const { return m_slope * mean + m_intercept; }
    std::vector<RawRoiResultS> &GetRoiResults() { return m_roiResults; }
    void CalcRoiResult(RawRoiResultS &roi) const;
    void MapToGraph(double mean, double variance, const QRect &area, QPoint &point) const;
    double GetAverageDeviation() const;
    double GetMaxDeviation() const;
    // Whether the two frames of a debug dump are kept.
    bool HasDebugFrames() const { return m_kept[0].data && m_kept[1].data; }

signals:
    void Tbx_RAW_CAPTURE_END(TbxFrame::RawResultE result);
    void Tbx_RAW_DEBUG_CAPTURE_END(TbxFrame::RawResultE result);
    // The coefficient reads ended: true when the coefficients and the gain are in place.
    void Tbx_RAW_DEBUG_COEF_END(bool ok);

public slots:
    void OnRawCaptureNotify(TbxFrame::TbxCapResultE result);

private:
    // One frame of a debug dump with the description it was captured with.
    struct KeptFrame {
        std::unique_ptr<unsigned char[]> data;
        qint64 bytes = 0;
        RawFrameInfoS info;
    };
    enum class CoefStep { Idle, Coefficients, Gain };

    void EndCapture(RawResultE result);
    bool KeepDebugFrames();
    void CalcRoiStats(RawRoiResultS &roi) const;
    bool ValidPhase(double mean, double &fit) const;
    void StartGroupRead(TbxRegGroup *group, CoefStep step);
    void OnCoefficientPoll();
    void EndCoefficients(bool ok, const QString &log = QString());
    bool TakeCoefficients();
    bool TakeGain();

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
    // The description the open file was loaded with: its other frames are read with it.
    RawFrameInfoS m_openInfo;
    std::unique_ptr<char[]> m_samples;
    qint64 m_sampleBytes = 0;
    QString m_lastError;
    QString m_sizeRemark;
    TbxRawData::BasicInfo m_basic = {0, 0, 0, 0};

    TbxCapRAWInst m_capture;
    bool m_online = false;
    bool m_capturing = false;
    KeptFrame m_kept[2];
    double m_coefficients[16] = {};
    double m_slope = 0;
    double m_intercept = 0;
    double m_digitalGain = 1.0;
    bool m_coefReady = false;
    double m_minValidMean = 25;
    std::vector<RawRoiResultS> m_roiResults;
    CoefStep m_coefStep = CoefStep::Idle;
    TbxRegGroup *m_coefGroup = nullptr;
    QTimer m_coefTimer;
    QElapsedTimer m_coefClock;
    int m_coefTimeoutMs = 30000;
};

} // namespace TbxFrame
