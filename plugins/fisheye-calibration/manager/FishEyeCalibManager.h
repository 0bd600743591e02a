#pragma once

#include "fisheye_calib.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QString>

class CommRequest;
class QPainter;
class TbxRegGroup;

namespace TbxFishEye {

// Finds the image circle of the YUV agent's frame on the global pool, keeps the marked image, the
// mask and the result, and writes the offsets and radius into the board's fisheye attributes.
class FishEyeCalibManager : public QObject
{
    Q_OBJECT

public:
    FishEyeCalibManager();
    ~FishEyeCalibManager() override;

    static FishEyeCalibManager *GetInstance();

    // Starts a calibration on the pool; FishEyeCalibFinish reports its end once.
    void StartCalibration(int level);
    // Blocks until a started calibration has ended.
    void WaitForCalibration();
    int GetMaxRadius() const;
    // Reads the target's fisheye group, sets the result into it and queues its write with request.
    bool ApplyToBoard(const QString &target, CommRequest *request);
    // The longest wait of the read in ApplyToBoard, in milliseconds (0: the request's own limit).
    void SetReadTimeout(int ms) { m_readTimeoutMs = ms; }

    int devicePlatform = 0;
    Result calibResult{};
    QImage maskImage;
    QImage outputImage;
    QString errorText;

signals:
    void FishEyeCalibFinish(bool ret);

private:
    void DoCalibration();
    bool RunCalibration();
    bool CreateOutputImage();
    bool ConvertYuvToImage(int width, int height, const QString &yuvPath, const QString &imagePath);
    void DrawResult(QPainter *painter) const;
    bool CreateMaskImage();
    TbxRegGroup *QueryFishEyeGroup(const QString &target) const;
    void SetResultItems(TbxRegGroup &group) const;

    int calibLevel = 2;
    int m_readTimeoutMs = 0;
    QFuture<void> m_run;
};

} // namespace TbxFishEye
