/*
 * Checks that the lines of a frame fit the buffer or file they come from, and converts between
 * 16-bit samples and packed 10- or 12-bit lines. Sizes go through Product, which saturates instead
 * of wrapping, so the comparisons in ReadSamples16 and CheckLines also turn down a product that
 * overflows. The pack and unpack loops check nothing themselves: the caller must make sure
 * beforehand that both buffers hold the given number of groups or pairs.
 */
#include "FramePacking.h"

#include "model/TbxDebugManager.h"
#include "util/QFileEx.h"
#include "xml/TbxXmlMacroDef.h"

#include <QFile>
#include <QtEndian>

#include <cstring>
#include <limits>
#include <new>

namespace {

const quint32 kDefaultAlignment = 32;
const quint64 kMax32 = std::numeric_limits<quint32>::max();

} // namespace

quint32 FramePacking::TableAlignment()
{
    const TbxXmlMacroDef *macro = TbxDebugManager::getInstance()->QueryMacroDef(QStringLiteral("DEFAULT_ALIGN"));
    if (macro == nullptr)
        return kDefaultAlignment;
    const double value = macro->GetValue();
    // Written as a negated range test so that a NaN also falls back to the default. The lower
    // bound keeps the truncated result at 1 or more, so 1.5 gives 1 and never 0.
    if (!(value >= 1.0 && value < 2147483648.0))
        return kDefaultAlignment;
    return static_cast<quint32>(value);
}

quint64 FramePacking::RoundUp(quint64 value, quint64 alignment)
{
    if (alignment == 0)
        return value;
    // Integer division drops the remainder: 33 at alignment 32 gives 64 / 32 * 32 = 64, while 32
    // stays 32.
    return (value + alignment - 1) / alignment * alignment;
}

quint64 FramePacking::Product(quint64 a, quint64 b)
{
    quint64 product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<quint64>::max() : product;
}

bool FramePacking::FileHolds(QFileEx &f, quint64 count)
{
    const QFile *file = f.GetFile();
    if (file == nullptr)
        return false;
    // Negative when the position lies past the end, so the sign is tested before the cast to
    // unsigned.
    const qint64 left = file->size() - file->pos();
    return left >= 0 && count <= quint64(left);
}

std::unique_ptr<quint16[]> FramePacking::ReadSamples16(QFileEx &f, quint64 count, QString &error)
{
    const quint64 bytes = Product(count, 2);
    // Read takes a 32-bit length, so a larger size would be cut short by the cast below.
    if (bytes > kMax32) {
        error = QStringLiteral("The frame is too large to read.");
        return nullptr;
    }
    if (!FileHolds(f, bytes)) {
        error = QStringLiteral("The frame file ends before the frame does.");
        return nullptr;
    }
    // The extra element keeps the block non-empty for a count of 0, so a null result always means
    // failure. It is not initialised.
    std::unique_ptr<quint16[]> samples(new (std::nothrow) quint16[count + 1]);
    if (!samples) {
        error = QStringLiteral("Out of memory.");
        return nullptr;
    }
    if (bytes > 0 && f.Read(samples.get(), quint32(bytes)) != qint64(bytes)) {
        error = QStringLiteral("The frame file ends before the frame does.");
        return nullptr;
    }
    // Converts in place from file order to host order; on a little-endian host the values stay the
    // same.
    for (quint64 k = 0; k < count; ++k)
        samples[k] = qFromLittleEndian(samples[k]);
    return samples;
}

