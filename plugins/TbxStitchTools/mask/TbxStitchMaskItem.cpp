/*
 * Reads one PNG mask and, from a raw file of 16-bit samples, makes the grey picture that previews
 * its converted form. Load comes first: it sets the size and the .yuv name from which
 * LoadYuvPreview works out which file to open and how many bytes to read. The samples then pass
 * through ExpandGrey and CopyToImage into the preview.
 */
#include "mask/TbxStitchMaskItem.h"
#include "shell/TbxStitchConstants.h"
#include "util/TbxBoundedRead.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

// The mask's weights are 10-bit; the preview shows their upper 8 bits.
constexpr int kWeightShift = 2;

} // namespace

bool TbxStitchMaskItem::Load(const QString &path, QString *error)
{
    const auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    QString reason;
    if (TbxBoundedRead::Check(path, TbxBoundedRead::IMAGE_FILE_BYTES, &reason) != TbxBoundedRead::READ)
        return fail(TbxBoundedRead::Explain(QStringLiteral("File(%1) cannot be read!").arg(path), path, reason));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return fail(QStringLiteral("File(%1) is named without its folder!").arg(path));
    QImage image;
    if (!image.load(QFile::decodeName(QFile::encodeName(path)), "png"))
        return fail(QStringLiteral("File(%1) is no PNG image!").arg(path));
    if (image.width() > TbxStitch::kMostCameraSide || image.height() > TbxStitch::kMostCameraSide)
        return fail(QStringLiteral("File(%1) is %2 x %3 pixels, wider or higher than a camera image of %4 pixels!")
                        .arg(path)
                        .arg(image.width())
                        .arg(image.height())
                        .arg(TbxStitch::kMostCameraSide));
    // Members change only from here on, after the last check, so a failed load leaves the earlier
    // mask whole.
    m_image = image;
    m_width = m_image.width();
    m_height = m_image.height();
    m_name = path.mid(slash + 1);
    m_path = path;
    MakeYuvName(m_name);
    return true;
}

void TbxStitchMaskItem::MakeYuvName(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // "a.b.png" gives "a.b.yuv". An empty result makes LoadYuvPreview's path end in "/", which is
    // no file, so it returns false.
    m_yuvName = dot < 0 ? QString() : name.left(dot) + QStringLiteral(".yuv");
}

bool TbxStitchMaskItem::LoadYuvPreview(const QString &outputFolder)
{
    if (outputFolder.isEmpty())
        return false;
    const QString path = outputFolder + QLatin1Char('/') + m_yuvName;
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (TbxBoundedRead::Open(file, TbxBoundedRead::ANY_SIZE) != TbxBoundedRead::READ)
        return false;
    // With sides up to 8192 this is at most 67108864, so the doubled byte count still fits an int.
    const qint64 samples = qint64(m_width) * m_height;
    // A longer file is accepted, and only its first width x height samples are read.
    if (samples <= 0 || file.size() < samples * 2)
        return false;
    const QByteArray plane = file.read(samples * 2);
    if (plane.size() != samples * 2)
        return false;
    QByteArray grey(int(samples), Qt::Uninitialized);
    const auto *bytes = reinterpret_cast<const uchar *>(plane.constData());
    for (qint64 i = 0; i < samples; ++i) {
        // Low byte first: 0x00 0x02 is 512 and shows as 128, 0xFF 0x03 is 1023 and shows as 255.
        // Larger samples are held at 255 so that they do not wrap in the char.
        const unsigned sample = unsigned(bytes[2 * i]) | unsigned(bytes[2 * i + 1]) << 8;
        grey[int(i)] = char(std::min(sample >> kWeightShift, 255u));
    }
    QImage preview(m_width, m_height, QImage::Format_RGB888);
    if (preview.isNull())
        return false;
    CopyToImage(ExpandGrey(grey), preview);
    m_yuvPreview = preview;
    return true;
}

QByteArray TbxStitchMaskItem::ExpandGrey(const QByteArray &grey)
{
    QByteArray rgb(grey.size() * 3, Qt::Uninitialized);
    for (int i = 0; i < grey.size(); ++i)
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = grey[i];
    return rgb;
}

void TbxStitchMaskItem::CopyToImage(const QByteArray &rgb, QImage &image)
{
    const int rowBytes = image.width() * 3;
    // Copied row by row because QImage pads each scan line to 4 bytes: a width of 5 has 15 bytes
    // of pixels in a 16-byte line. A short buffer ends the copy at its last full row.
    for (int y = 0; y < image.height() && (y + 1) * rowBytes <= rgb.size(); ++y)
        std::memcpy(image.scanLine(y), rgb.constData() + y * rowBytes, size_t(rowBytes));
}
