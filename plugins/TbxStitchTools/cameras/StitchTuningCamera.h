#pragma once

#include "cameras/StitchCameraImage.h"

// One camera of the stitch tuning run: its image copied as "camera_tuning_<n>"; the rig's
// calibration file is copied as "model_tuning.cal", one file for every camera.
class StitchTuningCamera
{
public:
    void SetIndex(int n);
    bool LoadImage(const QString &path, QString *reason = nullptr) { return m_image.Load(path, m_name, reason); }
    // Copies the calibration file; a failure leaves no calibration copy.
    bool LoadCal(const QString &path);

    QImage &GetImage() { return m_image.GetImage(); }
    int GetWidth() const { return m_image.GetWidth(); }
    int GetHeight() const { return m_image.GetHeight(); }
    bool IsLoaded() const { return m_image.IsLoaded(); }
    int GetFormat() const { return m_image.GetFormat(); }
    bool IsCalLoaded() const { return m_calLoaded; }
    QString GetName() const { return m_name; }

private:
    StitchCameraImage m_image;
    bool m_calLoaded = false;
    QString m_name;
};