bool FramePacking::CheckLines(quint64 offset, quint64 count, quint64 pitch, quint64 lineBytes, quint64 len,
                              const char *what, QString &error)
{
    if (count == 0)
        return true;
    // Even lines of no bytes (a width of 0, or below one packing group) cannot outnumber the
    // buffer's bytes: such a line count only comes from a broken header and would be walked
    // line by line.
    if (count > len) {
        error = QStringLiteral("The %2 %1 lines outnumber the %3 bytes of the buffer.")
                    .arg(QLatin1String(what)).arg(count).arg(len);
        return false;
    }
    if (pitch < lineBytes) {
        error = QStringLiteral("The %1 lines of %2 bytes do not fit their row length of %3 bytes.")
                    .arg(QLatin1String(what)).arg(lineBytes).arg(pitch);
        return false;
    }
    const quint64 span = Product(count - 1, pitch);
    // The last line needs only lineBytes, not a full pitch: 3 lines of 10 bytes, 16 apart from
    // offset 4, end at 4 + 32 + 10 = 46. When span or offset alone is past the buffer, len + 1
    // stands for "too long".
    const quint64 end = span > len || offset > len ? len + 1 : offset + span + lineBytes;
    if (end > len) {
        error = QStringLiteral("The %1 lines need %2 bytes, the buffer holds %3.")
                    .arg(QLatin1String(what)).arg(end).arg(len);
        return false;
    }
    return true;
}

void FramePacking::Unpack10(const uchar *src, quint16 *dst, quint32 groups)
{
    quint32 g = 0;
    // Eight bytes read at once wherever they stay inside the groups (all but the last one).
    for (; g + 1 < groups; ++g, src += 5, dst += 4) {
        quint64 bytes = 0;
        // The load takes three bytes of the next group along, which the masks drop; the last group
        // has no such bytes and is left to the loop below. memcpy is used because src moves in
        // steps of 5 and is not aligned.
        std::memcpy(&bytes, src, sizeof(bytes));
        const quint64 word = qFromLittleEndian(bytes);
        dst[0] = static_cast<quint16>(word & 0x3FF);
        dst[1] = static_cast<quint16>((word >> 10) & 0x3FF);
        dst[2] = static_cast<quint16>((word >> 20) & 0x3FF);
        dst[3] = static_cast<quint16>((word >> 30) & 0x3FF);
    }
    for (; g < groups; ++g, src += 5, dst += 4) {
        const quint64 word = quint64(src[0]) | quint64(src[1]) << 8 | quint64(src[2]) << 16
            | quint64(src[3]) << 24 | quint64(src[4]) << 32;
        dst[0] = static_cast<quint16>(word & 0x3FF);
        dst[1] = static_cast<quint16>((word >> 10) & 0x3FF);
        dst[2] = static_cast<quint16>((word >> 20) & 0x3FF);
        dst[3] = static_cast<quint16>((word >> 30) & 0x3FF);
    }
}

void FramePacking::Pack10(const quint16 *src, uchar *dst, quint32 groups)
{
    for (quint32 g = 0; g < groups; ++g, src += 4, dst += 5) {
        // The masks keep an oversized sample from spilling into its neighbour. Samples 1, 2, 3, 4
        // give the word 0x100300801, stored as 01 08 30 00 01.
        const quint64 word = quint64(src[0] & 0x3FF) | quint64(src[1] & 0x3FF) << 10
            | quint64(src[2] & 0x3FF) << 20 | quint64(src[3] & 0x3FF) << 30;
        for (int i = 0; i < 5; ++i)
            dst[i] = static_cast<uchar>((word >> (8 * i)) & 0xFF);
    }
}

void FramePacking::Unpack12(const uchar *src, quint16 *dst, quint32 pairs)
{
    for (quint32 p = 0; p < pairs; ++p, src += 3, dst += 2) {
        // Bytes BC 3A 12 form 0x123ABC, which splits into 0xABC and then 0x123.
        const quint32 word = quint32(src[0]) | quint32(src[1]) << 8 | quint32(src[2]) << 16;
        dst[0] = static_cast<quint16>(word & 0xFFF);
        dst[1] = static_cast<quint16>((word >> 12) & 0xFFF);
    }
}

void FramePacking::Pack12(const quint16 *src, uchar *dst, quint32 pairs)
{
    for (quint32 p = 0; p < pairs; ++p, src += 2, dst += 3) {
        const quint32 word = quint32(src[0] & 0xFFF) | quint32(src[1] & 0xFFF) << 12;
        dst[0] = static_cast<uchar>(word & 0xFF);
        dst[1] = static_cast<uchar>((word >> 8) & 0xFF);
        dst[2] = static_cast<uchar>((word >> 16) & 0xFF);
    }
}
