#pragma once

#include <QtGlobal>

namespace RawTools {

// The ISP information of one exposure of a RAW frame as the board takes it: 112 bytes of
// little-endian 32-bit words.
struct TbxRawFrameInfo {
    quint32 iso = 0;
    quint32 expTime[4] = {};
    quint32 ispDGain[4] = {};
    quint32 aGain[4] = {};
    quint32 dGain[4] = {};
    quint32 ratio[3] = {};
    quint32 reserved[8] = {};
};
static_assert(sizeof(TbxRawFrameInfo) == 112, "the board takes 112 bytes per exposure");

constexpr quint32 kFrameInfoSize = sizeof(TbxRawFrameInfo);

} // namespace RawTools
