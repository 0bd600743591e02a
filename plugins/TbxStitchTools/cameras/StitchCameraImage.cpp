/*
 * Decodes an image file and writes it, encoded again, under a camera's base name in the temporary
 * folder, and copies other rig files there byte for byte. Load checks the file first, then
 * decodes, encodes and writes, and changes its members only at the end, so an early return leaves
 * the previous image in place.
 */
#include "cameras/StitchCameraImage.h"

#include "shell/TbxStitchConstants.h"

#include "util/TbxAtomicWriter.h"
#include "util/TbxBoundedRead.h"

#include <QBuffer>
#include <QFile>

namespace {

// No LUT, mesh or calibration file of a rig comes near this.
constexpr qint64 kMaxCopyBytes = qint64(256) << 20;

QString ExtensionOfFormat(int format)
{
    switch (format) {
    case StitchCameraImage::BMP:
        return QStringLiteral(".bmp");
    case StitchCameraImage::JPG:
        return QStringLiteral(".jpg");
    case StitchCameraImage::PNG:
        return QStringLiteral(".png");
    default:
        return QString();
    }
}

// The image encoded in the format its file name's extension names: png, bmp, else JPEG.
bool Encode(const QImage &image, const QString &extension, QByteArray &bytes)
{
    const QString lower = extension.toLower();
    const char *format = lower == QLatin1String(".png") ? "PNG" : lower == QLatin1String(".bmp") ? "BMP" : "JPG";
    QBuffer buffer(&bytes);
    return buffer.open(QIODevice::WriteOnly) && image.save(&buffer, format);
}

} // namespace

int StitchCameraImage::FormatOfExtension(const QString &extension)
{
    // The dot is part of the comparison: ".JPG" gives 2, while "jpg" and ".jpeg" both give 5.
    for (int format : {BMP, JPG, PNG}) {
        if (extension.compare(ExtensionOfFormat(format), Qt::CaseInsensitive) == 0)
            return format;
    }
    return NONE;
}

QString StitchCameraImage::FormatName(int format)
{
    const QString extension = ExtensionOfFormat(format);
    return extension.isEmpty() ? QStringLiteral("unkown") : extension.mid(1);
}

bool StitchCameraImage::Load(const QString &path, const QString &baseName, QString *reason)
{
    if (reason)
        reason->clear();
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = path.mid(dot);
    const int format = FormatOfExtension(extension);
    // An extension without a format code keeps its own spelling in lower case: "a.JPEG" gives a
    // ".jpeg" copy with JPEG data and format 5.
    const QString copyExtension = format == NONE ? extension.toLower() : ExtensionOfFormat(format);
    const QString name = QFile::decodeName(QFile::encodeName(path));
    if (TbxBoundedRead::Check(name, TbxBoundedRead::IMAGE_FILE_BYTES, reason) != TbxBoundedRead::READ)
        return false;
    QImage image;
    QByteArray bytes;
    if (!TbxBoundedRead::LoadImage(name, image) || !Encode(image, copyExtension, bytes))
        return false;
    const QString copyPath = TbxStitch::TempFolder() + baseName + copyExtension;
    if (!TbxAtomicWriter::Write(copyPath, bytes))
        return false;
    // The earlier copy goes only once the new one is on disk. With an unchanged path the write has
    // already replaced it, and removing it here would delete the new copy.
    if (!m_copyPath.isEmpty() && m_copyPath != copyPath)
        QFile::remove(m_copyPath);
    m_copyPath = copyPath;
    m_image = image;
    m_format = format;
    m_loaded = true;
    return true;
}

bool StitchCameraCopy::CopyFile(const QString &source, const QString &targetName)
{
    const QString target = TbxStitch::TempFolder() + targetName;
    QByteArray bytes;
    // A source that reads without error but holds no bytes counts as a failure too.
    if (TbxBoundedRead::Read(source, kMaxCopyBytes, bytes) != TbxBoundedRead::READ || bytes.isEmpty()
        || !TbxAtomicWriter::Write(target, bytes)) {
        QFile::remove(target);
        return false;
    }
    return true;
}
