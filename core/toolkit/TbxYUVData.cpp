/*
 * Writes, reads, packs and unpacks YUV frames and converts them to padded three-byte pixel rows.
 * BufferToFile and BufferToBytes share one dispatcher, BufferTo, whose writers see just a
 * FrameSink. YUVtoRGB picks coefficients and a converter by header; the converters let YuvRows do
 * the leading pixels of a row when the coefficients fit, and finish the rest themselves. Geometry
 * is checked before the pixel loops, which then index without tests. CreateBmpFromYCbCr stands
 * apart: it reads a matrix from the board, inverts it and stores a bitmap. Failure texts are kept
 * per thread.
 */
#include "toolkit/TbxYUVData.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "FramePacking.h"
#include "YuvRows.h"
#include "toolkit/GammaUtils.h"
#include "toolkit/TbxImage.h"
#include "util/PathManager.h"
#include "util/QFileEx.h"
#include "util/TbxAtomicWriter.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {

// Set by Fail and left alone by success, so it is meaningful right after a failed call in the same
// thread.
thread_local QString t_lastError;
// Atomic because the setter may run in a different thread from the conversion that reads it.
std::atomic<int> g_cscReadTimeoutMs{0};

const quint64 kMax32 = std::numeric_limits<quint32>::max();

bool Fail(const QString &text)
{
    t_lastError = text;
    return false;
}

bool Is10Bit(const TbxYUVData::YUVHead *h)
{
    // Every code other than 0 counts as 10-bit in the stride and size calculations; the readers
    // and converters are stricter and test for 1.
    return h->bitDepth != 0;
}

quint64 Stride64(const TbxYUVData::YUVHead *h)
{
    // This combination has two bytes per pixel and its own alignment of 256: a width of 1000 gives
    // 2000 bytes and a stride of 2048.
    if (h->pixelFormat == 3 && h->compactMode == 2)
        return FramePacking::RoundUp(2ull * h->width, 256);
    const quint64 bits = Is10Bit(h) ? 10 : 8;
    const quint64 bytes = (bits * h->width + 7) / 8;
    return FramePacking::RoundUp(bytes, FramePacking::TableAlignment());
}

quint32 To32(quint64 v)
{
    // 0 stands for a size that does not fit 32 bits.
    return v > kMax32 ? 0 : static_cast<quint32>(v);
}

// Frame size with w bytes per line.
quint64 FrameSize(const TbxYUVData::YUVHead *h, quint64 w)
{
    const quint64 height = h->height;
    // The factors count luma and chroma together: two bytes per luma byte for formats 0 and 2, one
    // and a half for 1 and 3, one for 4. With w = 1920 and 1080 lines, format 3 gives 3110400
    // bytes. An unknown format gives 0.
    switch (h->pixelFormat) {
    case 0:
    case 2:
        return w * height * 2;
    case 1:
    case 3:
        return w * height * 3 / 2;
    case 4:
        return w * height;
    default:
        return 0;
    }
}

quint64 Packed10LineBytes(quint64 width)
{
    return (10 * width + 7) / 8;
}

quint64 RgbRowBytes(quint64 width)
{
    // Bitmap rows end on a multiple of 4 bytes: 5 pixels take 15 bytes and occupy 16.
    return (3 * width + 3) / 4 * 4;
}

// Where the frame writers put their bytes: a file, or memory.
using FrameSink = std::function<bool(const uchar *data, quint32 count)>;

FrameSink FileSink(QFileEx &f)
{
    // The sink keeps a reference to f, so it must not outlive the file object. A partial write
    // counts as failure.
    return [&f](const uchar *data, quint32 count) { return f.Write(data, count) == static_cast<qint64>(count); };
}

FrameSink ByteSink(QByteArray &bytes)
{
    return [&bytes](const uchar *data, quint32 count) {
        // The array's size is an int here, so a frame that would grow it past that limit is
        // refused before the narrowing cast.
        if (quint64(bytes.size()) + count > quint64(std::numeric_limits<int>::max()))
            return false;
        bytes.append(reinterpret_cast<const char *>(data), int(count));
        return true;
    };
}

bool WriteAll(const FrameSink &f, const uchar *data, quint64 count)
{
    // Sinks take a 32-bit count; a larger one would be cut off silently by the cast below.
    if (count > kMax32)
        return Fail(QStringLiteral("The frame is too large to write."));
    if (count == 0)
        return true;
    if (!f(data, static_cast<quint32>(count)))
        return Fail(QStringLiteral("Writing the frame file failed."));
    return true;
}

bool ReadAll(QFileEx &f, uchar *data, quint64 count)
{
    if (count > kMax32)
        return Fail(QStringLiteral("The frame is too large to read."));
    if (count == 0)
        return true;
    // Anything short of the full count is a failure, with data possibly filled in part.
    if (f.Read(data, static_cast<quint32>(count)) != static_cast<qint64>(count))
        return Fail(QStringLiteral("The frame file ends before the frame does."));
    return true;
}

bool Check(quint64 offset, quint64 count, quint64 pitch, quint64 lineBytes, quint64 len, const char *what)
{
    QString error;
    if (FramePacking::CheckLines(offset, count, pitch, lineBytes, len, what, error))
        return true;
    return Fail(error);
}

// Bytes of a 4:2:0 semi-planar frame of height lines of stride bytes, saturated.
quint64 Semiplanar420Size(quint64 stride, quint64 height)
{
    // Saturation matters for the callers' comparisons: even after the halving, an overflowed size
    // stays far above a 32-bit buffer length and is rejected. An exact size for a stride of 64 and
    // 4 lines is 64 * 4 * 3 / 2 = 384.
    return FramePacking::Product(FramePacking::Product(stride, height), 3) / 2;
}

// The packed 10-bit lines of a semi-planar frame inside a buffer of len bytes.
bool CheckPacked420sp10bit(const TbxYUVData::YUVHead *h, quint64 len)
{
    const quint64 height = h->height;
    // Chroma has half as many lines, rounded down, so a one-line frame has none and only its luma
    // is measured.
    const quint64 chromaLines = height > 1 ? height / 2 : 0;
    const quint64 lineBytes = Packed10LineBytes(h->width);
    return Check(0, height, h->lumaRowLength, lineBytes, len, "luma")
        && Check(height * h->lumaRowLength, chromaLines, h->chromaRowLength, lineBytes, len, "chroma");
}

// The semi-planar writers' condition: the buffer holds height luma lines and height / 2
// chroma lines of their row lengths, each line at least width bytes long.
bool CheckSemiPlanar(const TbxYUVData::YUVHead *h, quint64 lineBytes, quint64 len)
{
    const quint64 height = h->height;
    const quint64 lumaEnd = height * h->lumaRowLength;
    // This total counts full rows, including the padding behind the last line. The two checks
    // after it make sure that each row is long enough for the bytes taken from it.
    if (lumaEnd + (height / 2) * h->chromaRowLength > len)
        return Fail(QStringLiteral("The buffer of %1 bytes is shorter than the frame.").arg(len));
    return Check(0, height, h->lumaRowLength, lineBytes, len, "luma")
        && Check(lumaEnd, height / 2, h->chromaRowLength, lineBytes, len, "chroma");
}

