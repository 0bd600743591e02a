/*
 * Converts RAW frames between packed lines and one element per sample, and loads frame files into
 * packed buffers. Each operation first measures the frame description against its buffers in
 * 64-bit arithmetic, then walks the frame line by line, copying or calling FramePacking.
 * AlignBuffer and FileToBuffer choose the routine by depth code. The 10-bit and 12-bit readers
 * share ReadPacked, which takes packed files as they are and sends 16-bit files through
 * Compress10bit or Compress12bit. Failures end in Fail, which keeps the text for GetLastError.
 */
#include "toolkit/TbxRawData.h"

#include "FramePacking.h"
#include "util/QFileEx.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

// One text per thread, so parallel conversions do not overwrite each other's message. Success does
// not clear it; read it after a false result.
thread_local QString t_lastError;

const quint64 kMax32 = std::numeric_limits<quint32>::max();
// Bits per sample, indexed by the depth code. The 64-bit element type also keeps products with a
// width from wrapping at 32 bits.
const quint64 kBits[4] = {8, 10, 12, 16};

bool Fail(const QString &text)
{
    t_lastError = text;
    return false;
}

// Must hold before kBits is indexed with the code.
bool ValidDepth(const TbxRawData::BasicInfo *i)
{
    return i->bitDepth < 4;
}

// Bytes of one packed line of width samples.
quint64 LineBytes(const TbxRawData::BasicInfo *i)
{
    // Rounds up to whole bytes: 6 samples of 10 bits are 60 bits and take 8 bytes.
    return (kBits[i->bitDepth] * i->width + 7) / 8;
}

quint64 Stride64(const TbxRawData::BasicInfo *i)
{
    if (!ValidDepth(i))
        return 0;
    return FramePacking::RoundUp(LineBytes(i), FramePacking::TableAlignment());
}

quint32 To32(quint64 v)
{
    // A size beyond 32 bits is reported as 0 instead of a truncated number that would look valid.
    return v > kMax32 ? 0 : static_cast<quint32>(v);
}

bool Check(quint64 offset, quint64 count, quint64 pitch, quint64 lineBytes, quint64 len, const char *what)
{
    QString error;
    if (FramePacking::CheckLines(offset, count, pitch, lineBytes, len, what, error))
        return true;
    return Fail(error);
}

// The packed lines at multiples of the row length, and an output of width x height elements.
bool CheckUnpack(const TbxRawData::BasicInfo *i, const void *packed, const void *out, quint64 lineBytes,
                 quint64 elementBytes, quint32 packedLen, quint32 outLen)
{
    // The callers work out lineBytes before this test runs, which is why they guard i with a
    // conditional of their own.
    if (i == nullptr || packed == nullptr || out == nullptr)
        return Fail(QStringLiteral("No frame."));
    if (!Check(0, i->height, i->rowLength, lineBytes, packedLen, "packed"))
        return false;
    // The cast makes the product 64-bit: 70000 x 70000 samples would already wrap in 32 bits.
    if (quint64(i->width) * i->height * elementBytes > outLen)
        return Fail(QStringLiteral("The output buffer of %1 bytes is shorter than the frame.").arg(outLen));
    return true;
}

bool CheckPack(const TbxRawData::BasicInfo *i, const void *samples, const void *packed, quint64 written,
               quint32 samplesLen, quint32 packedLen)
{
    if (i == nullptr || packed == nullptr || samples == nullptr)
        return Fail(QStringLiteral("No frame."));
    const quint64 stride = Stride64(i);
    if (stride == 0)
        return Fail(QStringLiteral("Unknown bit depth code %1.").arg(i->bitDepth));
    // Packed output is laid out at the computed stride, not at rowLength. written is the number of
    // bytes the packer fills per line, which may be less than the stride.
    if (!Check(0, i->height, stride, written, packedLen, "packed"))
        return false;
    if (quint64(i->width) * i->height * 2 > samplesLen)
        return Fail(QStringLiteral("The sample buffer of %1 bytes is shorter than the frame.").arg(samplesLen));
    return true;
}

