#pragma once

#include "cameras/StitchCameraImage.h"

// One camera of the image stitching run: its image copied as "camera_image_<n>" and whether the
// manager has read its slot's LUT file.
class StitchImageCamera
{
public:
    void SetIndex(int n);
    bool LoadImage(const QString &path, QString *reason = nullptr) { return m_image.Load(path, m_name, reason); }

    QImage &GetImage() { return m_image.GetImage(); }
    int GetWidth() const { return m_image.GetWidth(); }
    int GetHeight() const { return m_image.GetHeight(); }
    bool IsLoaded() const { return m_image.IsLoaded(); }
    int GetFormat() const { return m_image.GetFormat(); }
    QString GetName() const { return m_name; }

    void SetLutLoaded(bool loaded) { m_lutLoaded = loaded; }
    bool IsLutLoaded() const { return m_lutLoaded; }

private:
    StitchCameraImage m_image;
    bool m_lutLoaded = false;
    QString m_name;
};
