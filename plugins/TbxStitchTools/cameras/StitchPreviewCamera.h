#pragma once

#include "cameras/StitchCameraImage.h"

// One camera of the stitch preview: its image copied as "<prefix><n>" ("camera_" unless another
// page sets its own prefix), its mesh file copied as "mesh_<n>.bin", and a working copy of the
// image that the auto fine-tuning page turns.
class StitchPreviewCamera
{
public:
    // The name prefix of the image copy; takes effect with the next SetIndex.
    void SetPrefix(const QString &prefix) { m_prefix = prefix; }
    void SetIndex(int n);
    bool LoadImage(const QString &path, QString *reason = nullptr) { return m_image.Load(path, m_imageName, reason); }
    // Copies the mesh file; a failure leaves the camera without a mesh.
    bool LoadLut(const QString &path);

    QImage &GetImage() { return m_image.GetImage(); }
    QImage &GetWorkingCopy() { return m_workingCopy; }
    int GetWidth() const { return m_image.GetWidth(); }
    int GetHeight() const { return m_image.GetHeight(); }
    bool IsLoaded() const { return m_image.IsLoaded(); }
    int GetFormat() const { return m_image.GetFormat(); }
    bool IsLutLoaded() const { return m_lutLoaded; }
    QString GetImageName() const { return m_imageName; }
    QString GetLutName() const { return m_lutName; }

private:
    StitchCameraImage m_image;
    QImage m_workingCopy;
    bool m_lutLoaded = false;
    QString m_lutName;
    QString m_imageName;
    QString m_prefix;
};
