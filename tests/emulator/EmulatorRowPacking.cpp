/*
 * Packs 16-bit samples into rows of 8 to 16 bits each, every row starting on a byte boundary and
 * brought to the stride by zero padding or cutting.
 */
#include "EmulatorRowPacking.h"

namespace EmulatorRowPacking {

quint64 RowBytes(quint64 width, int bits)
{
    // Rounds up to whole bytes: 5 samples of 10 bits are 50 bits, so 7 bytes.
    return (width * quint64(bits) + 7) / 8;
}

QByteArray PackRows(const std::vector<quint16> &samples, quint32 width, quint32 rows, quint32 stride, int bits,
                    size_t firstSample)
{
    QByteArray out(int(quint64(stride) * rows), '\0');
    // The spare bytes leave room for a field that spills past its first byte.
    QByteArray row(int(RowBytes(width, bits) + 8), '\0');
    const quint32 mask = bits >= 16 ? 0xFFFFu : (1u << bits) - 1;
    for (quint32 y = 0; y < rows; ++y) {
        row.fill('\0');
        auto *r = reinterpret_cast<uchar *>(row.data());
        quint64 bit = 0;
        for (quint32 x = 0; x < width; ++x, bit += quint64(bits)) {
            const size_t index = firstSample + size_t(y) * width + x;
            const quint32 v = (index < samples.size() ? samples[index] : 0u) & mask;
            // Little-endian bit order: sample x starts at bit x * bits of the row.
            quint64 field = quint64(v) << (bit % 8);
            // At 10 bits, sample 1 starts at bit 10: it is shifted by 2 and spread over bytes 1
            // and 2, ORed in beside the top bits of sample 0.
            for (quint64 b = bit / 8; field != 0; ++b, field >>= 8)
                r[b] |= uchar(field & 0xFF);
        }
        const int take = int(qMin<quint64>(stride, RowBytes(width, bits)));
        memcpy(out.data() + quint64(y) * stride, row.constData(), size_t(take));
    }
    return out;
}

} // namespace EmulatorRowPacking
