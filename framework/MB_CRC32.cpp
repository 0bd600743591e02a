#include "MB_CRC32.h"

#include <array>

namespace {

constexpr std::array<quint32, 256> MakeCrcTable()
{
    std::array<quint32, 256> table {};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

constexpr std::array<quint32, 256> kCrcTable = MakeCrcTable();

} // namespace

quint32 MB_CRC32(const unsigned char *data, quint32 length)
{
    if (!data || length == 0)
        return 0;
    quint32 crc = 0xFFFFFFFFu;
    for (quint32 i = 0; i < length; ++i)
        crc = (crc >> 8) ^ kCrcTable[(crc ^ data[i]) & 0xFFu];
    return ~crc;
}
