/*
 * Builds the input files the stitching run tests need, as plain images and as LUT files whose
 * header and data length can be set field by field. LutBytes lays out the bytes, WriteLut puts
 * them on disk, and TempFile gives a path to write to.
 */
#include "StitchRunTestSupport.h"

#include "StitchTestSupport.h"

#include "stitch_tune.h"
#include "util/PathManager.h"

#include <QImage>
#include <QtEndian>

namespace stitchruntest {

bool WriteImage(const QString &path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(QColor(90, 120, 150));
    const QString lower = path.toLower();
    // Any extension other than .png and .bmp falls through to JPG, and the test ignores letter
    // case.
    const char *format = lower.endsWith(QLatin1String(".png")) ? "PNG" : lower.endsWith(QLatin1String(".bmp")) ? "BMP" : "JPG";
    return image.save(path, format);
}

QByteArray LutBytes(const LutSpec &spec)
{
    // The six words fill bytes 0 to 23; the rest of the 100-byte header stays zero.
    QByteArray bytes(100, '\0');
    const std::uint32_t words[6] = {spec.points, spec.rows, spec.word2, spec.word3, spec.width, spec.height};
    for (int i = 0; i < 6; ++i)
        qToLittleEndian(words[i], bytes.data() + 4 * i);
    const qint64 data = spec.rowBytes >= 0 ? spec.rowBytes : qint64(kz_gdc_get_lut_buf_stride(spec.width, 0)) * spec.rows;
    QByteArray rows(int(data), '\0');
    // Each 32-bit entry holds its own byte offset (0, 4, 8, ...), so misplaced data shows. With
    // rowBytes 10 the last two bytes stay zero.
    for (int i = 0; i + 4 <= rows.size(); i += 4)
        qToLittleEndian(std::int32_t(i), rows.data() + i);
    return bytes + rows;
}

bool WriteLut(const QString &path, const LutSpec &spec) { return WriteBytes(path, LutBytes(spec)); }

QString TempFile(const QString &name) { return PathManager::GetInstance()->GetTmpPath() + name; }

} // namespace stitchruntest
