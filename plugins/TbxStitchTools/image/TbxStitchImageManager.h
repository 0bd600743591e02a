#pragma once

#include "stitch_tune.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class StitchImageCamera;

// Everything one image stitching run needs: up to four camera images with the stitch LUT file of
// each, the seams between neighbouring cameras and the stitch mode; the run joins the images
// through stitch_image on a pool thread into the temporary folder. One object per plug-in library.
class TbxStitchImageManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSlots = 4;
    static constexpr int kSeams = 3;

    static TbxStitchImageManager *GetInstance();
    ~TbxStitchImageManager() override;

    // Back to the state of a new plug-in: no cameras or LUT rows, two cameras, the default
    // seams, overlaps and mode, no text. Not while a run is going on.
    void Reset();

    int GetCameraCount() const { return m_cameraCount; }
    void SetCameraCount(int count) { m_cameraCount = count; }
    int GetStitchMode() const { return m_config.stitch_mode; }
    void SetStitchMode(int mode) { m_config.stitch_mode = mode; }
    int GetOverlapPointX(int seam) const;
    void SetOverlapPointX(int value, int seam);
    int GetBlendPositionX(int seam) const;
    void SetBlendPositionX(int value, int seam);
    int GetBlendRange(int seam) const;
    void SetBlendRange(int value, int seam);
    int GetImageType() const { return m_imageType; }
    void SetImageType(int type) { m_imageType = type; }
    int GetSrcWidth(int slot) const;
    int GetSrcHeight(int slot) const;
    // False (with the text) when a side lies outside 256..8192.
    bool SetSrcSize(int width, int height, int slot);
    // The slot's camera input, null when none is created yet or the slot is above 3.
    StitchImageCamera *GetCamera(int slot) const;
    // The LUT record of a slot 0..3 as the last successful read left it.
    const stitch_lut_info &GetLutInfo(int slot) const { return m_config.image[slot].lut; }
    // The text of the last failure; the stored text becomes empty.
    QString TakeLastError();

    bool LoadImage(int slot, const QString &path);
    bool LoadLut(int slot, const QString &path);
    // True when every slot below the camera count has an image and a LUT, all of slot 0's size
    // and of the image type.
    bool CheckConfig();
    // Starts the run on a pool thread and returns at once; its end is MessageAvsStitchFinish.
    void StartStitch();

    // The run's configuration fields of a count of cameras: the fixed fields and the part of the
    // output each camera gives (T(k) its transform width, P(k) the overlap of seam k).
    static void PrepareConfig(stitch_image_cfg &cfg, int count, const std::array<std::int32_t, kSeams> &overlap);

signals:
    void MessageAvsStitchFinish(bool result);

private:
    struct Job {
        stitch_image_cfg config;
        stitch_blend_param blend;
        std::array<std::int32_t, kSeams> overlap;
        std::array<std::vector<std::int32_t>, kSlots> rows;
        int cameraCount;
        int imageType;
    };

    TbxStitchImageManager();
    bool CheckFile(int slot, const QString &path, const char *kind);
    void SetLastError(const QString &text);
    void StitchImage(Job &job);

    stitch_image_cfg m_config;
    stitch_blend_param m_blend;
    std::array<std::int32_t, kSeams> m_overlap;
    std::array<std::unique_ptr<StitchImageCamera>, kSlots> m_cameras;
    std::array<std::vector<std::int32_t>, kSlots> m_rows;
    int m_cameraCount;
    int m_imageType;
    QMutex m_errorLock;
    QString m_lastError;
};
