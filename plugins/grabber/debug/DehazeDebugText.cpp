// The dehaze dump: a 16-byte head with the block grid and the image size, then records with room
// for 384 or 1024 blocks: the airlight estimates, five 16-bit and one 32-bit per-block table, the
// filtered and current airlight, the curve index and a 256-entry LUT.

#include "debug/DehazeDebugText.h"

#include "debug/DebugDump.h"
#include "debug/DebugDumpDecoder.h"

#include "model/TbxDebugManager.h"

namespace TbxGrab {

namespace {

constexpr quint64 HEAD_SIZE = 16;
// Room for one table in a record, whatever grid the head names; the offsets follow from it and not
// from hblkNum * vblkNum.
constexpr quint64 SMALL_BLOCKS = 384;
constexpr quint64 LARGE_BLOCKS = 1024;
constexpr quint64 LUT_ENTRIES = 256;
constexpr quint64 AIR_GROUPS = 12;
const char SMALL_GRID_CHIP[] = "CHIP14";

// 80 bytes come before the tables, 32 lie between the 16-bit tables and the 32-bit one, and the
// LUT takes 256, which makes 368. Each block adds five 16-bit values and one 32-bit value, 14
// bytes. So 384 blocks give 368 + 5376 = 5744 bytes and 1024 blocks give 14704. A change here must
// go with the offsets in WriteFrame.
quint64 RecordSize(quint64 blocks) { return 368 + 14 * blocks; }

struct Grid {
    quint32 maxH;
    quint32 maxV;
    quint64 maxBlocks;
};

constexpr Grid SMALL_CHIP_GRID{24, 16, 384};
// The block limit is tighter than the sides: 32 x 12 = 384 blocks fit, while 32 x 13 = 416 are
// refused.
constexpr Grid SMALL_GRID{32, 32, 384};
constexpr Grid LARGE_GRID{32, 32, 1024};

// Keeps the tables inside their room, since WriteDehazeBlockTable reads as many values as the head
// asks for. A grid with 0 columns or rows passes.
bool Fits(const DehazeHead &head, const Grid &grid)
{
    return head.hblkNum <= grid.maxH && head.vblkNum <= grid.maxV
           && quint64(head.hblkNum) * head.vblkNum <= grid.maxBlocks;
}

DehazeHead ReadHead(const uchar *p)
{
    return {DumpU32(p, 0), DumpU32(p, 4), DumpU32(p, 8), DumpU32(p, 12)};
}

void WriteLut(DebugText &text, const uchar *lut, quint32 hblkNum)
{
    for (quint64 k = 0; k < LUT_ENTRIES; ++k) {
        text.Unsigned(lut[k], 8);
        // A row ends after hblkNum values and after the last entry: 24 columns give ten full rows
        // and one of 16, 32 columns give eight rows with no extra line end. hblkNum must not be 0
        // here.
        if ((k + 1) % hblkNum == 0 || k == LUT_ENTRIES - 1)
            text.Put("\n");
    }
}

void WriteFrame(DebugText &text, const DehazeHead &head, const uchar *record, quint64 blocks, quint64 index)
{
    const quint64 tables = 80;
    text.Put("********Frame ").Unsigned(index).Put(" Debug Start*******\r\n");
    text.Put("FrameNum=").Unsigned(DumpU32(record, 76)).Put("\r\nau8DehazeMinDout:\r\n");
    WriteDehazeBlockTable(head.vblkNum, head.hblkNum, record, tables, false, text);
    const char *const titles[] = {"MinAdapt:\r\n", "tmpr_min_flt:\r\n", "v_blur_flt_dout:\r\n", "pre_dc:\r\n"};
    for (quint64 t = 0; t < 4; ++t) {
        text.Put(titles[t]);
        // Tables two to five follow the first without a gap; with 384 blocks they start at 848,
        // 1616, 2384 and 3152. The titles must therefore stay in record order.
        WriteDehazeBlockTable(head.vblkNum, head.hblkNum, record, tables + 2 * blocks * (t + 1), false, text);
    }
    text.Put("au32DehazeMaxStatDout:\r\n");
    WriteDehazeBlockTable(head.vblkNum, head.hblkNum, record, 112 + 10 * blocks, true, text);
    text.Put("LUT:\r\n");
    WriteLut(text, record + 112 + 14 * blocks, head.hblkNum);
    text.Put("AirPre[FRAMECNT]:\r\n");
    for (quint64 g = 0; g < AIR_GROUPS; ++g) {
        // Twelve groups of three 16-bit values fill bytes 0 to 71, ahead of the frame number at
        // 76.
        text.Put("AirPre[0]=").Unsigned(DumpU16(record, 6 * g), 4);
        text.Put(", AirPre[1]=").Unsigned(DumpU16(record, 6 * g + 2), 4);
        text.Put(", AirPre[2]=").Unsigned(DumpU16(record, 6 * g + 4), 4).Put("\n");
    }
    const quint64 curr = 100 + 10 * blocks;
    text.Put("curr_a[0]=").Unsigned(DumpU32(record, curr)).Put(", curr_a[1]=").Unsigned(DumpU32(record, curr + 4));
    text.Put(", curr_a[2]=").Unsigned(DumpU32(record, curr + 8)).Put("\n");
    const quint64 flt = 80 + 10 * blocks;
    text.Put("flt_a[0]=").Unsigned(DumpU16(record, flt)).Put(", flt_a[1]=").Unsigned(DumpU16(record, flt + 2));
    text.Put(", flt_a[2]=").Unsigned(DumpU16(record, flt + 4)).Put("\n");
    text.Put("curve_index = ").Unsigned(DumpU16(record, 88 + 10 * blocks)).Put("\r\n");
    text.Put("********Frame ").Unsigned(index).Put(" Debug End********\n");
}

// The common decoding of both entry points; zeroGridMessage: the box for a grid of no column.
bool DecodeDehaze(const QString &inputPath, const QString &outputPath, quint64 blocks, const Grid &grid,
                  bool zeroGridMessage)
{
    const DumpMessages messages{"The input file is not invalid!", "Failed to allocate memory!",
                                "The input file is not invalid!", false};
    // Shared by reference: check fills it, then write and the test after DecodeDump read it.
    DehazeHead head;
    const auto check = [&head, &grid](const DebugDump &dump) {
        head = ReadHead(dump.Fixed());
        if (Fits(head, grid))
            return true;
        ShowDecodeError(QStringLiteral("The captured data is invalid!"));
        return false;
    };
    const auto write = [&head, blocks](const DebugDump &dump, DebugText &text) {
        WriteDehazeHead(head, text);
        // Without columns the text ends after the head lines; going on would take a remainder by 0
        // in WriteLut.
        if (head.hblkNum == 0)
            return;
        for (quint64 i = 0; i < dump.frameCount; ++i)
            WriteFrame(text, head, dump.Record(i), blocks, i);
    };
    if (!DecodeDump(inputPath, outputPath, {HEAD_SIZE, RecordSize(blocks)}, messages, check, write))
        return false;
    // A grid without columns gets through Fits, so it is turned into a failure here, and only for
    // the entry point that asks for the message; the other one returns true.
    if (head.hblkNum == 0 && zeroGridMessage) {
        ShowDecodeError(QStringLiteral("hblk_num = 0 is invalid."));
        return false;
    }
    return true;
}

} // namespace

void WriteDehazeHead(const DehazeHead &head, DebugText &text)
{
    text.Put("hblk_num = ").Unsigned(head.hblkNum).Put("\r\n");
    text.Put("vblk_num  = ").Unsigned(head.vblkNum).Put("\r\n");
    text.Put("u32ImageHeight = ").Unsigned(head.imageHeight).Put("\r\n");
    text.Put("u32ImageWidth = ").Unsigned(head.imageWidth).Put("\r\n");
}

void WriteDehazeBlockTable(quint32 vblkNum, quint32 hblkNum, const uchar *record, quint64 offset, bool statistics,
                           DebugText &text)
{
    // With 0 rows or 0 columns n is 0, so the loop and its remainder by hblkNum do not run.
    const quint64 n = quint64(vblkNum) * hblkNum;
    for (quint64 k = 1; k <= n; ++k) {
        if (statistics)
            text.Hex(DumpU32(record, offset + 4 * (k - 1)), 12);
        else
            text.Unsigned(DumpU16(record, offset + 2 * (k - 1)), 8);
        if (k % hblkNum == 0)
            text.Put("\n");
    }
}

bool DecodeDehazeDebugForChip(const QString &inputPath, const QString &outputPath, const QString &chip)
{
    // Both grids go with records of 384 blocks; the chip only decides how the sides are limited.
    const Grid &grid = chip == QLatin1String(SMALL_GRID_CHIP) ? SMALL_CHIP_GRID : SMALL_GRID;
    return DecodeDehaze(inputPath, outputPath, SMALL_BLOCKS, grid, false);
}

bool DecodeDehazeDebugByChipForChip(const QString &inputPath, const QString &outputPath, const QString &chip)
{
    // Here the chip changes the record size as well, 5744 bytes against 14704, and with it the
    // offsets behind the first table.
    if (chip == QLatin1String(SMALL_GRID_CHIP))
        return DecodeDehaze(inputPath, outputPath, SMALL_BLOCKS, SMALL_CHIP_GRID, true);
    return DecodeDehaze(inputPath, outputPath, LARGE_BLOCKS, LARGE_GRID, true);
}

bool DecodeDehazeDebug(const QString &inputPath, const QString &outputPath)
{
    return DecodeDehazeDebugForChip(inputPath, outputPath, TbxDebugManager::getInstance()->GetDeviceCodeName());
}

bool DecodeDehazeDebugByChip(const QString &inputPath, const QString &outputPath)
{
    return DecodeDehazeDebugByChipForChip(inputPath, outputPath, TbxDebugManager::getInstance()->GetDeviceCodeName());
}

} // namespace TbxGrab
