/*
 * Builds zero-filled binary dumps in which little but the frame numbers is filled in. Make limits
 * the frame count, picks the layout by address and joins a fixed leading part to equally sized
 * records. Record sizes for two of the layouts depend on the chip name, so a reader has to use the
 * same name to find the second and later records.
 */
#include "EmulatorDebugDumps.h"

#include <QtEndian>

namespace EmulatorDebugDumps {

namespace {

constexpr int AE_FIXED = 1104;
constexpr int AE_RECORD = 80;
constexpr int AWB_FIXED = 84;
constexpr int AWB_RECORD_BASE = 1080;
constexpr int AWB_ZONE = 24;
constexpr int DEHAZE_HEAD = 16;
constexpr int DEHAZE_RECORD_BASE = 368;
constexpr int DEHAZE_BLOCK = 14;
constexpr quint32 DEHAZE_GRID = 16; // blocks a side, within every chip's grid
constexpr int DEHAZE_FRAME_NUMBER = 76;
constexpr int BLC_SKIPPED = 4;
constexpr int BLC_RECORD = 72;
constexpr int BLC_CLOSING = 68;
constexpr quint16 BLC_LEVEL = 256;
// Cap on the frames of one dump (the capture tool asks for at most 200).
constexpr quint32 MAX_FRAMES = 200;

// Overwrites bytes in place without growing the array, so callers size it first and keep offset +
// 4 within it.
void Put32(QByteArray &bytes, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, reinterpret_cast<uchar *>(bytes.data()) + offset);
}

void Put16(QByteArray &bytes, int offset, quint16 value)
{
    qToLittleEndian<quint16>(value, reinterpret_cast<uchar *>(bytes.data()) + offset);
}

// frames records of size bytes, record k opening with k + 1 (and, when closing >= 0, closing with it there).
QByteArray Records(quint32 frames, int size, int closing)
{
    QByteArray records(int(frames) * size, '\0');
    for (quint32 k = 0; k < frames; ++k) {
        const int base = int(k) * size;
        Put32(records, base, k + 1);
        if (closing >= 0)
            Put32(records, base + closing, k + 1);
    }
    return records;
}

// Compares whole names, case included; a name not listed gets the larger size in both chip
// lookups.
bool OneOf(const QByteArray &name, std::initializer_list<const char *> names)
{
    for (const char *n : names) {
        if (name == n)
            return true;
    }
    return false;
}

QByteArray Dehaze(quint32 frames, const QByteArray &codeName, quint32 width, quint32 height)
{
    QByteArray head(DEHAZE_HEAD, '\0');
    Put32(head, 0, DEHAZE_GRID);
    Put32(head, 4, DEHAZE_GRID);
    Put32(head, 8, height);
    Put32(head, 12, width);
    // The record's room follows the chip, not the grid: 16 by 16 uses 256 blocks, while the record
    // has room for 384 (5744 bytes) or 1024 (14704 bytes).
    const int size = DEHAZE_RECORD_BASE + DEHAZE_BLOCK * int(DehazeBlocks(codeName));
    QByteArray records(int(frames) * size, '\0');
    for (quint32 k = 0; k < frames; ++k)
        Put32(records, int(k) * size + DEHAZE_FRAME_NUMBER, k + 1);
    return head + records;
}

QByteArray Blc(quint32 frames)
{
    QByteArray records = Records(frames, BLC_RECORD, BLC_CLOSING);
    for (quint32 k = 0; k < frames; ++k) {
        // The 32 levels of 2 bytes fill offsets 4 to 67, exactly between the opening number and
        // the closing one at 68.
        for (int level = 0; level < 32; ++level)
            Put16(records, int(k) * BLC_RECORD + 4 + 2 * level, BLC_LEVEL);
    }
    return QByteArray(BLC_SKIPPED, '\0') + records;
}

} // namespace

quint32 AwbZones(const QByteArray &codeName)
{
    return OneOf(codeName, {"CHIP3", "CHIP4", "CHIP5", "CHIP7", "KV530", "CHIP14"}) ? 1024 : 4096;
}

quint32 DehazeBlocks(const QByteArray &codeName) { return OneOf(codeName, {"CHIP7", "CHIP14"}) ? 384 : 1024; }

QByteArray Make(quint32 address, quint32 frames, const QByteArray &codeName, quint32 width, quint32 height)
{
    // A request for 0 frames still gives one record, and the upper limit keeps the int size
    // arithmetic well within range.
    frames = qBound<quint32>(1, frames, MAX_FRAMES);
    switch (address) {
    case AE_ADDRESS:
        return QByteArray(AE_FIXED, '\0') + Records(frames, AE_RECORD, -1);
    case AWB_ADDRESS: {
        // With 1024 zones a record is 1080 + 24 * 1024 = 25656 bytes, and its number is repeated
        // in the last four, at 25652.
        const int size = AWB_RECORD_BASE + AWB_ZONE * int(AwbZones(codeName));
        return QByteArray(AWB_FIXED, '\0') + Records(frames, size, size - 4);
    }
    case DEHAZE_ADDRESS:
        return Dehaze(frames, codeName, width, height);
    case BLC_ADDRESS:
        return Blc(frames);
    default:
        return QByteArray();
    }
}

} // namespace EmulatorDebugDumps
