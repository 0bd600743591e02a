// The auto-exposure dump: the 1104-byte attribute block (limits, manual settings, 15 x 17 zone
// weights), then 80-byte frame records written as one row each, in ring order.

#include "debug/DebugDump.h"
#include "debug/DebugDumpDecoder.h"
#include "debug/DebugText.h"

#include <vector>

namespace TbxGrab {

namespace {

constexpr int COLUMN = 31;
constexpr quint64 FIXED_SIZE = 1104;
constexpr quint64 RECORD_SIZE = 80;
// The 21 attributes of 4 bytes fill bytes 0 to 83, and 84 + 4 * 255 = 1104 is exactly the fixed
// block.
constexpr quint64 WEIGHTS_OFFSET = 84;
constexpr quint64 WEIGHTS = 255;
constexpr quint64 WEIGHTS_PER_ROW = 17;

// The order is the layout: each name labels the next 4 bytes, so "Compensation", the eleventh, is
// read at offset 40. Adding or moving a name shifts the values of those after it.
const char *const kAttributes[] = {
    "MaxInttime",           "MinInttime",       "MaxAgain",          "MinAgain",          "MaxDgain",
    "MinDgain",             "MaxISPDgain",      "MinISPDgain",       "MaxSysGain",        "MinSysGain",
    "Compensation",         "EVBias",           "ManualExposureEnable", "ManualTimeEnable", "ManualAgainEnable",
    "ManualDgainEnable",    "ManualISPDgainEnable", "ManualExposureLines", "ManualAgain",   "ManualDgain",
    "ManualISPDgain"};

enum class Kind { U32, S32, U64 };

// One value of a frame record: where it lies, how it is read and how wide it is printed. Widths
// are minimums, so a longer value or name pushes the rest of its line to the right.
struct Column {
    const char *name;
    quint64 offset;
    Kind kind;
    int width;       // of the values
    int headerWidth; // of the name
};

// The row's columns; a row is written in three pieces (7, 6 and 6 columns) with nothing between them.
const Column kColumns[] = {
    {"FrameCnt", 0, Kind::U32, 12, 12},        {"FullLines", 4, Kind::U32, 12, 12},
    {"IntTime", 8, Kind::U32, 12, 12},         {"ShortIntTime", 12, Kind::U32, 16, 16},
    {"u32MedIntTime", 16, Kind::U32, 16, 16},  {"LongIntTime", 20, Kind::U32, 12, 12},
    {"Again", 24, Kind::U32, 12, 12},          {"Dgain", 28, Kind::U32, 12, 12},
    {"ISPDgain", 32, Kind::U32, 12, 12},       {"IrisFNOLin", 36, Kind::U32, 12, 12},
    {"Exposure", 40, Kind::U64, 12, 12},       {"Increment", 48, Kind::U32, 12, 12},
    {"HistError", 52, Kind::S32, 12, 12},      {"HistOriAvg", 56, Kind::S32, 12, 12},
    {"LumaOffset", 60, Kind::S32, 12, 12},     {"ISO", 64, Kind::U32, 7, 5},
    {"ExpRatio", 68, Kind::U32, 12, 12},       {"OverExpRatio", 72, Kind::U32, 12, 12},
    {"OverExpRatioFilter", 76, Kind::U32, 12, 12}};
constexpr int COLUMNS = int(sizeof(kColumns) / sizeof(kColumns[0]));
// The first column of the second and of the third piece.
constexpr int SECOND_PIECE = 7;
// Both are indexes into kColumns, naming Dgain (7) and HistOriAvg (13); they must move along when
// a column is added or removed before them.
constexpr int THIRD_PIECE = 13;

void WriteAttributes(DebugText &text, const uchar *block)
{
    quint64 offset = 0;
    for (const char *name : kAttributes) {
        // Line takes a qint64, so an unsigned value above 2147483647 still prints as positive.
        text.Line(name, COLUMN, DumpU32(block, offset));
        offset += 4;
    }
    text.Put("AEWeights:\r\n");
    for (quint64 k = 0; k < WEIGHTS; ++k) {
        text.Unsigned(DumpU32(block, WEIGHTS_OFFSET + 4 * k)).Put("  ");
        // 255 is 15 * 17, so the last weight also closes its row and no extra line end is needed
        // after the loop.
        if ((k + 1) % WEIGHTS_PER_ROW == 0)
            text.Put("\r\n");
    }
}

// Puts a space before every column but the first, also where WriteRow has none. The names
// therefore run two characters ahead from Dgain on, until ISO, whose name is padded to 5 and its
// values to 7, brings both lines level again.
void WriteHeader(DebugText &text)
{
    for (int c = 0; c < COLUMNS; ++c) {
        if (c > 0)
            text.Put(" ");
        const QByteArray name(kColumns[c].name);
        if (kColumns[c].headerWidth > name.size())
            text.Bytes().append(kColumns[c].headerWidth - name.size(), ' ');
        text.Bytes().append(name);
    }
    text.Put("\r\n");
}

void WriteRow(DebugText &text, const uchar *record)
{
    for (int c = 0; c < COLUMNS; ++c) {
        // No space at the start of the second and third piece; there only the padding of the value
        // separates it from the one before.
        if (c > 0 && c != SECOND_PIECE && c != THIRD_PIECE)
            text.Put(" ");
        const Column &column = kColumns[c];
        switch (column.kind) {
        case Kind::U32:
            text.Unsigned(DumpU32(record, column.offset), column.width);
            break;
        case Kind::S32:
            text.Signed(DumpS32(record, column.offset), column.width);
            break;
        case Kind::U64:
            text.Unsigned(DumpU64(record, column.offset), column.width);
            break;
        }
    }
    text.Put("\r\n");
}

// The records from the first whose frame counter is lower than the one before, around to it.
std::vector<quint64> RingOrder(const DebugDump &dump)
{
    // Finds the seam of the ring by its frame counters: 7, 8, 5, 6 drop at index 2, which gives
    // the order 2, 3, 0, 1. Without a drop the start stays 0 and the records keep their file
    // order.
    quint64 start = 0;
    for (quint64 i = 1; i < dump.frameCount; ++i) {
        // Strictly lower, so two equal counters in a row are not taken for the seam. The search
        // ends at the first drop; later ones have no effect.
        if (DumpU32(dump.Record(i), 0) < DumpU32(dump.Record(i - 1), 0)) {
            start = i;
            break;
        }
    }
    std::vector<quint64> order;
    order.reserve(size_t(dump.frameCount));
    for (quint64 k = 0; k < dump.frameCount; ++k)
        order.push_back((start + k) % dump.frameCount);
    return order;
}

} // namespace

bool DecodeAeDebug(const QString &inputPath, const QString &outputPath)
{
    // The final true makes ReadDebugDump refuse a dump without records, so the text has at least
    // one row.
    const DumpMessages messages{"Failed to open the input file!", "Failed to allocate memory!",
                                "The target file is invalid!", true};
    return DecodeDump(inputPath, outputPath, {FIXED_SIZE, RECORD_SIZE}, messages, {},
                      [](const DebugDump &dump, DebugText &text) {
                          WriteAttributes(text, dump.Fixed());
                          WriteHeader(text);
                          for (quint64 index : RingOrder(dump))
                              WriteRow(text, dump.Record(index));
                      });
}

} // namespace TbxGrab