// Indexed by standard, then by limited range. The nine numbers are the R, G and B rows, each with
// factors for Y, U and V, scaled by 4096; the last number is the luma offset. In the first entry,
// Y = 100 and V = 148 give red (4096 * 100 + 5616 * 20) / 4096 = 127.
const TbxYUVData::YUVtoRGBCoeff kCoeffs[2][2] = {
    // BT.601: full range, limited range
    {{{4096, 0, 5616, 4096, -1376, -2859, 4096, 7094, 0}, 0},
     {{4768, 0, 6537, 4768, -1602, -3330, 4768, 8266, 0}, 16}},
    // BT.709
    {{{4096, 0, 6308, 4096, -750, -1880, 4096, 7438, 0}, 0},
     {{4768, 0, 7344, 4768, -872, -2187, 4768, 8663, 0}, 16}},
};

inline uchar ClampByte(qint64 v)
{
    if (v <= 0)
        return 0;
    if (v >= 255)
        return 255;
    return static_cast<uchar>(v);
}

// One B, G, R pixel; sums divided by 4096 toward zero (negative sums end at 0 either way).
template <typename T>
inline void PutPixel(const T *c, T y, T rv, T gu, T bu, uchar *px)
{
    // rv, gu and bu are the chroma shares, computed once by the caller because two neighbouring
    // pixels use the same ones.
    px[0] = ClampByte((c[6] * y + bu) >> 12);
    px[1] = ClampByte((c[3] * y + gu) >> 12);
    px[2] = ClampByte((c[0] * y + rv) >> 12);
}

// True when the sums of three coefficient products fit in 32 bits for every sample value
// (at most 16383 after the 10-bit division, plus the luma offset).
bool FitsInt32(const TbxYUVData::YUVtoRGBCoeff &c)
{
    // With the largest permitted values, luma reaches 32768 * 17407 and each chroma product 32768
    // * 16255, together 1635680256, which is below the 32-bit limit of 2147483647. Widening these
    // bounds requires redoing that sum.
    for (qint64 v : c.coeff) {
        if (v > (1 << 15) || v < -(1 << 15))
            return false;
    }
    return c.lumaOffset >= -1024 && c.lumaOffset <= 1024;
}

// Luma source reading 8-bit bytes, 16-bit samples, or little-endian byte pairs.
struct Bytes8 {
    // Borrowed pointer; the caller's buffer must outlive the conversion. The index counts samples
    // in each of the three sources, whatever their size in bytes.
    const uchar *p;
    int operator[](quint64 i) const { return p[i]; }
};
struct Samples16 {
    const quint16 *p;
    // Drops the two low bits to bring a 10-bit sample to the 8-bit scale, 1023 to 255 and 512 to
    // 128, so that the same coefficients and chroma centre of 128 apply.
    int operator[](quint64 i) const { return p[i] >> 2; }
};
struct BytePairs16 {
    const uchar *p;
    // Assembles the sample from single bytes, so p may have any alignment.
    int operator[](quint64 i) const { return (p[2 * i] | (p[2 * i + 1] << 8)) >> 2; }
};

// 4:2:0 with interleaved V, U chroma pairs. Positions are in elements of the source.
// The first pixels of a row by the step converter: none for sources it does not read.
template <typename Src>
quint32 RowSteps(const YuvRows::Coefficients &, Src, quint64, quint64, quint32, uchar *)
{
    // Zero makes Convert420 compute the whole row with its own loop.
    return 0;
}

// Little-endian 16-bit samples, whether given as words or as byte pairs.
template <>
quint32 RowSteps(const YuvRows::Coefficients &k, BytePairs16 src, quint64 yLine, quint64 cLine, quint32 width,
                 uchar *px)
{
    // Positions are in samples and p counts bytes, hence the doubling. The result is rounded down
    // to even because the caller's loop must resume on a chroma pair: after 7 finished pixels it
    // restarts at pixel 6 and writes it again.
    return YuvRows::Row420Words(k, src.p + 2 * yLine, src.p + 2 * cLine, width, px) & ~1u;
}

template <>
quint32 RowSteps(const YuvRows::Coefficients &k, Samples16 src, quint64 yLine, quint64 cLine, quint32 width,
                 uchar *px)
{
    // Looking at the words as bytes assumes that the host stores them low byte first.
    return RowSteps(k, BytePairs16{reinterpret_cast<const uchar *>(src.p)}, yLine, cLine, width, px);
}

template <typename T, typename Src>
void Convert420(const TbxYUVData::YUVtoRGBCoeff &coeff, quint32 width, quint32 height, Src src, quint64 lumaPitch,
                quint64 chromaStart, quint64 chromaPitch, uchar *out)
{
    T c[9];
    // The coefficients are taken over into T so that all products and sums are computed in that
    // width; Convert420Any picks a T that cannot overflow.
    for (int i = 0; i < 9; ++i)
        c[i] = static_cast<T>(coeff.coeff[i]);
    const T offset = coeff.lumaOffset;
    YuvRows::Coefficients fitted;
    // fitted is meaningful only when Fits returns true, so the two are used together.
    const bool steps = YuvRows::Fits(coeff.coeff, coeff.lumaOffset, fitted);
    const quint64 rowBytes = RgbRowBytes(width);
    for (quint32 i = 0; i < height; ++i) {
        const quint64 yLine = i * lumaPitch;
        const quint64 cLine = chromaStart + (i / 2) * chromaPitch;
        uchar *px = out + i * rowBytes;
        const quint32 first = steps ? RowSteps(fitted, src, yLine, cLine, width, px) : 0;
        px += 3ull * first;
        // j must be even here, since it addresses a luma sample and the V of its pair at once; U
        // follows at j + 1.
        for (quint32 j = first; j < width; j += 2) {
            const T v = src[cLine + j] - 128;
            const T u = src[cLine + j + 1] - 128;
            const T rv = c[2] * v;
            const T gu = c[4] * u + c[5] * v;
            const T bu = c[7] * u;
            PutPixel<T>(c, src[yLine + j] - offset, rv, gu, bu, px);
            px += 3;
            // The last pixel of an odd width has no partner. Its chroma pair has still been read
            // in full above.
            if (j + 1 < width) {
                PutPixel<T>(c, src[yLine + j + 1] - offset, rv, gu, bu, px);
                px += 3;
            }
        }
        // Clears the padding so that the output does not depend on what the buffer held before.
        for (quint64 k = 3ull * width; k < rowBytes; ++k)
            out[i * rowBytes + k] = 0;
    }
}

// The 8-bit rows with 32-bit sums: per-byte tables of the products and a table of the clamped
// results; two pixels share one chroma pair.
class Rows420Bytes32
{
public:
    explicit Rows420Bytes32(const TbxYUVData::YUVtoRGBCoeff &coeff);
    Rows420Bytes32(const Rows420Bytes32 &) = delete; // clamp points into clampTable
    Rows420Bytes32 &operator=(const Rows420Bytes32 &) = delete;

