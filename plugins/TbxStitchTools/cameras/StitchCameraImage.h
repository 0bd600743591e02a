#pragma once

#include <QImage>
#include <QString>

// The image half of a camera input: the decoded source image and its re-encoded copy in the
// temporary folder, named by the camera's base name and the lower-case extension of its format
// (the libraries open "<prefix><n>.png" for format 3), with the format code of the extension.
class StitchCameraImage
{
public:
    enum Format { BMP = 1, JPG = 2, PNG = 3, NONE = 5 };

    // The format code of an extension such as ".PNG" (case ignored): 1, 2, 3, or 5 for another.
    static int FormatOfExtension(const QString &extension);
    // The name of a format code in the managers' reports: "bmp", "jpg", "png", else "unkown".
    static QString FormatName(int format);

    // Decodes path and writes its copy as temporary folder + baseName + extension. A failure
    // keeps the current image, format and copy; reason then tells why the file was refused (no
    // regular file, beyond the bound of an image file) and is empty for a file that does not
    // decode or a copy that cannot be written.
    bool Load(const QString &path, const QString &baseName, QString *reason = nullptr);

    QImage &GetImage() { return m_image; }
    const QImage &GetImage() const { return m_image; }
    int GetWidth() const { return m_image.width(); }
    int GetHeight() const { return m_image.height(); }
    bool IsLoaded() const { return m_loaded; }
    int GetFormat() const { return m_format; }
    // The copy's full path, empty when none is written.
    QString CopyPath() const { return m_copyPath; }

private:
    QImage m_image;
    bool m_loaded = false;
    int m_format = NONE;
    QString m_copyPath;
};

// A byte copy of a file (a LUT, a calibration) into the temporary folder: read whole, within a
// size limit, and replaced atomically. A failed copy removes the earlier one.
namespace StitchCameraCopy {
bool CopyFile(const QString &source, const QString &targetName);
}
