#pragma once

#include "debug/DebugText.h"

namespace TbxGrab {

// The head of a dehaze dump: the block grid and the image size.
struct DehazeHead {
    quint32 hblkNum = 0;
    quint32 vblkNum = 0;
    quint32 imageHeight = 0;
    quint32 imageWidth = 0;
};

// The four head lines.
void WriteDehazeHead(const DehazeHead &head, DebugText &text);

// One per-block table of a record with room for blocks entries: vblk_num rows of hblk_num
// values; the offset is the table's in the record. Decimal tables take 16-bit values in 8
// characters, the statistics table 32-bit values in hexadecimal in 12.
void WriteDehazeBlockTable(quint32 vblkNum, quint32 hblkNum, const uchar *record, quint64 offset, bool statistics,
                           DebugText &text);

} // namespace TbxGrab