bool ReadAll(QFileEx &f, uchar *data, quint64 count)
{
    if (count > kMax32)
        return Fail(QStringLiteral("The frame is too large to read."));
    if (count == 0)
        return true;
    // A short read counts as failure, and data may then be partly filled.
    if (f.Read(data, static_cast<quint32>(count)) != static_cast<qint64>(count))
        return Fail(QStringLiteral("The frame file ends before the frame does."));
    return true;
}

// Packed file lines into lines at multiples of the stride.
bool ReadLines(const TbxRawData::BasicInfo *i, QFileEx &f, uchar *data, quint32 len)
{
    if (i == nullptr || data == nullptr)
        return Fail(QStringLiteral("No frame."));
    if (!ValidDepth(i))
        return Fail(QStringLiteral("Unknown bit depth code %1.").arg(i->bitDepth));
    const quint64 stride = Stride64(i);
    // An empty frame is refused here, unlike in the in-memory converters, whose loops simply do
    // not run.
    if (i->width == 0 || i->height == 0 || FramePacking::Product(stride, i->height) > len)
        return Fail(QStringLiteral("The buffer of %1 bytes is shorter than the frame.").arg(len));
    // With matching line lengths the whole buffer is requested in one read, so len must not exceed
    // what the file has left.
    if (i->rowLength == stride)
        return ReadAll(f, data, len);
    // A longer file line would spill into the next line's place, and the last one past the checked
    // size.
    if (i->rowLength > stride)
        return Fail(QStringLiteral("The file's lines of %1 bytes are longer than the stride of %2 bytes.")
                        .arg(i->rowLength).arg(stride));
    for (quint64 k = 0; k < i->height; ++k) {
        if (!ReadAll(f, data + k * stride, i->rowLength))
            return false;
    }
    return true;
}

using Packer = bool (*)(const TbxRawData::BasicInfo *, const quint16 *, uchar *, quint32, quint32);

// Packed layout when the row length is the stride, 16-bit samples when it is twice the width.
bool ReadPacked(const TbxRawData::BasicInfo *i, QFileEx &f, uchar *data, quint32 len, Packer pack)
{
    if (i == nullptr || data == nullptr)
        return Fail(QStringLiteral("No frame."));
    if (!ValidDepth(i))
        return Fail(QStringLiteral("Unknown bit depth code %1.").arg(i->bitDepth));
    const quint64 stride = Stride64(i);
    if (i->width == 0 || i->height == 0 || FramePacking::Product(stride, i->height) > len)
        return Fail(QStringLiteral("The buffer of %1 bytes is shorter than the frame.").arg(len));
    // The packed layout is tested first, so a row length that happens to fit both layouts is read
    // as packed.
    if (i->rowLength == stride)
        return ReadAll(f, data, len);
    if (i->rowLength != 2ull * i->width)
        return Fail(QStringLiteral("The file's row length of %1 bytes fits neither the packed nor the 16-bit layout.")
                        .arg(i->rowLength));
    const quint64 bytes = 2ull * i->width * i->height;
    QString error;
    // The count is in samples, hence half the byte count. The block lives until pack has copied it
    // into data.
    std::unique_ptr<quint16[]> samples = FramePacking::ReadSamples16(f, bytes / 2, error);
    if (!samples)
        return Fail(error);
    return pack(i, samples.get(), data, static_cast<quint32>(bytes), len);
}

} // namespace

quint32 TbxRawData::CalcStride(const BasicInfo *i)
{
    return i == nullptr ? 0 : To32(Stride64(i));
}

quint32 TbxRawData::CalcNonCompactFrameSize(const BasicInfo *i)
{
    if (i == nullptr)
        return 0;
    const quint64 samples = quint64(i->width) * i->height;
    // Code 0 takes one byte per sample, other codes two: 1920 x 1080 at code 1 gives 4147200
    // bytes.
    return To32(i->bitDepth == 0 ? samples : samples * 2);
}