    // One row of width pixels, then zeros up to a multiple of 4 bytes.
    void Row(const uchar *y, const uchar *c, quint32 width, uchar *px, YuvRows::Order order) const;

private:
    // Products for each byte value, still scaled by 4096: yr, yg and yb for luma, vr and vg for V,
    // ug and ub for U. A pixel then costs lookups and additions instead of multiplications.
    qint32 yr[256], yg[256], yb[256], vr[256], ug[256], vg[256], ub[256];
    std::vector<uchar> clampTable;
    // Points at the entry for result 0, so that it can be indexed directly with a negative sum.
    const uchar *clamp = nullptr;
    YuvRows::Coefficients fitted{};
    bool steps = false;
};

Rows420Bytes32::Rows420Bytes32(const TbxYUVData::YUVtoRGBCoeff &coeff)
{
    for (int k = 0; k < 256; ++k) {
        // The products are 32-bit, so the coefficients must have passed FitsInt32, or be the
        // built-in ones, before an object is made.
        const qint32 y = k - coeff.lumaOffset;
        const qint32 d = k - 128;
        yr[k] = qint32(coeff.coeff[0]) * y;
        yg[k] = qint32(coeff.coeff[3]) * y;
        yb[k] = qint32(coeff.coeff[6]) * y;
        vr[k] = qint32(coeff.coeff[2]) * d;
        ug[k] = qint32(coeff.coeff[4]) * d;
        vg[k] = qint32(coeff.coeff[5]) * d;
        ub[k] = qint32(coeff.coeff[7]) * d;
    }
    // Range of the sums, divided by 4096 rounding down.
    qint64 lo = 0;
    qint64 hi = 0;
    // Adding the smallest entries of the tables, and likewise the largest, bounds every sum that
    // Row can form from them, whatever bytes a frame contains.
    auto extend = [&](std::initializer_list<const qint32 *> tables) {
        qint64 sumLo = 0;
        qint64 sumHi = 0;
        for (const qint32 *t : tables) {
            sumLo += *std::min_element(t, t + 256);
            sumHi += *std::max_element(t, t + 256);
        }
        lo = std::min(lo, sumLo >> 12);
        hi = std::max(hi, sumHi >> 12);
    };
    // These groups must mirror the sums in Row: red from yr and vr, green from three tables, blue
    // from yb and ub. A term added there and not here could index outside clampTable.
    extend({yr, vr});
    extend({yg, ug, vg});
    extend({yb, ub});
    // For BT.601 full range the blue sums are the widest, from -222 to 474, so the table has 697
    // entries.
    clampTable.resize(static_cast<size_t>(hi - lo + 1));
    for (qint64 v = lo; v <= hi; ++v)
        clampTable[static_cast<size_t>(v - lo)] = static_cast<uchar>(v < 0 ? 0 : (v > 255 ? 255 : v));
    // lo starts at 0 and can only fall, while hi can only rise, so the shifted pointer stays
    // inside the vector. With lo = -222, clamp[-222] is the first entry.
    clamp = clampTable.data() - lo;
    steps = YuvRows::Fits(coeff.coeff, coeff.lumaOffset, fitted);
}

void Rows420Bytes32::Row(const uchar *y, const uchar *c, quint32 width, uchar *px, YuvRows::Order order) const
{
    // Green stays in the middle; the order swaps the outer two bytes, 0 and 2.
    const int blue = order == YuvRows::Order::BlueFirst ? 0 : 2;
    const int red = 2 - blue;
    // px moves along while pixels are written, so the start of the row is kept for the padding at
    // the end.
    uchar *const row = px;
    // The count of pixels already done must be even, because c[j] below is taken as the V of a
    // pair.
    quint32 j = steps ? YuvRows::Row420Bytes(fitted, y, c, width, px, order) : 0;
    px += 3ull * j;
    for (; j + 1 < width; j += 2, px += 6) {
        const qint32 rv = vr[c[j]];
        const qint32 gu = ug[c[j + 1]] + vg[c[j]];
        const qint32 bu = ub[c[j + 1]];
        const uchar y0 = y[j];
        const uchar y1 = y[j + 1];
        // The shift rounds negative sums down, the same way the constructor computed lo, so the
        // index stays within the table.
        px[blue] = clamp[(yb[y0] + bu) >> 12];
        px[1] = clamp[(yg[y0] + gu) >> 12];
        px[red] = clamp[(yr[y0] + rv) >> 12];
        px[3 + blue] = clamp[(yb[y1] + bu) >> 12];
        px[4] = clamp[(yg[y1] + gu) >> 12];
        px[3 + red] = clamp[(yr[y1] + rv) >> 12];
    }
    // The last pixel of an odd width still reads c[j + 1]. The chroma line must therefore hold
    // width + 1 bytes.
    if (j < width) {
        const uchar y0 = y[j];
        px[blue] = clamp[(yb[y0] + ub[c[j + 1]]) >> 12];
        px[1] = clamp[(yg[y0] + ug[c[j + 1]] + vg[c[j]]) >> 12];
        px[red] = clamp[(yr[y0] + vr[c[j]]) >> 12];
    }
    for (quint64 k = 3ull * width; k < RgbRowBytes(width); ++k)
        row[k] = 0;
}

void Convert420Bytes32(const TbxYUVData::YUVtoRGBCoeff &coeff, quint32 width, quint32 height, const uchar *yuv,
                       quint64 lumaPitch, quint64 chromaStart, quint64 chromaPitch, uchar *out)
{
    // The tables depend on the coefficients alone, so one set serves all rows of the frame.
    const Rows420Bytes32 rows(coeff);
    const quint64 rowBytes = RgbRowBytes(width);
    for (quint32 i = 0; i < height; ++i)
        rows.Row(yuv + quint64(i) * lumaPitch, yuv + chromaStart + (i / 2) * chromaPitch, width,
                 out + quint64(i) * rowBytes, YuvRows::Order::BlueFirst);
}

template <typename Src>
void Convert420Any(const TbxYUVData::YUVtoRGBCoeff &coeff, quint32 width, quint32 height, Src src, quint64 lumaPitch,
                   quint64 chromaStart, quint64 chromaPitch, uchar *out)
{
    // The 32-bit sums are the common case; coefficients or an offset outside the proven bounds
    // fall back to 64-bit sums with the same loop.
    if (FitsInt32(coeff))
        Convert420<qint32>(coeff, width, height, src, lumaPitch, chromaStart, chromaPitch, out);
    else
        Convert420<qint64>(coeff, width, height, src, lumaPitch, chromaStart, chromaPitch, out);
}

// Checks of the converters: luma lines, the chroma line of every luma line (pairs rounded up
// to whole pairs), and the output lines.
bool CheckConvert(const TbxYUVData::YUVHead *h, quint64 lumaPitch, quint64 chromaStart, quint64 chromaPitch,
                  quint64 srcLen, quint64 outLen, bool chroma)
{
    const quint64 width = h->width;
    const quint64 height = h->height;
    if (!Check(0, height, lumaPitch, width, srcLen, "luma"))
        return false;
    // Lines and pairs are both rounded up, as the loops read them: a 5 x 5 frame needs 3 chroma
    // lines of 6 elements. Lengths here are in source elements, which for 10-bit data are samples,
    // not bytes.
    if (chroma && !Check(chromaStart, (height + 1) / 2, chromaPitch, width + (width & 1), srcLen, "chroma"))
        return false;
    if (FramePacking::Product(height, RgbRowBytes(width)) > outLen)
        return Fail(QStringLiteral("The pixel buffer of %1 bytes is shorter than %2 lines of %3 bytes.")
                        .arg(outLen).arg(height).arg(RgbRowBytes(width)));
    return true;
}

