// The auto-white-balance dump: the 84-byte attribute block, then one record per frame with the
// global statistics, the gains and colour matrix, and the statistics of each zone (1024 or 4096).

#include "debug/DebugDump.h"
#include "debug/DebugDumpDecoder.h"
#include "debug/DebugText.h"

namespace TbxGrab {

namespace {

constexpr int COLUMN = 36;
constexpr quint64 FIXED_SIZE = 84;
constexpr quint64 RECORD_BASE = 1080;
constexpr quint64 ZONE_SIZE = 24;
// The last zone starts 22 bytes before the end of the record, whose last 4 bytes are the closing
// counter. Reads within a zone must therefore stay in its first 18 bytes, which the shift at
// offset 16 just fills.
constexpr quint64 ZONES_OFFSET = 1082;
constexpr quint64 ZONES_PER_ROW = 32;
// Printed as a constant, since the attribute block holds no value for it.
constexpr qint64 CURVE_PARA_4 = 128;

enum class Kind { U16, U32, S32 };

// One labelled value at a byte offset, of the attribute block or of a frame record. The hex flag
// counts only for the unsigned kinds.
struct Field {
    const char *label;
    quint64 offset;
    Kind kind;
    bool hex;
};

// Printed in table order, with the offsets given explicitly, so the first 20 bytes of the block
// are simply passed over.
const Field kAttributes[] = {
    {"BayerCfg.WhiteLevel", 20, Kind::U16, true},     {"BayerCfg.BlackLevel", 22, Kind::U16, true},
    {"BayerCfg.CrMax", 24, Kind::U16, true},          {"BayerCfg.CrMin", 26, Kind::U16, true},
    {"BayerCfg.CbMax", 28, Kind::U16, true},          {"BayerCfg.CbMin", 30, Kind::U16, true},
    {"BayerCfg.CrHigh", 32, Kind::U16, true},         {"BayerCfg.CrLow", 34, Kind::U16, true},
    {"BayerCfg.CbHigh", 36, Kind::U16, true},         {"BayerCfg.CbLow", 38, Kind::U16, true},
    {"WDRMode", 40, Kind::U16, false},                {"AWBATTR.Enable", 42, Kind::U16, false},
    {"WBATTR.WBType", 44, Kind::U16, false},          {"AWBATTR.ZoneSel", 46, Kind::U16, false},
    {"AWBATTR.HighColorTemp", 48, Kind::U16, false},  {"AWBATTR.LowColorTemp", 50, Kind::U16, false},
    {"AWBATTR.RefTemp", 52, Kind::U16, false},        {"AWBATTR.StaticWB[0]", 54, Kind::U16, true},
    {"AWBATTR.StaticWB[1]", 56, Kind::U16, true},     {"AWBATTR.StaticWB[3]", 58, Kind::U16, true},
    {"AWBATTR.CurvePara[0]", 60, Kind::S32, false},   {"AWBATTR.CurvePara[1]", 64, Kind::S32, false},
    {"AWBATTR.CurvePara[2]", 68, Kind::S32, false},   {"AWBATTR.CurvePara[3]", 72, Kind::S32, false},
    // CurvePara[4] is not in the block; its line comes here.
    {"AWBATTR.CurvePara[5]", 76, Kind::S32, false},   {"SaturationAttr.OpType", 80, Kind::U16, false},
    {"SaturationAttr.SatTarget", 82, Kind::U16, false}};
// The index of the CurvePara[5] row in kAttributes, before which the constant line is put in. It
// has to follow when rows are added or removed above that one.
constexpr int CURVE_PARA_5 = 24;

// Covers bytes 4 to 49 of a record. The counter at offset 0 is read by WriteRecord, and the bytes
// from 50 up to the zones are not printed.
const Field kRecordFields[] = {
    {"RGBSta.GlobalSum", 4, Kind::U32, true},     {"RGBSta.GlobalGR", 8, Kind::U16, false},
    {"RGBSta.GlobalGB", 10, Kind::U16, false},    {"BayerSta.CountAll", 12, Kind::U16, true},
    {"BayerSta.CountMin", 14, Kind::U16, true},   {"BayerSta.CountMax", 16, Kind::U16, true},
    {"BayerSta.GlobalR", 18, Kind::U16, true},    {"BayerSta.GlobalG", 20, Kind::U16, true},
    {"BayerSta.GlobalB", 22, Kind::U16, true},    {"WBInfo.ColorTemp", 24, Kind::U16, false},
    {"WBInfo.Rgain", 26, Kind::U16, false},       {"WBInfo.Ggain", 28, Kind::U16, false},
    {"WBInfo.Bgain", 30, Kind::U16, false},       {"WBInfo.au16CCM[0]", 32, Kind::U16, true},
    {"WBInfo.au16CCM[1]", 34, Kind::U16, true},   {"WBInfo.au16CCM[2]", 36, Kind::U16, true},
    {"WBInfo.au16CCM[3]", 38, Kind::U16, true},   {"WBInfo.au16CCM[4]", 40, Kind::U16, true},
    {"WBInfo.au16CCM[5]", 42, Kind::U16, true},   {"WBInfo.au16CCM[6]", 44, Kind::U16, true},
    {"WBInfo.au16CCM[7]", 46, Kind::U16, true},   {"WBInfo.au16CCM[8]", 48, Kind::U16, true}};

void WriteField(DebugText &text, const Field &field, const uchar *data)
{
    // Signed values leave here as decimals, so a negative curve parameter keeps its minus sign.
    if (field.kind == Kind::S32) {
        text.Line(field.label, COLUMN, DumpS32(data, field.offset));
        return;
    }
    // Both unsigned kinds fit into a qint64 with room to spare, so the cast for the decimal line
    // below loses nothing.
    const quint64 value = field.kind == Kind::U16 ? DumpU16(data, field.offset) : DumpU32(data, field.offset);
    if (field.hex)
        text.HexLine(field.label, COLUMN, value);
    else
        text.Line(field.label, COLUMN, qint64(value));
}

void WriteAttributes(DebugText &text, const uchar *block)
{
    int index = 0;
    for (const Field &field : kAttributes) {
        // Compares before counting up, so the extra line comes right before the row with that
        // index.
        if (index++ == CURVE_PARA_5)
            text.Line("AWBATTR.CurvePara[4]", COLUMN, CURVE_PARA_4);
        WriteField(text, field, block);
    }
}

void WriteZones(DebugText &text, const uchar *record, quint64 zones)
{
    text.Put("\r\n\r\nRow&Col   u32Sum  u16AvgR  u16AvgG  u16AvgB  u16TK  s16Shift\r\n");
    for (quint64 k = 0; k < zones; ++k) {
        const uchar *zone = record + ZONES_OFFSET + ZONE_SIZE * k;
        // The zone number is split into rows of 32: zone 70 becomes [ 2,  6]. With 1024 zones the
        // rows end at 31, with 4096 at 127, where a three-digit row makes the line one character
        // longer.
        text.Put("[").Unsigned(k / ZONES_PER_ROW, 2).Put(", ").Unsigned(k % ZONES_PER_ROW, 2).Put("]: 0x");
        text.Hex(DumpU16(zone, 0), 4).Put("  0x").Hex(DumpU16(zone, 6), 4).Put("   0x").Hex(DumpU16(zone, 8), 4);
        text.Put("   0x").Hex(DumpU16(zone, 10), 4).Put("  ").Unsigned(DumpU16(zone, 12), 5).Put("  ");
        text.Signed(DumpS16(zone, 16), 5).Put("\r\n");
    }
}

void WriteRecord(DebugText &text, const uchar *record, quint64 recordSize, quint64 zones)
{
    const quint32 first = DumpU32(record, 0);
    // The closing counter fills the last 4 bytes, so its place depends on the zone count and
    // recordSize must be the size that the dump was divided by.
    const quint32 last = DumpU32(record, recordSize - 4);
    // A refused record leaves nothing in the text, not even a heading; the records after it are
    // still written.
    if (!IsWholeRecord(first, last))
        return;
    text.FrameHeading(first, last);
    for (const Field &field : kRecordFields)
        WriteField(text, field, record);
    WriteZones(text, record, zones);
}

// The zone count alone tells the two formats apart: 1024 zones make a record of 25656 bytes, 4096
// one of 99384. The same size goes to DecodeDump for cutting the file and to WriteRecord for
// finding the closing counter.
bool DecodeAwb(const QString &inputPath, const QString &outputPath, quint64 zones)
{
    // With false, a dump that holds just the 84-byte block is accepted and yields the attribute
    // lines alone.
    const DumpMessages messages{"Failed to open the input file!", "Failed to allocate memory!",
                                "The target file is invalid!", false};
    const quint64 recordSize = RECORD_BASE + ZONE_SIZE * zones;
    return DecodeDump(inputPath, outputPath, {FIXED_SIZE, recordSize}, messages, {},
                      [zones, recordSize](const DebugDump &dump, DebugText &text) {
                          WriteAttributes(text, dump.Fixed());
                          // Records are written as they lie in the file; unlike in the
                          // auto-exposure dump, no ring order is restored.
                          for (quint64 i = 0; i < dump.frameCount; ++i)
                              WriteRecord(text, dump.Record(i), recordSize, zones);
                      });
}

} // namespace

bool DecodeAwbDebug(const QString &inputPath, const QString &outputPath) { return DecodeAwb(inputPath, outputPath, 1024); }

bool DecodeAwbDebugLarge(const QString &inputPath, const QString &outputPath)
{
    return DecodeAwb(inputPath, outputPath, 4096);
}

} // namespace TbxGrab