quint32 TbxRawData::CalcCompactFrameSize(const BasicInfo *i)
{
    return i == nullptr ? 0 : To32(FramePacking::Product(Stride64(i), i->height));
}

bool TbxRawData::Align8bit(const BasicInfo *i, const uchar *packed, uchar *out, quint32 packedLen, quint32 outLen)
{
    if (!CheckUnpack(i, packed, out, i ? i->width : 0, 1, packedLen, outLen))
        return false;
    for (quint64 k = 0; k < i->height; ++k)
        std::memcpy(out + k * i->width, packed + k * i->rowLength, i->width);
    return true;
}

bool TbxRawData::Align10bit(const BasicInfo *i, const uchar *packed, quint16 *out, quint32 packedLen, quint32 outLen)
{
    if (!CheckUnpack(i, packed, out, i ? (10ull * i->width + 7) / 8 : 0, 2, packedLen, outLen))
        return false;
    // Four samples share five bytes and whole groups are unpacked: a width of 10 gives 2 groups,
    // leaving samples 8 and 9 of each output line unwritten.
    for (quint64 k = 0; k < i->height; ++k)
        FramePacking::Unpack10(packed + k * i->rowLength, out + k * i->width, i->width / 4);
    return true;
}

bool TbxRawData::Align12bit(const BasicInfo *i, const uchar *packed, quint16 *out, quint32 packedLen, quint32 outLen)
{
    if (!CheckUnpack(i, packed, out, i ? (12ull * i->width + 7) / 8 : 0, 2, packedLen, outLen))
        return false;
    // Two samples share three bytes, so the last sample of an odd width is not written.
    for (quint64 k = 0; k < i->height; ++k)
        FramePacking::Unpack12(packed + k * i->rowLength, out + k * i->width, i->width / 2);
    return true;
}

bool TbxRawData::Align16bit(const BasicInfo *i, const uchar *packed, quint16 *out, quint32 packedLen, quint32 outLen)
{
    if (!CheckUnpack(i, packed, out, i ? 2ull * i->width : 0, 2, packedLen, outLen))
        return false;
    // Copied as bytes because the packed pointer need not be aligned for 16-bit access.
    for (quint64 k = 0; k < i->height; ++k)
        std::memcpy(out + k * i->width, packed + k * i->rowLength, 2ull * i->width);
    return true;
}

bool TbxRawData::AlignBuffer(const BasicInfo *i, const uchar *packed, uchar *out, quint32 packedLen, quint32 outLen)
{
    if (i == nullptr)
        return Fail(QStringLiteral("No frame."));
    // 16-bit output through a byte pointer: unpack into an aligned block when out is not.
    auto unpack16 = [&](bool (*fn)(const BasicInfo *, const uchar *, quint16 *, quint32, quint32)) {
        if (reinterpret_cast<quintptr>(out) % alignof(quint16) == 0)
            return fn(i, packed, reinterpret_cast<quint16 *>(out), packedLen, outLen);
        const quint64 bytes = 2ull * i->width * i->height;
        // Tested before the allocation, so that outLen bounds the block and the cast of bytes
        // below loses nothing.
        if (bytes > outLen)
            return Fail(QStringLiteral("The output buffer of %1 bytes is shorter than the frame.").arg(outLen));
        // The extra element keeps the array non-empty for a frame without samples; nothrow turns a
        // failed allocation into the message below.
        std::unique_ptr<quint16[]> block(new (std::nothrow) quint16[bytes / 2 + 1]);
        if (!block)
            return Fail(QStringLiteral("Out of memory."));
        if (!fn(i, packed, block.get(), packedLen, static_cast<quint32>(bytes)))
            return false;
        std::memcpy(out, block.get(), bytes);
        return true;
    };
    switch (i->bitDepth) {
    case 0:
        return Align8bit(i, packed, out, packedLen, outLen);
    case 1:
        return unpack16(&Align10bit);
    case 2:
        return unpack16(&Align12bit);
    case 3:
        return unpack16(&Align16bit);
    default:
        return Fail(QStringLiteral("Unknown bit depth code %1.").arg(i->bitDepth));
    }
}

