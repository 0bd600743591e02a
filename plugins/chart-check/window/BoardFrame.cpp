#include "window/BoardFrame.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr quint64 kMaxConverted = 0x7FFFFFFFull;

bool IsConvertible(const TbxYUVData::YUVHead &head)
{
    return (head.pixelFormat == 3 || head.pixelFormat == 4) && head.compactMode == 0;
}

} // namespace

bool BoardFrame::Convert()
{
    image = QImage();
    head = TbxYUVData::YUVHead{};
    if (static_cast<quint64>(package.size()) < TbxYUVData::HEAD_SIZE)
        return false;
    std::memcpy(&head, package.constData(), TbxYUVData::HEAD_SIZE);
    const quint64 width = head.width;
    const quint64 height = head.height;
    if (width == 0 || height == 0)
        return true;
    const quint64 rowBytes = (3 * width + 3) & ~quint64(3);
    if (rowBytes * height > kMaxConverted)
        return false;
    try {
        std::vector<uchar> bgr(static_cast<size_t>(rowBytes * height), 0);
        const auto *yuv = reinterpret_cast<const uchar *>(package.constData()) + TbxYUVData::HEAD_SIZE;
        const quint32 yuvLen = static_cast<quint32>(package.size()) - TbxYUVData::HEAD_SIZE;
        const bool converted = TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT709, false, &head, yuv, bgr.data(),
                                                    yuvLen, static_cast<quint32>(bgr.size()));
        if (!converted && IsConvertible(head))
            return false;
        QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB888);
        if (picture.isNull())
            return false;
        for (quint64 y = 0; y < height; ++y) {
            const uchar *src = bgr.data() + y * rowBytes;
            uchar *dst = picture.scanLine(static_cast<int>(y));
            for (quint64 x = 0; x < width; ++x) {
                dst[3 * x] = src[3 * x + 2];
                dst[3 * x + 1] = src[3 * x + 1];
                dst[3 * x + 2] = src[3 * x];
            }
        }
        image = picture;
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}
