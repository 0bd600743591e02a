// The black-level dump: the 100-byte attribute block that the capture wrote in front of the
// board's package, 4 skipped bytes, then 72-byte frame records with the two 4 x 4 level matrices.

#include "debug/DebugDump.h"
#include "debug/DebugDumpDecoder.h"
#include "debug/DebugText.h"

namespace TbxGrab {

namespace {

constexpr int COLUMN = 36;
constexpr quint64 FIXED_SIZE = 104;
constexpr quint64 RECORD_SIZE = 72;
// A record is a counter at 0, two matrices of 16 two-byte values at 4 and 36, and the closing
// counter at 68, together 72 bytes.
constexpr quint64 ACTUAL_OFFSET = 4;
constexpr quint64 ORI_OFFSET = 36;
constexpr quint64 CLOSING_FRAME = 68;

// Takes 32 bytes from offset and ends with an empty line. The flag decides whether 0xFFFF prints
// as -1 or as 65535.
void WriteSixteen(DebugText &text, const uchar *block, quint64 offset, bool isSigned)
{
    for (quint64 i = 0; i < 16; ++i) {
        if (isSigned)
            text.Signed(DumpS16(block, offset + 2 * i));
        else
            text.Unsigned(DumpU16(block, offset + 2 * i));
        text.Put("  ");
    }
    text.Put("\r\n\r\n");
}

// The offsets follow the block's layout: the 16 values at 24 end at 56, where the tolerance lies,
// and those at 60 end at 92, at filter_thr. The two bytes at 94 are not printed.
void WriteAttributes(DebugText &text, const uchar *b)
{
    text.Line("black_level_mode", COLUMN, DumpS32(b, 0))
        .Line("ob_area.x", COLUMN, DumpS32(b, 4))
        .Line("ob_area.y", COLUMN, DumpS32(b, 8))
        .Line("ob_area.width", COLUMN, DumpU32(b, 12))
        .Line("ob_area.height", COLUMN, DumpU32(b, 16))
        .Line("low_threshold", COLUMN, DumpU16(b, 20))
        .Line("high_threshold", COLUMN, DumpU16(b, 22))
        .Put("offset:\r\n");
    WriteSixteen(text, b, 24, true);
    text.Line("tolerance", COLUMN, DumpU16(b, 56))
        .Line("filter_strength", COLUMN, DumpU8(b, 58))
        .Line("separate_en", COLUMN, DumpU8(b, 59))
        .Put("calibration_black_level:\r\n");
    WriteSixteen(text, b, 60, false);
    text.Line("filter_thr", COLUMN, DumpU16(b, 92)).Line("dgain", COLUMN, DumpU32(b, 96));
}

void WriteMatrix(DebugText &text, const char *name, const uchar *record, quint64 offset)
{
    for (quint64 r = 0; r < 4; ++r) {
        text.Put(name).Put("[").Unsigned(r).Put("]: ");
        // Rows are 8 bytes apart and cells 2, so row 2, column 1 of the matrix at 36 is read at 36
        // + 16 + 2 = 54.
        for (quint64 c = 0; c < 4; ++c)
            text.Put("0x").Hex(DumpU16(record, offset + 8 * r + 2 * c)).Put(" ");
        text.Put("\r\n");
    }
}

void WriteText(const DebugDump &dump, DebugText &text)
{
    WriteAttributes(text, dump.Fixed());
    for (quint64 i = 0; i < dump.frameCount; ++i) {
        const uchar *record = dump.Record(i);
        const quint32 first = DumpU32(record, 0);
        const quint32 last = DumpU32(record, CLOSING_FRAME);
        // Skips this record only; the loop goes on with the next one.
        if (!IsWholeRecord(first, last))
            continue;
        text.FrameHeading(first, last);
        // The original levels are printed first although they lie behind the actual ones in the
        // record.
        WriteMatrix(text, "BlcLevelOri", record, ORI_OFFSET);
        WriteMatrix(text, "BlcLevelActual", record, ACTUAL_OFFSET);
    }
}

} // namespace

bool DecodeBlcDebug(const QString &inputPath, const QString &outputPath)
{
    // The closing false lets a dump without records through, which then gives the attributes only.
    const DumpMessages messages{"The input file is not invalid!", "Failed to allocate memory!",
                                "The target file is not invalid!", false};
    return DecodeDump(inputPath, outputPath, {FIXED_SIZE, RECORD_SIZE}, messages, {}, WriteText);
}

} // namespace TbxGrab
