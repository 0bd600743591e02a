#pragma once

#include "model/Tbx3AStatModel.h"
#include "model/Tbx3AZoneInfo.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class CommRequest;
class TbxRegGroup;

namespace TUNEBENCH {

// The centre of the 3A analyser, one per process (a static object of the library): the statistics
// model, the selected zone of every display mode, the picture request and its picture, the last
// error. A capture writes the after-DRC switch, reads the device numbers of the video path, asks
// for one picture (JPEG from VI or VPSS, YUV from VO) and queues the statistics reads; the
// picture's end resolves the statistics, decodes the picture and ends the capture with exactly one
// MsgObtainEnd. GUI thread only.
class Tbx3AAnalyzeManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int GROUP_POLLS = 2001;  // about 20 s at POLL_MS
    static constexpr int SENSOR_POLLS = 301;  // about 3 s
    static constexpr int POLL_MS = 10;
    static constexpr quint32 JPEG_HEAD_SIZE = 48;

    enum ImageSourceE : int { SOURCE_VI = 0, SOURCE_VPSS = 1, SOURCE_VO = 2 };

    Tbx3AAnalyzeManager();
    ~Tbx3AAnalyzeManager() override;

    static Tbx3AAnalyzeManager *GetInstance();

    Tbx3AStatModel *GetStatModel() { return &m_model; }
    void SetKeyStyle(int platform) { m_model.SetKeyStyle(platform); }
    void GetZoneSel(int mode, int &row, int &column) const;
    void SetZoneSel(int mode, int row, int column);
    QImage *GetImage() { return &m_image; }
    int GetImageWidth() const { return m_refWidth; }
    int GetImageHeight() const { return m_refHeight; }
    void SetAfterDrc(bool afterDrc) { m_afterDrc = afterDrc; }
    bool IsBusy() const { return m_busy; }
    QString GetLastError() const { return m_lastError; }

    bool StartCapture(int source);
    void LoadSensorSize();
    bool ApplyZoneToGlobal();
    // Before the library goes: ends an outstanding capture and cancels the picture request,
    // waiting at most as long as the request can take.
    void Release();

    // Limits of the waits: polls of a register group transfer and of the sensor-size read, and the
    // longest wait for the picture request (0: as long as the request can take, plus a second).
    void SetWaitLimits(int groupPolls, int sensorPolls);
    void SetPictureTimeoutMs(int ms) { m_pictureTimeoutMs = ms; }
    int PictureTimeoutMs() const;

    static QString TempJpegPath();

    // Steps of a capture's end, also run by the benchmark: a JPEG package (48-byte head, then the
    // file) or a YUV package (head, then the frame) becomes the picture; false with the error set.
    bool LoadJpegImage(const uchar *data, quint32 size);
    bool LoadYuvImage(const uchar *data, quint32 size);
    // The picture of the pixel buffer (rows of B, G, R); the size becomes the reference size.
    bool CreateImage(int width, int height);

signals:
    void ZoneSelChange(int mode);
    void MsgObtainEnd(bool success);

public slots:
    void OnCommunicationEnd();

private slots:
    void OnPictureTimeout();

private:
    bool WriteAfterDrcEnable();
    bool RequestImage(int source);
    bool ReadStatistics();
    bool WaitGroup(TbxRegGroup *group);
    void WaitStatistics();
    void DecodeImage(const uchar *data, quint32 size);
    void EndCapture(bool success);
    std::vector<TbxRegGroup *> StatisticsGroups() const;
    bool PutDeviceNumbers(TbxRegGroup *group, const char *first, const char *second, const QString &error);

    Tbx3AStatModel m_model;
    int m_zones[BaseParam::TBX_3A_MODE_NUM][2];
    std::unique_ptr<CommRequest> m_request;
    QString m_lastError;
    QImage m_image;
    int m_refWidth = 0;
    int m_refHeight = 0;
    bool m_busy = false;
    bool m_afterDrc = false;
    bool AllocPixels(quint64 bytes, bool zeroed);

    std::unique_ptr<uchar[]> m_pixels; // B, G, R rows, each a multiple of 4 bytes
    quint64 m_pixelBytes = 0;
    int m_groupPolls = GROUP_POLLS;
    int m_sensorPolls = SENSOR_POLLS;
    int m_pictureTimeoutMs = 0;
    QTimer m_pictureTimer;
};

} // namespace TUNEBENCH
