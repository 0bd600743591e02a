#include "FramePacking.h"

#include "model/TbxDebugManager.h"
#include "xml/TbxXmlMacroDef.h"

namespace {

const quint32 kDefaultAlignment = 32;

} // namespace

quint32 FramePacking::TableAlignment()
{
    const TbxXmlMacroDef *macro = TbxDebugManager::getInstance()->QueryMacroDef(QStringLiteral("DEFAULT_ALIGN"));
    if (macro == nullptr)
        return kDefaultAlignment;
    const double value = macro->GetValue();
    if (!(value >= 1.0 && value < 2147483648.0))
        return kDefaultAlignment;
    return static_cast<quint32>(value);
}

quint64 FramePacking::RoundUp(quint64 value, quint64 alignment)
{
    if (alignment == 0)
        return value;
    return (value + alignment - 1) / alignment * alignment;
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
    const quint64 end = offset + (count - 1) * pitch + lineBytes;
    if (end > len) {
        error = QStringLiteral("The %1 lines need %2 bytes, the buffer holds %3.")
                    .arg(QLatin1String(what)).arg(end).arg(len);
        return false;
    }
    return true;
}

void FramePacking::Unpack10(const uchar *src, quint16 *dst, quint32 groups)
{
    for (quint32 g = 0; g < groups; ++g, src += 5, dst += 4) {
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
        const quint64 word = quint64(src[0] & 0x3FF) | quint64(src[1] & 0x3FF) << 10
            | quint64(src[2] & 0x3FF) << 20 | quint64(src[3] & 0x3FF) << 30;
        for (int i = 0; i < 5; ++i)
            dst[i] = static_cast<uchar>((word >> (8 * i)) & 0xFF);
    }
}

void FramePacking::Unpack12(const uchar *src, quint16 *dst, quint32 pairs)
{
    for (quint32 p = 0; p < pairs; ++p, src += 3, dst += 2) {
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
