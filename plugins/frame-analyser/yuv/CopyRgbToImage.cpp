/*
 * Copies pixel by pixel into an image the caller has already allocated, swapping the first and
 * third byte; the checks come before the first write.
 */
#include "yuv/CopyRgbToImage.h"

#include <QImage>

namespace TbxFrame {

bool CopyRgbToImage(const OrbBuffer<unsigned char> &rgb, QImage &image)
{
    if (image.format() != QImage::Format_RGB888 || image.isNull() || !rgb.data)
        return false;
    const quint64 width = quint64(image.width());
    const quint64 height = quint64(image.height());
    if (quint64(rgb.count) != width * height * 4)
        return false;
    // Rows round up to four bytes: width 1922 gives 5766, padded to 5768.
    const quint64 rowBytes = (width * 3 + 3) / 4 * 4;
    for (quint64 y = 0; y < height; ++y) {
        const unsigned char *in = rgb.data + y * rowBytes;
        uchar *out = image.scanLine(int(y));
        for (quint64 x = 0; x < width; ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
    return true;
}

} // namespace TbxFrame
