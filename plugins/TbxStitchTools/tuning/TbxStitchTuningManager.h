#pragma once

#include "stitch_tune.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class StitchTuningCamera;

// The stitch tuning: a panorama calibration, up to four camera images and the output geometry.
// The tuning run projects the images with the calibration into the output (stitch_tuning) so
// that the seams can be placed; the export writes one stitch LUT file per camera for the parts
// between each camera's left and right point (stitch_lut_generate) and keeps the overlaps it
// computed. Both run on a pool thread. One object per plug-in library.
class TbxStitchTuningManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kCameras = 4;

    static TbxStitchTuningManager *GetInstance();
    ~TbxStitchTuningManager() override;

    // Back to the state of a new plug-in: no cameras, calibration or LUT folder, the default
    // output geometry and points, no overlaps, no text. Not while a run is going on.
    void Reset();

    int GetCameraCount() const { return m_geometry.Camera_num; }
    void SetCameraCount(int count) { m_geometry.Camera_num = count; }
    int GetSrcWidth() const { return m_geometry.SrcWidth; }
    int GetSrcHeight() const { return m_geometry.SrcHeight; }
    // One source size for every camera; slot only names the image in the text.
    bool SetSrcSize(int slot, int width, int height);
    int GetDstWidth() const { return m_geometry.DstWidth; }
    void SetDstWidth(int width) { m_geometry.DstWidth = width; }
    int GetDstHeight() const { return m_geometry.DstHeight; }
    void SetDstHeight(int height) { m_geometry.DstHeight = height; }
    int GetPrjMode() const { return m_geometry.PrjMode; }
    void SetPrjMode(int mode) { m_geometry.PrjMode = mode; }
    int GetCenterX() const { return m_geometry.CenterX; }
    void SetCenterX(int x) { m_geometry.CenterX = x; }
    int GetCenterY() const { return m_geometry.CenterY; }
    void SetCenterY(int y) { m_geometry.CenterY = y; }
    int GetFovX() const { return int(m_geometry.FOVX); }
    void SetFovX(int fov) { m_geometry.FOVX = std::uint32_t(fov); }
    int GetFovY() const { return int(m_geometry.FOVY); }
    void SetFovY(int fov) { m_geometry.FOVY = std::uint32_t(fov); }
    int GetOriYaw() const { return m_geometry.ORIRotation.Yaw; }
    void SetOriYaw(int angle) { m_geometry.ORIRotation.Yaw = angle; }
    int GetOriPitch() const { return m_geometry.ORIRotation.Pitch; }
    void SetOriPitch(int angle) { m_geometry.ORIRotation.Pitch = angle; }
    int GetOriRoll() const { return m_geometry.ORIRotation.Roll; }
    void SetOriRoll(int angle) { m_geometry.ORIRotation.Roll = angle; }
    int GetYaw() const { return m_geometry.Rotation.Yaw; }
    void SetYaw(int angle) { m_geometry.Rotation.Yaw = angle; }
    int GetPitch() const { return m_geometry.Rotation.Pitch; }
    void SetPitch(int angle) { m_geometry.Rotation.Pitch = angle; }
    int GetRoll() const { return m_geometry.Rotation.Roll; }
    void SetRoll(int angle) { m_geometry.Rotation.Roll = angle; }
    float GetStitchDistance() const { return m_stitchDistance; }
    void SetStitchDistance(float distance) { m_stitchDistance = distance; }
    int GetImageType() const { return m_imageType; }
    void SetImageType(int type) { m_imageType = type; }
    void SetCalLoaded(bool loaded) { m_calLoaded = loaded; }
    bool IsCalLoaded() const { return m_calLoaded; }
    StitchTuningCamera *GetCamera(int slot) const;
    QString TakeLastError();

    // The part of the output each camera covers: x of its left and right point.
    int GetLeftPointX(int image) const;
    void SetLeftPointX(int image, int x);
    int GetRightPointX(int image) const;
    void SetRightPointX(int image, int x);
    // Overlap x [image][0 or 1] of the last export.
    int GetOverlapPointX(int image, int end);
    void SetLutFolder(const QString &folder) { m_lutFolder = folder; }
    QString GetLutFolder() const { return m_lutFolder; }

    bool LoadImage(int slot, const QString &path);
    bool LoadCal(int slot, const QString &path);
    // True with a calibration and every image below the camera count loaded, of one type and size.
    bool CheckConfig();
    // Start the tuning run and the LUT export on a pool thread; their ends are the two signals.
    void StartStitch();
    void StartExport();

    // The libraries' configuration of the settings (the calibration path set by the run).
    stitch_lut_cfg BuildConfig() const;
    // Bytes of each camera's LUT rows block for an output of that size.
    static std::size_t LutRowsBytes(int width, int height);

signals:
    void MessageAvsStitchFinish(bool result);
    void MessageAvsExportFinish(bool result);

private:
    struct Job {
        stitch_lut_cfg config;
        stitch_lut_points points;
        int imageType;
        QString folder;
    };

    TbxStitchTuningManager();
    bool CheckFiles(const QString &path);
    void SetLastError(const QString &text);
    Job MakeJob() const;
    void StitchTuning(Job &job);
    void ExportLuts(Job &job);

    std::array<std::unique_ptr<StitchTuningCamera>, kCameras> m_cameras;
    stitch_lut_points m_points;
    std::array<std::array<stitch_point, 2>, kCameras> m_overlap;
    QString m_lutFolder;
    stitch_projection_cfg m_geometry;
    float m_stitchDistance;
    int m_imageType;
    bool m_calLoaded;
    QMutex m_resultLock;
    QString m_lastError;
};