// A packed 10-bit semi-planar frame, whose lines and output the caller has checked, converted
// line by line: each line is unpacked into a buffer of the thread as the frame's samples would be
// (samples past the last whole group of four are 0), then converted as dense samples are.
bool ConvertPacked420sp10bit(const TbxYUVData::YUVtoRGBCoeff &c, const TbxYUVData::YUVHead *h, const uchar *packed,
                             quint64 packedLen, uchar *out)
{
    // Kept between calls so that converting a series of frames of the same width does not allocate
    // each time.
    static thread_local std::vector<quint16> lines;
    const quint64 width = h->width;
    const quint64 height = h->height;
    // The line buffer is sized by the width: one packed line of it must lie in the input, also in
    // a frame without lines, whose width no line check has measured.
    const quint64 lineBytes = Packed10LineBytes(width);
    if (!Check(0, 1, lineBytes, lineBytes, packedLen, "luma"))
        return false;
    const quint32 groups = static_cast<quint32>(width / 4);
    const quint64 chromaStart = height * h->lumaRowLength;
    // Luma line, chroma line, and one sample more for a chroma pair read past an odd width.
    try {
        // Luma takes the first width samples and chroma the next. Clearing them all also gives the
        // samples behind the last whole group their value of 0, since the unpacking below leaves
        // those places alone.
        lines.assign(size_t(2 * width + 2), 0);
    } catch (const std::bad_alloc &) {
        return Fail(QStringLiteral("Out of memory."));
    }
    quint16 *luma = lines.data();
    quint16 *chroma = lines.data() + width;
    const quint64 rowBytes = RgbRowBytes(width);
    // A value that no i / 2 equals, so the first line is certain to load its chroma.
    quint64 chromaRow = ~quint64(0);
    for (quint64 i = 0; i < height; ++i) {
        FramePacking::Unpack10(packed + i * h->lumaRowLength, luma, groups);
        // The chroma line is unpacked once and reused for the second luma line of the pair.
        if (i / 2 != chromaRow) {
            chromaRow = i / 2;
            // A chroma row index of height / 2 lies beyond the stored rows, so zero samples take
            // its place instead of a read past the chroma data.
            if (chromaRow < height / 2)
                FramePacking::Unpack10(packed + chromaStart + chromaRow * h->chromaRowLength, chroma, groups);
            else
                std::fill(chroma, chroma + width, quint16(0));
        }
        // Converts a frame of one line: the chroma start of width points right behind the luma
        // samples, and the line's place in the picture comes from the output pointer.
        Convert420Any(c, h->width, 1, Samples16{lines.data()}, width, width, width, out + i * rowBytes);
    }
    return true;
}

} // namespace

quint32 TbxYUVData::CalcStride(const YUVHead *h)
{
    if (h == nullptr)
        return 0;
    return To32(Stride64(h));
}

quint32 TbxYUVData::CalcNonCompactFrameSize(const YUVHead *h)
{
    if (h == nullptr)
        return 0;
    // For this layout the size is stride times height, with no extra factor for chroma;
    // CalcCompactFrameSize returns the same number.
    if (h->pixelFormat == 3 && h->compactMode == 2)
        return To32(FramePacking::Product(Stride64(h), h->height));
    // Unpacked 10-bit samples take one 16-bit word each, so a line has twice as many bytes as
    // samples.
    const quint64 w = Is10Bit(h) ? 2ull * h->width : h->width;
    return To32(FrameSize(h, w));
}

quint32 TbxYUVData::CalcCompactFrameSize(const YUVHead *h)
{
    if (h == nullptr)
        return 0;
    if (h->pixelFormat == 3 && h->compactMode == 2)
        return To32(FramePacking::Product(Stride64(h), h->height));
    return To32(FrameSize(h, Stride64(h)));
}

bool TbxYUVData::Save420sp8bit(QFileEx &f, const YUVHead *h, const uchar *data, quint32 len)
{
    // Wraps the file in a sink. The other Save methods do the same, so files and memory get
    // identical bytes.
    return Put420sp8bit(FileSink(f), h, data, len);
}

bool TbxYUVData::Put420sp8bit(const FrameSink &f, const YUVHead *h, const uchar *data, quint32 len)
{
    if (h == nullptr || data == nullptr)
        return Fail(QStringLiteral("No frame."));
    if (!CheckSemiPlanar(h, h->width, len))
        return false;
    // Without luma padding the buffer goes out in one write. All len bytes are written, including
    // any that follow the frame.
    if (h->lumaRowLength == h->width)
        return WriteAll(f, data, len);
    const quint64 height = h->height;
    // Otherwise the padding is dropped: a row length of 2048 and a width of 1920 put 1920 bytes
    // per line into the file.
    for (quint64 i = 0; i < height; ++i) {
        if (!WriteAll(f, data + i * h->lumaRowLength, h->width))
            return false;
    }
    const uchar *chroma = data + height * h->lumaRowLength;
    for (quint64 i = 0; i < height / 2; ++i) {
        if (!WriteAll(f, chroma + i * h->chromaRowLength, h->width))
            return false;
    }
    return true;
}

bool TbxYUVData::Save400n8bit(QFileEx &f, const YUVHead *h, const uchar *data, quint32 len)
{
    return Put400n8bit(FileSink(f), h, data, len);
}

bool TbxYUVData::Put400n8bit(const FrameSink &f, const YUVHead *h, const uchar *data, quint32 len)
{
    if (h == nullptr || data == nullptr)
        return Fail(QStringLiteral("No frame."));
    // No chroma is expected for this format, so len needs to cover just the luma lines.
    if (!Check(0, h->height, h->lumaRowLength, h->width, len, "luma"))
        return false;
    for (quint64 i = 0; i < h->height; ++i) {
        if (!WriteAll(f, data + i * h->lumaRowLength, h->width))
            return false;
    }
    return true;
}

bool TbxYUVData::Save420p8bit(QFileEx &f, const YUVHead *h, const uchar *data, quint32 len)
{
    return Put420p8bit(FileSink(f), h, data, len);
}

bool TbxYUVData::Put420p8bit(const FrameSink &f, const YUVHead *h, const uchar *data, quint32 len)
{
    if (h == nullptr || data == nullptr)
        return Fail(QStringLiteral("No frame."));
    if (!CheckSemiPlanar(h, h->width, len))
        return false;
    const quint64 height = h->height;
    for (quint64 i = 0; i < height; ++i) {
        if (!WriteAll(f, data + i * h->lumaRowLength, h->width))
            return false;
    }
    // No chroma lines: nothing more to write (and no line buffer for a width never checked).
    if (h->width < 2 || height / 2 == 0)
        return true;
    // An odd width loses its unpaired last chroma byte: 5 gives 2 samples per plane line.
    const quint32 half = h->width / 2;
    std::vector<uchar> line(half);
    const uchar *chroma = data + height * h->lumaRowLength;
    // U plane (odd bytes), then V plane (even bytes).
    for (int plane = 1; plane >= 0; --plane) {
        // The chroma is walked twice, once per plane, because a sink can only be appended to and U
        // must be complete before V begins. Memory V0 U0 V1 U1 becomes U0 U1, then V0 V1.
        for (quint64 i = 0; i < height / 2; ++i) {
            const uchar *src = chroma + i * h->chromaRowLength;
            for (quint32 p = 0; p < half; ++p)
                line[p] = src[2 * p + plane];
            if (!WriteAll(f, line.data(), half))
                return false;
        }
    }
    return true;
}

