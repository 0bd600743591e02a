#include "window/BoardFrame.h"

#include "tb_simd.h"

#include "records/RowBands.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace {

constexpr quint64 kMaxConverted = 0x7FFFFFFFull;

#if defined(__x86_64__) || defined(__i386__)
// Byte shuffles that swap the first and third byte of every pixel of 48 bytes (16 pixels in three
// vectors): output vector k takes masks[k][i] from input vector i (0x80: a zero byte).
struct SwapMasks {
    alignas(16) quint8 masks[3][3][16];

    SwapMasks()
    {
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                for (int p = 0; p < 16; ++p) {
                    const int q = 16 * k + p;
                    const int from = q - q % 3 + (2 - q % 3);
                    masks[k][i][p] = from / 16 == i ? quint8(from % 16) : quint8(0x80);
                }
    }
};

// Sixteen pixels at a time; returns the number of pixels done.
__attribute__((target("ssse3"))) quint64 SwapBlocks(uchar *row, quint64 width)
{
    static const SwapMasks m;
    const auto mask = [&](int k, int i) { return _mm_load_si128(reinterpret_cast<const __m128i *>(m.masks[k][i])); };
    quint64 x = 0;
    for (; x + 16 <= width; x += 16) {
        uchar *p = row + 3 * x;
        const __m128i in[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 32))};
        for (int k = 0; k < 3; ++k) {
            __m128i out = _mm_setzero_si128();
            for (int i = 0; i < 3; ++i)
                out = _mm_or_si128(out, _mm_shuffle_epi8(in[i], mask(k, i)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(p + 16 * k), out);
        }
    }
    return x;
}
#endif

bool IsConvertible(const TbxYUVData::YUVHead &head)
{
    return (head.pixelFormat == 3 || head.pixelFormat == 4) && head.compactMode == 0;
}

// The converter's B, G, R pixels of a row turned into R, G, B in place.
void SwapRedBlue(uchar *row, quint64 width)
{
    quint64 x = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (tb_simd::Pick({tb_simd::Path::Ssse3}) == tb_simd::Path::Ssse3)
        x = SwapBlocks(row, width);
#endif
    for (uchar *p = row + 3 * x; x < width; ++x, p += 3)
        std::swap(p[0], p[2]);
}

// 8-bit 4:2:0 semi-planar frames whose package holds every line whole: converted in bands of
// line pairs, each band's lines copied together so that the converter sees a frame of its own.
bool ConvertsInBands(const TbxYUVData::YUVHead &head, quint64 yuvLen)
{
    return head.pixelFormat == 3 && head.compactMode == 0 && head.bitDepth == 0 && head.height % 2 == 0
           && head.lumaRowLength >= head.width && head.chromaRowLength >= head.width + (head.width & 1)
           && quint64(head.lumaRowLength) * head.height + quint64(head.chromaRowLength) * (head.height / 2) <= yuvLen;
}

// Line pairs first ... last - 1 of the frame into the picture's rows, as R, G, B.
bool ConvertBand(const TbxYUVData::YUVHead &head, const uchar *yuv, quint64 first, quint64 last, QImage &picture)
{
    const quint64 luma = head.lumaRowLength;
    const quint64 chroma = head.chromaRowLength;
    const quint64 pairs = last - first;
    const quint64 bandBytes = pairs * (2 * luma + chroma);
    const uchar *lines = yuv;
    static thread_local std::vector<uchar> band;
    if (2 * pairs != head.height) {
        band.resize(static_cast<size_t>(bandBytes));
        std::memcpy(band.data(), yuv + 2 * first * luma, static_cast<size_t>(2 * pairs * luma));
        std::memcpy(band.data() + 2 * pairs * luma, yuv + luma * head.height + first * chroma,
                    static_cast<size_t>(pairs * chroma));
        lines = band.data();
    }
    TbxYUVData::YUVHead part = head;
    part.height = static_cast<quint32>(2 * pairs);
    const quint64 rowBytes = static_cast<quint64>(picture.bytesPerLine());
    uchar *rows = picture.bits() + 2 * first * rowBytes;
    if (!TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT709, false, &part, lines, rows,
                              static_cast<quint32>(bandBytes), static_cast<quint32>(2 * pairs * rowBytes)))
        return false;
    for (quint64 y = 0; y < 2 * pairs; ++y)
        SwapRedBlue(rows + y * rowBytes, head.width);
    return true;
}

// The whole frame in bands on the pool, each in runs of line pairs whose lines stay in the
// cache from the copy to the swap (a single band converts the frame in place, without copies);
// false when a band fails or memory runs out.
bool ConvertBands(const TbxYUVData::YUVHead &head, const uchar *yuv, QImage &picture)
{
    constexpr quint64 kRunBytes = 96 * 1024;
    const quint64 pairBytes = 2 * quint64{head.lumaRowLength} + head.chromaRowLength;
    const quint64 run = std::max<quint64>(1, kRunBytes / pairBytes);
    const auto band = [&](int first, int last) -> char {
        try {
            if (2 * static_cast<quint64>(last - first) == head.height)
                return ConvertBand(head, yuv, 0, head.height / 2, picture);
            for (quint64 pair = static_cast<quint64>(first); pair < static_cast<quint64>(last); pair += run) {
                if (!ConvertBand(head, yuv, pair, std::min<quint64>(pair + run, static_cast<quint64>(last)), picture))
                    return false;
            }
            return true;
        } catch (const std::bad_alloc &) {
            return false;
        }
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
        std::vector<uchar> bgr(static_cast<size_t>(rowBytes * height), 0);
        const quint32 yuvLen = static_cast<quint32>(package.size()) - TbxYUVData::HEAD_SIZE;
        const bool converted = TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT709, false, &head, frame, bgr.data(),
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
