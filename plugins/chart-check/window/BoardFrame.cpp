/*
 * Turns one received package into an RGB888 picture, by one of two paths. Convert copies the head
 * out, works out the picture size, then asks ConvertsInBands whether the layout allows
 * ConvertBands to write straight into the image. Other frames go through a single YUVtoRGB call
 * into a B, G, R buffer that is copied into the picture with its colours reordered. The image
 * member is assigned only once a path has succeeded, so a failed call leaves it null.
 */
#include "window/BoardFrame.h"

#include "records/RowBands.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr quint64 kMaxConverted = 0x7FFFFFFFull;

// Decides what a failed YUVtoRGB means in Convert: for these heads the frame is dropped, for
// others the zeroed buffer is shown.
bool IsConvertible(const TbxYUVData::YUVHead &head)
{
    return (head.pixelFormat == 3 || head.pixelFormat == 4) && head.compactMode == 0;
}

// 8-bit 4:2:0 semi-planar frames whose package holds every line whole: converted in bands of
// line pairs.
bool ConvertsInBands(const TbxYUVData::YUVHead &head, quint64 yuvLen)
{
    // A chroma row holds two bytes for every two pixels, so an odd width is rounded up: width 5
    // needs 6 bytes.
    return head.pixelFormat == 3 && head.compactMode == 0 && head.bitDepth == 0 && head.height % 2 == 0
           && head.lumaRowLength >= head.width && head.chromaRowLength >= head.width + (head.width & 1)
           && quint64(head.lumaRowLength) * head.height + quint64(head.chromaRowLength) * (head.height / 2) <= yuvLen;
}

// The whole frame in bands of line pairs on the pool, each converted straight into the picture's
// rows as R, G, B; false when a band fails.
bool ConvertBands(const TbxYUVData::YUVHead &head, const uchar *yuv, QImage &picture)
{
    const quint64 luma = head.lumaRowLength;
    const quint64 chroma = head.chromaRowLength;
    const quint64 rowBytes = static_cast<quint64>(picture.bytesPerLine());
    const uchar *chromaLines = yuv + luma * head.height;
    // bits() may detach the image, so it is called once here, before the bands write their
    // separate rows through the pointer.
    uchar *rows = picture.bits();
    const auto band = [&](int first, int last) -> char {
        const quint64 pair = static_cast<quint64>(first);
        return TbxYUVData::Rows420sp8bitToRGB(TbxYUVData::VIDEO_STANDARD_BT709, false, yuv + 2 * pair * luma, luma,
                                              chromaLines + pair * chroma, chroma, head.width,
                                              static_cast<quint32>(2 * (last - first)), rows + 2 * pair * rowBytes,
                                              rowBytes);
    };
    const std::vector<char> done = MapRowBands<char>(0, static_cast<int>(head.height / 2), 2 * qint64{head.width}, band);
    return std::all_of(done.begin(), done.end(), [](char ok) { return ok != 0; });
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
    // Rows are padded to 4 bytes, as QImage pads them: width 5 gives (15 + 3) & ~3 = 16.
    const quint64 rowBytes = (3 * width + 3) & ~quint64(3);
    if (rowBytes * height > kMaxConverted)
        return false;
    try {
        const auto *frame = reinterpret_cast<const uchar *>(package.constData()) + TbxYUVData::HEAD_SIZE;
        if (ConvertsInBands(head, static_cast<quint64>(package.size()) - TbxYUVData::HEAD_SIZE)) {
            QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB888);
            if (picture.isNull() || static_cast<quint64>(picture.bytesPerLine()) != rowBytes
                || !ConvertBands(head, frame, picture))
                return false;
            image = picture;
            return true;
        }
        // Zero filled, so a format that YUVtoRGB refuses leaves black pixels.
        std::vector<uchar> bgr(static_cast<size_t>(rowBytes * height), 0);
        const quint32 yuvLen = static_cast<quint32>(package.size()) - TbxYUVData::HEAD_SIZE;
        const bool converted = TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT709, false, &head, frame, bgr.data(),
                                                    yuvLen, static_cast<quint32>(bgr.size()));
        if (!converted && IsConvertible(head))
            return false;
        QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB888);
        if (picture.isNull())
            return false;
        // The buffer has blue first and Format_RGB888 wants red first, so bytes 0 and 2 of each
        // pixel change places.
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