bool TbxYUVData::Save420sp10bit(QFileEx &f, const YUVHead *h, const uchar *packed, quint32 len)
{
    return Put420sp10bit(FileSink(f), h, packed, len);
}

bool TbxYUVData::Put420sp10bit(const FrameSink &f, const YUVHead *h, const uchar *packed, quint32 len)
{
    if (h == nullptr || packed == nullptr)
        return Fail(QStringLiteral("No frame."));
    const quint64 width = h->width;
    if (!CheckSemiPlanar(h, Packed10LineBytes(width), len))
        return false;
    // Without lines the width was never checked against the buffer: allocate nothing for it.
    if (h->height == 0)
        return true;
    // Zeroed once and reused for each line. With a width of 10, two groups fill samples 0 to 7,
    // and 8 and 9 go into the file as 0.
    std::vector<quint16> samples(width, 0);
    std::vector<uchar> bytes(2 * width);
    const quint64 height = h->height;
    auto writeLine = [&](const uchar *src) {
        FramePacking::Unpack10(src, samples.data(), static_cast<quint32>(width / 4));
        for (quint64 k = 0; k < width; ++k) {
            // Low byte first regardless of the host, so sample 0x3FF is stored as FF 03.
            bytes[2 * k] = static_cast<uchar>(samples[k] & 0xFF);
            bytes[2 * k + 1] = static_cast<uchar>(samples[k] >> 8);
        }
        return WriteAll(f, bytes.data(), bytes.size());
    };
    for (quint64 i = 0; i < height; ++i) {
        if (!writeLine(packed + i * h->lumaRowLength))
            return false;
    }
    const uchar *chroma = packed + height * h->lumaRowLength;
    for (quint64 i = 0; i < height / 2; ++i) {
        if (!writeLine(chroma + i * h->chromaRowLength))
            return false;
    }
    return true;
}

bool TbxYUVData::Read420sp8bit(const YUVHead *h, QFileEx &f, uchar *data, quint32 len)
{
    if (h == nullptr || data == nullptr)
        return Fail(QStringLiteral("No frame."));
    const quint64 stride = Stride64(h);
    const quint64 height = h->height;
    // A luma-only frame has no chroma lines, in the file or in the buffer.
    const bool lumaOnly = h->pixelFormat == 4;
    const bool chroma = !lumaOnly && height > 1;
    // The buffer is measured with the aligned stride, whatever row length the file uses, because
    // that is the layout the lines are placed in.
    const quint64 frameSize = lumaOnly ? FramePacking::Product(stride, height) : Semiplanar420Size(stride, height);
    if (h->width == 0 || height == 0 || frameSize > len)
        return Fail(QStringLiteral("The buffer of %1 bytes is shorter than the frame.").arg(len));
    // A file that already has the aligned layout is read in one go. It must still hold len bytes,
    // or the read fails.
    if (h->lumaRowLength == stride)
        return ReadAll(f, data, len);
    // A file line longer than the stride would run over the start of the next line in the buffer.
    if (h->lumaRowLength > stride || (chroma && h->chromaRowLength > stride))
        return Fail(QStringLiteral("The file's lines are longer than the frame's stride of %1 bytes.").arg(stride));
    for (quint64 i = 0; i < height; ++i) {
        if (!ReadAll(f, data + i * stride, h->lumaRowLength))
            return false;
    }
    if (chroma) {
        // Chroma starts after height full strides, not after the luma bytes read, which are fewer
        // when the file's lines are shorter.
        uchar *chroma = data + stride * height;
        for (quint64 i = 0; i < height / 2; ++i) {
            if (!ReadAll(f, chroma + i * stride, h->chromaRowLength))
                return false;
        }
    }
    return true;
}

bool TbxYUVData::Read400n8bit(const YUVHead &h, QFileEx &f, uchar &data, quint32 len)
{
    const quint64 size = FramePacking::Product(Stride64(&h), h.height);
    if (h.width == 0 || h.height == 0 || size > len)
        return Fail(QStringLiteral("The buffer of %1 bytes is shorter than the frame.").arg(len));
    // Reads the size worked out from the header, so a larger buffer keeps its remaining bytes.
    return ReadAll(f, &data, size);
}

bool TbxYUVData::Read420p8bit(const YUVHead &h, QFileEx &f, uchar &data, quint32 len)
{
    const quint64 stride = Stride64(&h);
    const quint64 height = h.height;
    const quint64 lumaSize = FramePacking::Product(stride, height);
    if (h.width == 0 || height == 0 || Semiplanar420Size(stride, height) > len)
        return Fail(QStringLiteral("The buffer of %1 bytes is shorter than the frame.").arg(len));
    if (h.width > stride)
        return Fail(QStringLiteral("The frame's width exceeds its stride."));
    const quint64 blockSize = lumaSize / 2;
    // Asked before anything is read or allocated, so a file that is too short changes neither data
    // nor memory use.
    if (!FramePacking::FileHolds(f, lumaSize + blockSize))
        return Fail(QStringLiteral("The frame file ends before the frame does."));
    uchar *out = &data;
    if (!ReadAll(f, out, lumaSize))
        return false;
    // The request is at least one byte, and a failed allocation gives null instead of an
    // exception.
    std::unique_ptr<uchar[]> block(new (std::nothrow) uchar[blockSize ? blockSize : 1]);
    if (!block)
        return Fail(QStringLiteral("Out of memory."));
    if (!ReadAll(f, block.get(), blockSize))
        return false;
    // U plane in the first half, V plane in the second, stride / 2 bytes per line.
    const uchar *uPlane = block.get();
    // With a stride of 64 and 4 lines, luma has 256 bytes and the block 128: U fills bytes 0 to
    // 63, V bytes 64 to 127, each as two lines of 32.
    const uchar *vPlane = block.get() + blockSize / 2;
    const quint64 planePitch = stride / 2;
    const quint32 pairs = h.width / 2;
    uchar *chroma = out + lumaSize;
    for (quint64 i = 0; i < height / 2; ++i) {
        uchar *line = chroma + i * stride;
        for (quint32 p = 0; p < pairs; ++p) {
            // The buffer wants V before U in each pair, the reverse of the plane order in the
            // file. Bytes behind the last pair are not written.
            line[2 * p] = vPlane[i * planePitch + p];
            line[2 * p + 1] = uPlane[i * planePitch + p];
        }
    }
    return true;
}

