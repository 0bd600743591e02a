// A RAW file of the RAW tools' job list with its ISP information file beside it (the RAW file's
// name with ".txt"): the common section describes the frames (width, height, bits, Bayer order,
// WDR mode), and the RAW file must hold whole frame sets of that description ("raw bytes" for
// each exposure of a frame). The black levels are limited to the range of the loaded register
// table's black level item, which the call loads, and to the largest sample of the bit depth.

#include "sweep.h"

#include "reader_kit.h"

#include "names/TbxRawNames.h"
#include "record/TbxRawFileInst.h"

#include "model/TbxDebugManager.h"
#include "toolkit/TbxRawData.h"
#include "util/TbxBoundedRead.h"

#include "FixtureTable.h"

#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

namespace {

const char kAnyLength[] = "the record reads one frame set after another from a RAW file of any length";
const char kDescribedElsewhere[] =
    "without its information file the record is described by the RAW file's name or by the options dialog";
constexpr long long kValidBytes = 2LL * 160 * 120 * 2; // two 12-bit frames of the valid 160 x 120

constexpr long long kMaxBlackLevel = 4095;

std::string InfoText(long long width, long long height, const std::string &bits, const std::string &bayer,
                     long long wdrMode, long long blackLevel)
{
    return "[common]\nWidth=" + std::to_string(width) + "\nHeight=" + std::to_string(height) + "\nBits=" + bits +
           "\nBayer=" + bayer + "\nSensorID=0\nSensor_Mode=0\nBlackLevel_R=" + std::to_string(blackLevel) +
           "\nBlackLevel_Gr=240\nBlackLevel_Gb=240\n"
           "BlackLevel_B=240\nWDR_Mode=" + std::to_string(wdrMode) +
           "\nFrameOffset=0\n\n[Frame0]\nISO=100\nExposure_Time_0=10000\nA_Gain_0=1024\n";
}

// The exposures a frame has in a WDR_Mode of the information file (1 for a mode it cannot have).
quint32 ExposuresOfWdrMode(long long wdrMode)
{
    static const quint32 kModeOf[4] = {0, 5, 6, 7};
    return wdrMode >= 0 && wdrMode <= 11 ? RawTools::ExposuresOf(kModeOf[wdrMode / 3]) : 1;
}

// Whether bytes hold whole frame sets of 12-bit frames of the width, height 120 and one exposure,
// non-compact or compact.
bool WholeFrameSets(long long bytes, long long width)
{
    if (bytes <= 0 || width <= 0)
        return false;
    TbxRawData::BasicInfo basic = {quint32(width), 120, 2, 0};
    basic.rowLength = TbxRawData::CalcStride(&basic);
    const long long nonCompact = TbxRawData::CalcNonCompactFrameSize(&basic);
    const long long compact = TbxRawData::CalcCompactFrameSize(&basic);
    return (nonCompact > 0 && bytes % nonCompact == 0) || (compact > 0 && bytes % compact == 0);
}

// A register table whose black level item takes 0 to kMaxBlackLevel.
bool LoadBlackLevelTable()
{
    FixtureTable table;
    table.Struct(QStringLiteral("ISP_BLACK_LEVEL_S"), QStringLiteral("0xA300"),
                 {FixtureTable::Member{QStringLiteral("au16BlackLevel"), QStringLiteral("OSAL_U16"), {16},
                                       QStringLiteral("[0,%1]").arg(kMaxBlackLevel)}});
    table.Page({QStringLiteral("ISP Info"), QString(), {QStringLiteral("ISP_BLACK_LEVEL_S")}, {}});
    const QString path = QStringLiteral("black-level-table.xml");
    return table.Write(path) && TbxDebugManager::getInstance()->LoadFromFile(path, 1, TbxComm::XML_TYPE_TBX);
}

// The RAW file of the given size, sparse (its samples are all 0).
void WriteRaw(const std::string &path, long long bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return;
    if (bytes > 0 && ::ftruncate(fd, off_t(bytes)) != 0)
        std::perror(path.c_str());
    ::close(fd);
}

} // namespace