bool TbxRawData::AlignBuffer(const uchar *buffer, quint32 size, uchar *out, quint32 outLen)
{
    // Both sizes must cover the header, or the subtractions below would wrap to huge lengths.
    if (buffer == nullptr || out == nullptr || size < CAPTURE_HEAD_SIZE || outLen < CAPTURE_HEAD_SIZE)
        return Fail(QStringLiteral("The buffer holds no capture header."));
    BasicInfo info;
    // Copied out because the byte buffer need not be aligned for a BasicInfo.
    std::memcpy(&info, buffer, sizeof(info));
    if (!AlignBuffer(&info, buffer + CAPTURE_HEAD_SIZE, out + CAPTURE_HEAD_SIZE, size - CAPTURE_HEAD_SIZE,
                     outLen - CAPTURE_HEAD_SIZE))
        return false;
    // Written last, so a failed conversion leaves the header area of out alone. The copied header
    // still describes the packed input, including its rowLength.
    std::memcpy(out, buffer, CAPTURE_HEAD_SIZE);
    return true;
}

bool TbxRawData::Compress10bit(const BasicInfo *i, const quint16 *samples, uchar *packed, quint32 samplesLen,
                               quint32 packedLen)
{
    // Five bytes per whole group of four: a width of 1922 writes 2400 bytes per line and drops the
    // last two samples.
    if (!CheckPack(i, samples, packed, i ? 5ull * (i->width / 4) : 0, samplesLen, packedLen))
        return false;
    const quint64 stride = Stride64(i);
    for (quint64 k = 0; k < i->height; ++k)
        FramePacking::Pack10(samples + k * i->width, packed + k * stride, i->width / 4);
    return true;
}

bool TbxRawData::Compress12bit(const BasicInfo *i, const quint16 *samples, uchar *packed, quint32 samplesLen,
                               quint32 packedLen)
{
    if (!CheckPack(i, samples, packed, i ? 3ull * (i->width / 2) : 0, samplesLen, packedLen))
        return false;
    const quint64 stride = Stride64(i);
    for (quint64 k = 0; k < i->height; ++k)
        FramePacking::Pack12(samples + k * i->width, packed + k * stride, i->width / 2);
    return true;
}

bool TbxRawData::ReadRaw8bit(const BasicInfo *i, QFileEx &f, uchar *data, quint32 len)
{
    // Shares ReadLines with the 16-bit reader, because the line size follows from the depth code
    // in i and not from the method called.
    return ReadLines(i, f, data, len);
}

bool TbxRawData::ReadRaw16bit(const BasicInfo *i, QFileEx &f, uchar *data, quint32 len)
{
    return ReadLines(i, f, data, len);
}

bool TbxRawData::ReadRaw10bit(const BasicInfo *i, QFileEx &f, uchar *data, quint32 len)
{
    return ReadPacked(i, f, data, len, &TbxRawData::Compress10bit);
}

bool TbxRawData::ReadRaw12bit(const BasicInfo *i, QFileEx &f, uchar *data, quint32 len)
{
    return ReadPacked(i, f, data, len, &TbxRawData::Compress12bit);
}

bool TbxRawData::FileToBuffer(const BasicInfo *i, QFileEx &f, uchar *data, quint32 len)
{
    if (i == nullptr)
        return Fail(QStringLiteral("No frame."));
    switch (i->bitDepth) {
    case 0:
    case 3:
        // Code 3 can take the 8-bit reader as well, for the same reason: ReadLines derives the
        // stride from bitDepth.
        return ReadRaw8bit(i, f, data, len);
    case 1:
        return ReadRaw10bit(i, f, data, len);
    case 2:
        return ReadRaw12bit(i, f, data, len);
    default:
        return Fail(QStringLiteral("Unknown bit depth code %1.").arg(i->bitDepth));
    }
}

QString TbxRawData::GetLastError()
{
    return t_lastError;
}