bool TbxYUVData::Read420sp10bit(const YUVHead *h, QFileEx &f, uchar *data, quint32 len)
{
    if (h == nullptr || data == nullptr)
        return Fail(QStringLiteral("No frame."));
    const quint64 stride = Stride64(h);
    const quint64 width = h->width;
    const quint64 height = h->height;
    if (width == 0 || height == 0 || Semiplanar420Size(stride, height) > len)
        return Fail(QStringLiteral("The buffer of %1 bytes is shorter than the frame.").arg(len));
    // Row length decides the file's layout: equal to the stride means packed lines, which are
    // taken over unchanged.
    if (h->lumaRowLength == stride)
        return ReadAll(f, data, len);
    // Twice the width means one 16-bit word per sample. Any other length has no known layout and
    // is refused.
    if (h->lumaRowLength != 2 * width)
        return Fail(QStringLiteral("The file's row length of %1 bytes fits neither the packed nor the 16-bit layout.")
                        .arg(h->lumaRowLength));
    // Two bytes for each of one and a half samples per pixel: 1920 x 1080 gives 6220800 bytes, or
    // 3110400 samples.
    const quint64 sampleBytes = FramePacking::Product(width * height, 3);
    QString error;
    std::unique_ptr<quint16[]> samples = FramePacking::ReadSamples16(f, sampleBytes / 2, error);
    if (!samples)
        return Fail(error);
    // The samples are only an intermediate form; the buffer ends up packed at the aligned stride,
    // just as when the file was packed.
    return Compress420sp10bit(h, samples.get(), data, static_cast<quint32>(sampleBytes), len);
}

bool TbxYUVData::BufferToFile(QFileEx &f, const uchar *buffer, quint32 size, bool flag)
{
    // The flag has no influence on what is written.
    Q_UNUSED(flag)
    return BufferTo(FileSink(f), buffer, size);
}

bool TbxYUVData::BufferToBytes(const uchar *buffer, quint32 size, QByteArray &bytes)
{
    // Collected in a local array so that bytes keeps its old content when a writer fails midway.
    QByteArray frame;
    if (!BufferTo(ByteSink(frame), buffer, size))
        return false;
    bytes = frame;
    return true;
}

bool TbxYUVData::BufferTo(const FrameSink &f, const uchar *buffer, quint32 size)
{
    // Guarantees that the subtraction for len below cannot wrap.
    if (buffer == nullptr || size < HEAD_SIZE)
        return Fail(QStringLiteral("The buffer holds no frame header."));
    YUVHead h;
    // Copied because the byte buffer need not be aligned for the header type.
    std::memcpy(&h, buffer, sizeof(h));
    const uchar *frame = buffer + HEAD_SIZE;
    const quint32 len = size - HEAD_SIZE;
    // This layout is written as it stands, without its padding being removed, so it is handled
    // before the formats are told apart.
    if (h.compactMode == 2)
        return WriteAll(f, frame, len);
    if (h.bitDepth == 0) {
        switch (h.pixelFormat) {
        case 3:
            return Put420sp8bit(f, &h, frame, len);
        case 4:
            return Put400n8bit(f, &h, frame, len);
        case 1:
            return Put420p8bit(f, &h, frame, len);
        default:
            break;
        }
    } else if (h.bitDepth == 1 && h.pixelFormat == 3) {
        // 10-bit frames are written in the semi-planar format alone; other combinations reach the
        // failure below.
        return Put420sp10bit(f, &h, frame, len);
    }
    return Fail(QStringLiteral("Frames of pixel format %1 and bit depth code %2 are not written.")
                    .arg(h.pixelFormat).arg(h.bitDepth));
}

bool TbxYUVData::FileToBuffer(const YUVHead *h, QFileEx &f, uchar *data, quint32 size)
{
    if (h == nullptr || data == nullptr)
        return Fail(QStringLiteral("No frame."));
    // Mirrors BufferTo: frames in this layout are transferred as plain bytes, here filling the
    // whole buffer.
    if (h->compactMode == 2)
        return ReadAll(f, data, size);
    if (h->bitDepth == 1)
        return Read420sp10bit(h, f, data, size);
    if (h->bitDepth == 0) {
        // This reader takes references, which is why the null tests above must come first.
        if (h->pixelFormat == 1)
            return Read420p8bit(*h, f, *data, size);
        // Takes the remaining 8-bit formats; Read420sp8bit itself leaves out the chroma for format
        // 4.
        return Read420sp8bit(h, f, data, size);
    }
    return Fail(QStringLiteral("Bit depth code %1 is not read.").arg(h->bitDepth));
}

bool TbxYUVData::Align420sp10bit(const YUVHead *h, const uchar *packed, quint16 *samples, quint32 packedLen,
                                 quint32 samplesLen)
{
    if (h == nullptr || packed == nullptr || samples == nullptr)
        return Fail(QStringLiteral("No frame."));
    const quint64 width = h->width;
    const quint64 height = h->height;
    const quint64 chromaLines = height > 1 ? height / 2 : 0;
    const quint64 chromaStart = height * h->lumaRowLength;
    if (!CheckPacked420sp10bit(h, packedLen))
        return false;
    // The output is dense: lines follow each other every width samples, with chroma directly
    // behind the luma and no padding.
    if (width * (height + chromaLines) * 2 > samplesLen)
        return Fail(QStringLiteral("The sample buffer of %1 bytes is shorter than the frame.").arg(samplesLen));
    // Whole groups of four are unpacked, so up to three samples at the end of a line whose width
    // is no multiple of 4 keep their old values.
    const quint32 groups = static_cast<quint32>(width / 4);
    for (quint64 i = 0; i < height; ++i)
        FramePacking::Unpack10(packed + i * h->lumaRowLength, samples + i * width, groups);
    for (quint64 i = 0; i < chromaLines; ++i)
        FramePacking::Unpack10(packed + chromaStart + i * h->chromaRowLength, samples + (height + i) * width, groups);
    return true;
}

bool TbxYUVData::Compress420sp10bit(const YUVHead *h, const quint16 *samples, uchar *packed, quint32 samplesLen,
                                    quint32 packedLen)
{
    if (h == nullptr || packed == nullptr || samples == nullptr)
        return Fail(QStringLiteral("No frame."));
    const quint64 width = h->width;
    const quint64 height = h->height;
    const quint64 chromaLines = height > 1 ? height / 2 : 0;
    const quint64 stride = Stride64(h);
    const quint32 groups = static_cast<quint32>(width / 4);
    // Only these bytes of each line are written and checked: a width of 1920 gives 480 groups and
    // 2400 bytes. Alignment padding behind them is left alone.
    const quint64 written = 5ull * groups;
    if (!Check(0, height, stride, written, packedLen, "luma")
        || !Check(stride * height, chromaLines, stride, written, packedLen, "chroma"))
        return false;
    if (width * (height + chromaLines) * 2 > samplesLen)
        return Fail(QStringLiteral("The sample buffer of %1 bytes is shorter than the frame.").arg(samplesLen));
    for (quint64 i = 0; i < height; ++i)
        FramePacking::Pack10(samples + i * width, packed + i * stride, groups);
    // Chroma line i is line height + i of both layouts, because samples and packed lines continue
    // without a gap after the luma.
    for (quint64 i = 0; i < chromaLines; ++i)
        FramePacking::Pack10(samples + (height + i) * width, packed + (height + i) * stride, groups);
    return true;
}