SWEEP_ROW(ReadersRawTools, "RawTools::TbxRawFileInst::Load")
{
    row.reads = {"plugins/raw-tools/record/TbxRawFileInst.cpp"};
    row.text("raw", sweep::Kind::FilePath, "clip.raw").field({"file", "clip.raw"})
        .without({"beyond the read bound"}, kAnyLength);
    row.whole("raw bytes", sweep::Kind::Count, kValidBytes).field({"Bytes"}).domain(1, double(1LL << 40));
    row.textFile("info", "clip.txt", InfoText(160, 120, "12", "RGGB", 0, 240)).field({"clip.txt"})
        .bound(TbxBoundedRead::TEXT_FILE_BYTES).without({"missing file"}, kDescribedElsewhere);
    row.whole("Width", sweep::Kind::Whole, 160).field({"Width"}).domain(120, 8192);
    row.whole("Height", sweep::Kind::Whole, 120).field({"Height"}).domain(120, 8192);
    row.text("Bits", sweep::Kind::Text, "12").field({"Bits"}).names({"12", "8", "10", "16"});
    row.text("Bayer", sweep::Kind::Text, "RGGB").field({"Bayer"}).names({"RGGB", "GRBG", "GBRG", "BGGR"});
    row.whole("WDR_Mode", sweep::Kind::Choice, 0).field({"WDR_Mode", "wdr mode"}).codes(0, 11);
    row.whole("BlackLevel_R", sweep::Kind::Whole, 240).field({"BlackLevel_R"}).domain(0, kMaxBlackLevel).limited()
        .without({"-1", "below low bound"}, "-1 is the information file's mark of a missing black level")
        .within({"Bits"}, "at most the largest sample of Bits", [](const sweep::Args &a) {
            const std::string bits = a.text("Bits");
            const int depth = bits == "8" ? 8 : bits == "10" ? 10 : bits == "16" ? 16 : 12;
            return sweep::Bounds{0, std::ldexp(1.0, depth) - 1};
        });
    row.group("frame sets", {"raw bytes", "Width"}, [](const sweep::Args &a) {
        return a["raw bytes"].label == "valid" || WholeFrameSets(a.whole("raw bytes"), a.whole("Width"));
    });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        c.expect(LoadBlackLevelTable(), "the register table loads");
        const sweep::Value &info = a["info"];
        if (info.label == "valid" && info.form == sweep::FileForm::Written)
            std::ofstream(info.text, std::ios::trunc)
                << InfoText(a.whole("Width"), a.whole("Height"), a.text("Bits"), a.text("Bayer"), a.whole("WDR_Mode"),
                            a.whole("BlackLevel_R"));
        const sweep::Value &raw = a["raw"];
        const bool ownRaw = raw.label == "valid";
        const long long frameBytes = (long long)a.whole("Width") * a.whole("Height") * (a.text("Bits") == "8" ? 1 : 2);
        // The valid RAW file holds two frames of the information file's size (whatever Width and Height
        // a call gives); a call of other raw bytes writes those.
        const long long rawBytes = a["raw bytes"].label == "valid" ? 2 * frameBytes : a.whole("raw bytes");
        if (ownRaw)
            WriteRaw(raw.text, rawBytes * ExposuresOfWdrMode(a.whole("WDR_Mode")));
        RawTools::TbxRawFileInst record;
        bool askOptions = true;
        QString message;
        if (!record.Load(QString::fromStdString(raw.text), askOptions, message))
            return c.refused(message.toStdString());
        // A record the information file does not describe is not taken: the tool asks for its options.
        if (askOptions)
            return c.refused(message.isEmpty() ? "the record of " + raw.text + " asks for its options"
                                               : message.toStdString());
        c.expect(ownRaw, "a RAW file of the call described by its information file");
        c.note(message.toStdString());
        c.used("BlackLevel_R", record.blackLevel[0]);
        c.within(record.blackLevel[0], 0, kMaxBlackLevel, "BlackLevel_R");
        c.expect(record.basic.width == a.whole("Width") && record.basic.height == a.whole("Height"),
                 "the information file's Width and Height");
        const quint32 exposures = ExposuresOfWdrMode(a.whole("WDR_Mode"));
        c.expect(record.ExposuresPerFrame() == exposures && record.frameCount >= 1, "whole frames of the WDR_Mode's exposures");
        c.expect(record.compact || quint64(frameBytes) * exposures * record.frameCount == record.FileSize(),
                 "the frames fill the RAW file");
        c.expect(record.FrameInfos().size() == quint64(record.frameCount) * exposures && record.hasIspInfo,
                 "ISP information for every exposure");
        if (!record.FrameInfos().empty())
            c.expect(record.FrameInfos().front().iso == 100, "ISO 100 of Frame0");
        return c.accepted();
    };
}
