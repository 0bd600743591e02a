#pragma once

#include "avs_stitch.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <array>
#include <memory>

class StitchPreviewCamera;

// The stitch preview: up to six camera images with their meshes and the output geometry, run
// through the stitching hardware model on a pool thread, which writes the stitched image into the
// temporary folder and estimates the hardware's frame rate. The setters keep every value in the
// model's range. One object per plug-in library.
class TbxStitchPreviewManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kCameras = 6;

    static TbxStitchPreviewManager *GetInstance();
    ~TbxStitchPreviewManager() override;

    // Back to the state of a new plug-in: no cameras, the default output geometry, accuracy
    // and image type, no frame rate, no text. Not while a run is going on.
    void Reset();

    int GetCameraCount() const { return int(m_geometry.u32Camera); }
    void SetCameraCount(int count);
    int GetSrcWidth() const { return int(m_geometry.stSrcSize.u32Width); }
    int GetSrcHeight() const { return int(m_geometry.stSrcSize.u32Height); }
    // False (with the text) when a side lies outside 256..8192.
    bool SetSrcSize(int width, int height);
    int GetDstWidth() const { return int(m_geometry.stDstSize.u32Width); }
    void SetDstWidth(int width);
    int GetDstHeight() const { return int(m_geometry.stDstSize.u32Height); }
    void SetDstHeight(int height);
    int GetPrjMode() const { return int(m_geometry.enPrjMode); }
    void SetPrjMode(int mode) { m_geometry.enPrjMode = std::uint32_t(mode); }
    int GetCenterX() const { return m_geometry.stCenter.s32X; }
    void SetCenterX(int x);
    int GetCenterY() const { return m_geometry.stCenter.s32Y; }
    void SetCenterY(int y);
    int GetFovX() const { return int(m_geometry.stFOV.u32FOVX); }
    void SetFovX(int fov);
    int GetFovY() const { return int(m_geometry.stFOV.u32FOVY); }
    void SetFovY(int fov);
    int GetOriYaw() const { return m_geometry.stORIRotation.s32Yaw; }
    void SetOriYaw(int angle);
    int GetOriPitch() const { return m_geometry.stORIRotation.s32Pitch; }
    void SetOriPitch(int angle);
    int GetOriRoll() const { return m_geometry.stORIRotation.s32Roll; }
    void SetOriRoll(int angle);
    int GetYaw() const { return m_geometry.stRotation.s32Yaw; }
    void SetYaw(int angle);
    int GetPitch() const { return m_geometry.stRotation.s32Pitch; }
    void SetPitch(int angle);
    int GetRoll() const { return m_geometry.stRotation.s32Roll; }
    void SetRoll(int angle);
    int GetLutAccuracy() const { return m_lutAccuracy; }
    void SetLutAccuracy(int accuracy) { m_lutAccuracy = accuracy; }
    int GetImageType() const { return m_imageType; }
    void SetImageType(int type) { m_imageType = type; }
    double GetFps();
    StitchPreviewCamera *GetCamera(int index) const;
    QString TakeLastError();

    bool LoadImage(int index, const QString &path);
    bool LoadLut(int index, const QString &path);
    // True when every camera below the camera count has its image and mesh, of the image type
    // and the source size.
    bool CheckConfig();
    // Starts the run on a pool thread and returns at once; its end is MessageAvsStitchFinish.
    void StartStitch();

    // The model's configuration of the settings.
    avs_stitch_attr BuildConfig() const;
    // The text of a result code of the model.
    static QString AlgorithmErrorText(int code);

signals:
    void MessageAvsStitchFinish(bool result);

private:
    struct Job {
        avs_stitch_attr attr;
        int imageType;
        int lutAccuracy;
    };

    TbxStitchPreviewManager();
    bool CheckFile(int index, const QString &path);
    void SetLastError(const QString &text);
    void StitchPreview(const Job &job);

    std::array<std::unique_ptr<StitchPreviewCamera>, kCameras> m_cameras;
    avs_stitch_config m_geometry;
    int m_lutAccuracy;
    int m_imageType;
    QMutex m_resultLock;
    double m_fps;
    QString m_lastError;
};