bool TbxYUVData::Convert420sp8bit(YUVtoRGBCoeff c, const YUVHead *h, const uchar *yuv, uchar *out, quint32 yuvLen,
                                  quint32 outLen)
{
    if (h == nullptr || yuv == nullptr || out == nullptr)
        return Fail(QStringLiteral("No frame."));
    // Chroma begins after the padded luma lines, so the row length counts here and not the width.
    const quint64 chromaStart = quint64(h->height) * h->lumaRowLength;
    if (!CheckConvert(h, h->lumaRowLength, chromaStart, h->chromaRowLength, yuvLen, outLen, true))
        return false;
    // The table version needs 32-bit sums. Coefficients that could overflow them take the slower
    // loop with 64-bit sums.
    if (FitsInt32(c))
        Convert420Bytes32(c, h->width, h->height, yuv, h->lumaRowLength, chromaStart, h->chromaRowLength, out);
    else
        Convert420<qint64>(c, h->width, h->height, Bytes8{yuv}, h->lumaRowLength, chromaStart, h->chromaRowLength, out);
    return true;
}

bool TbxYUVData::Convert400n8bit(YUVtoRGBCoeff c, const YUVHead *h, const uchar *yuv, uchar *out, quint32 yuvLen,
                                 quint32 outLen)
{
    if (h == nullptr || yuv == nullptr || out == nullptr)
        return Fail(QStringLiteral("No frame."));
    // There is no chroma to measure, so its start and pitch are 0 and that check is switched off.
    if (!CheckConvert(h, h->lumaRowLength, 0, 0, yuvLen, outLen, false))
        return false;
    // The three results of every luma byte, once per frame.
    uchar table[256][3];
    for (int v = 0; v < 256; ++v) {
        const qint64 y = qint64(v) - c.lumaOffset;
        // Limited-range BT.601 maps luma 16 to 0 and 235 to 219 * 4768 / 4096 = 254. The products
        // are 64-bit, so unusual coefficients need no separate path here.
        table[v][0] = ClampByte((c.coeff[6] * y) / 4096);
        table[v][1] = ClampByte((c.coeff[3] * y) / 4096);
        table[v][2] = ClampByte((c.coeff[0] * y) / 4096);
    }
    YuvRows::Coefficients fitted;
    const bool steps = YuvRows::Fits(c.coeff, c.lumaOffset, fitted);
    const quint64 rowBytes = RgbRowBytes(h->width);
    for (quint64 i = 0; i < h->height; ++i) {
        const uchar *src = yuv + i * h->lumaRowLength;
        uchar *px = out + i * rowBytes;
        const quint32 first = steps ? YuvRows::Row400Bytes(fitted, src, h->width, px) : 0;
        // Continues behind the pixels already converted. No rounding to pairs is needed, since
        // each pixel depends on its own luma byte alone.
        px += 3ull * first;
        for (quint64 j = first; j < h->width; ++j, px += 3) {
            px[0] = table[src[j]][0];
            px[1] = table[src[j]][1];
            px[2] = table[src[j]][2];
        }
        for (quint64 k = 3ull * h->width; k < rowBytes; ++k)
            out[i * rowBytes + k] = 0;
    }
    return true;
}

bool TbxYUVData::Convert420sp10bit(YUVtoRGBCoeff c, const YUVHead *h, const quint16 *samples, uchar *out,
                                   quint32 samplesLen, quint32 outLen)
{
    if (h == nullptr || samples == nullptr || out == nullptr)
        return Fail(QStringLiteral("No frame."));
    const quint64 width = h->width;
    // Lengths are converted to samples, the unit in which CheckConvert is given the pitches and
    // the chroma start.
    const quint64 count = samplesLen / 2;
    if (!CheckConvert(h, width, width * h->height, width, count, outLen, true))
        return false;
    Convert420Any(c, h->width, h->height, Samples16{samples}, width, width * h->height, width, out);
    return true;
}

bool TbxYUVData::YUVtoRGB(VideoStandard s, bool limitedRange, const YUVHead *h, const uchar *yuv, uchar *out,
                          quint32 yuvLen, quint32 outLen)
{
    if (h == nullptr || yuv == nullptr || out == nullptr)
        return Fail(QStringLiteral("No frame."));
    if ((h->pixelFormat != 3 && h->pixelFormat != 4) || h->compactMode != 0)
        return Fail(QStringLiteral("Only semi-planar 4:2:0 and luma-only frames in the aligned layout are converted."));
    // The standard is used as an array index next, so other values must be stopped here.
    if (s != VIDEO_STANDARD_BT601 && s != VIDEO_STANDARD_BT709)
        return Fail(QStringLiteral("Unknown video standard %1.").arg(static_cast<int>(s)));
    const YUVtoRGBCoeff &c = kCoeffs[s][limitedRange ? 1 : 0];
    if (h->bitDepth == 0)
        return h->pixelFormat == 4 ? Convert400n8bit(c, h, yuv, out, yuvLen, outLen)
                                   : Convert420sp8bit(c, h, yuv, out, yuvLen, outLen);
    if (h->bitDepth != 1 || h->pixelFormat != 3)
        return Fail(QStringLiteral("Frames of pixel format %1 and bit depth code %2 are not converted.")
                        .arg(h->pixelFormat).arg(h->bitDepth));
    const quint64 width = h->width;
    const quint64 height = h->height;
    // Twice the width means the samples are already unpacked. They are read as byte pairs because
    // yuv may start at an odd address, and the chroma lines are taken as width samples long.
    if (h->lumaRowLength == 2 * width) {
        // Already dense 16-bit samples.
        if (!CheckConvert(h, width, width * height, width, yuvLen / 2, outLen, true))
            return false;
        Convert420Any(c, h->width, h->height, BytePairs16{yuv}, width, width * height, width, out);
        return true;
    }
    // The size the frame would have as 16-bit samples. It serves as the limit for the checks that
    // follow, although the conversion itself unpacks one line at a time.
    const quint64 tempBytes = FramePacking::Product(width * height, 3);
    if (tempBytes > kMax32)
        return Fail(QStringLiteral("The frame is too large to convert."));
    // The input and the output are measured against the header before the samples' block
    // is allocated.
    if (!CheckPacked420sp10bit(h, yuvLen) || !CheckConvert(h, width, width * height, width, tempBytes / 2, outLen, true))
        return false;
    // Both the packed lines and the output have been measured by now, which this helper requires
    // of its caller.
    return ConvertPacked420sp10bit(c, h, yuv, yuvLen, out);
}

bool TbxYUVData::Rows420sp8bitToRGB(VideoStandard s, bool limitedRange, const uchar *luma, quint64 lumaStride,
                                    const uchar *chroma, quint64 chromaStride, quint32 width, quint32 rows, uchar *rgb,
                                    quint64 rgbStride)
{
    if (luma == nullptr || chroma == nullptr || rgb == nullptr)
        return Fail(QStringLiteral("No frame."));
    if (s != VIDEO_STANDARD_BT601 && s != VIDEO_STANDARD_BT709)
        return Fail(QStringLiteral("Unknown video standard %1.").arg(static_cast<int>(s)));
    // The strides can be compared with the width, but the number of lines behind the pointers
    // cannot: the caller must provide rows luma lines, (rows + 1) / 2 chroma lines and rows output
    // lines. The output stride includes the padding, because Row writes zeros there.
    if (lumaStride < width || chromaStride < width + (width & 1) || rgbStride < RgbRowBytes(width))
        return Fail(QStringLiteral("Lines of %1 luma, %2 chroma and %3 pixel bytes are shorter than %4 pixels.")
                        .arg(lumaStride).arg(chromaStride).arg(rgbStride).arg(width));
    // Building the tables allocates memory; the exception is turned into the usual false result.
    try {
        const Rows420Bytes32 lines(kCoeffs[s][limitedRange ? 1 : 0]);
        // Chroma is chosen by i / 2 counted from the pointers given, so a block cut out of a
        // larger frame must begin on an even luma line. Pixels come out red first, unlike those of
        // the frame converters.
        for (quint64 i = 0; i < rows; ++i)
            lines.Row(luma + i * lumaStride, chroma + (i / 2) * chromaStride, width, rgb + i * rgbStride,
                      YuvRows::Order::RedFirst);
    } catch (const std::bad_alloc &) {
        return Fail(QStringLiteral("Out of memory."));
    }
    return true;
}

// Runs in a fixed order: fetch the matrix from the board, invert it, measure the buffers, open the
// output, build the bitmap in memory, commit it. Returns the path of the stored file, or an empty
// string with the reason in GetLastError.
QString TbxYUVData::CreateBmpFromYCbCr(const QString &fileName, YUVHead &h, OrbBuffer<uchar> &luma,
                                      OrbBuffer<uchar> &chroma)
{
    TbxRegGroup *group = TbxDebugManager::getInstance()->QueryGroup(QStringLiteral("CSC"), QStringLiteral("isp_csc_attr"));
    TbxRegItem *matrix = group ? group->QueryItem(QStringLiteral("csc_magtrx")) : nullptr;
    if (matrix == nullptr || matrix->GetElementCount() < 15) {
        Fail(QStringLiteral("The table has no colour-space matrix \"csc_magtrx\" in group \"isp_csc_attr\" of page \"CSC\"."));
        return QString();
    }

    // The matrix the board holds now; without a link the values last read are used.
    group->ReadGroup(true);
    CommProxy *proxy = CommProxy::getInstance();
    const int timeoutMs = g_cscReadTimeoutMs;
    bool answered = proxy->WaitFinish(*group, 1, timeoutMs);
    // For such a group each item is waited for as well. The first one that fails makes answered
    // false, and the short-circuit then skips the waits for the remaining items.
    if (answered && group->IsRegGroup()) {
        for (TbxRegItem *item : group->GetItems())
            answered = answered && item != nullptr && proxy->WaitFinish(*item, 1, timeoutMs);
    }
    if (!answered) {
        Fail(QStringLiteral("The board did not answer the read of the colour-space matrix: %1").arg(proxy->GetLastError()));
        return QString();
    }

    double v[15];
    // The 15 values form three rows of five: three matrix factors followed by two offsets.
    for (quint32 k = 0; k < 15; ++k)
        v[k] = matrix->GetValue(k);
    // The factors are held in thousandths, so 1000 means 1.0. The offsets at positions 3 and 4 of
    // each row are skipped here and used in the pixel loop.
    const double m[9] = {v[0] / 1000, v[1] / 1000, v[2] / 1000, v[5] / 1000, v[6] / 1000,
                         v[7] / 1000, v[10] / 1000, v[11] / 1000, v[12] / 1000};
    double n[9] = {};
    TUNEBENCH::CscMatrixInv(m, 9, n, 9);

    // The picture is as wide as the row length, not the header's width: lines of 2048 bytes give
    // 2048 pixels, padding columns included.
    const quint64 width = h.lumaRowLength;
    const quint64 height = h.height;
    // Also guards height - 1 in the next check, which would wrap for a frame without lines.
    const bool pixels = width > 0 && height > 0;
    // Every bitmap line reads its luma line and the chroma pairs of line i / 2.
    if (pixels && (width * height > luma.count
                   || ((height - 1) / 2) * width + width + (width & 1) > chroma.count)) {
        Fail(QStringLiteral("The frame of %1 x %2 bytes does not fit its luma (%3 bytes) and chroma (%4 bytes) buffers.")
                 .arg(width).arg(height).arg(luma.count).arg(chroma.count));
        return QString();
    }
    if (pixels && (luma.data == nullptr || chroma.data == nullptr)) {
        Fail(QStringLiteral("No frame."));
        return QString();
    }

    const QString path = PathManager::GetInstance()->GetTmpPath() + fileName;
    TbxAtomicWriter writer(path);
    if (!writer.Open()) {
        Fail(QStringLiteral("Cannot create \"%1\".").arg(path));
        return QString();
    }
    const QByteArray header = TUNEBENCH::BitmapHeader(static_cast<int>(width), static_cast<int>(height));
    const quint64 rowBytes = RgbRowBytes(width);
    const quint64 blockSize = rowBytes * height;
    // The whole bitmap in memory, written at once: a full disk leaves no part of it.
    QByteArray bitmap;
    if (pixels && blockSize <= kMax32 - quint64(header.size())) {
        try {
            bitmap = header + QByteArray(int(blockSize), '\0');
        } catch (const std::bad_alloc &) {
            bitmap.clear();
        }
    }
    // Covers a frame without pixels, a size over the limit and a failed allocation; pixels decides
    // which message is given.
    if (bitmap.isEmpty()) {
        Fail(pixels ? QStringLiteral("Out of memory.") : QStringLiteral("The frame has no pixels."));
        return QString();
    }
    uchar *const block = reinterpret_cast<uchar *>(bitmap.data()) + header.size();
    for (quint64 i = 0; i < height; ++i) {
        const uchar *y = luma.data + i * width;
        const uchar *c = chroma.data + (i / 2) * width;
        uchar *px = block + (height - 1 - i) * rowBytes;
        // Padding bytes need no loop of their own, since the array was created filled with zeros.
        for (quint64 j = 0; j < width; ++j, px += 3) {
            // Clears the lowest bit, so pixels 6 and 7 both use the chroma bytes at 6 and 7.
            const quint64 pair = j & ~quint64(1);
            const double u = y[j] - v[4];
            const double ve = c[pair] - v[9];
            const double wo = c[pair + 1] - v[14];
            // The transform is undone back to front: the offset came off the sample above, then
            // the inverse matrix is applied, and the other offset of the row is subtracted last.
            const double first = n[0] * u + n[1] * wo + n[2] * ve - v[3];
            const double second = n[3] * u + n[4] * wo + n[5] * ve - v[8];
            const double third = n[6] * u + n[7] * wo + n[8] * ve - v[13];
            // Results from 255 up come back as -1, and the cast turns that into 255, so bright
            // values saturate instead of wrapping. The third result goes first because bitmap
            // pixels are stored blue, green, red.
            px[0] = static_cast<uchar>(TbxImage::Double2RGB(third));
            px[1] = static_cast<uchar>(TbxImage::Double2RGB(second));
            px[2] = static_cast<uchar>(TbxImage::Double2RGB(first));
        }
    }
    if (!writer.Commit(bitmap)) {
        Fail(QStringLiteral("Writing \"%1\" failed.").arg(path));
        return QString();
    }
    // Returned after a successful commit, so a non-empty result means the bitmap was stored.
    return path;
}

void TbxYUVData::SetCscReadTimeout(int ms)
{
    // Negative times are taken as 0, which is also the initial value.
    g_cscReadTimeoutMs = ms > 0 ? ms : 0;
}

QString TbxYUVData::GetLastError()
{
    return t_lastError;
}
