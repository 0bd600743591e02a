// The AF configuration INI file the focus assistant loads into the 276-byte record it writes to
// the board: sections named after the board's structures, each key a field of 8, 16 or 32 bits
// whose domain is the field's width, a flag's 0 and 1 or a mode's codes.

#include "sweep.h"

#include "config/TbxFAConfigManager.h"
#include "util/TbxBoundedRead.h"

#include <QString>

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

namespace {

// The swept keys of the configuration section, with their record offsets and widths.
struct Swept {
    const char *name;
    const char *key;
    int offset;
    int width;
    // The starting file is written with this number through Valid, and the row below passes the
    // same one as the parameter's valid value, so the two must change together.
    long long valid;
};
// Each name must also be a parameter of the row, because the call looks its value up with
// a.whole(name). Offsets count from the start of the whole record: as16IIRGain_0 at 82 lies 18
// bytes into the IIR0 structure, which begins at 64.
const Swept kSwept[] = {
    {"bEnable", "stConfig.bEnable", 0, 4, 1},
    {"u16Hwnd", "stConfig.u16Hwnd", 4, 2, 17},
    {"enPeakMode", "stConfig.enPeakMode", 8, 4, 1},
    {"stCrop.bEnable", "stConfig.stCrop.bEnable", 16, 4, 1},
    {"stCrop.u16W", "stConfig.stCrop.u16W", 24, 2, 64},
    {"enStatisticsPos", "stConfig.enStatisticsPos", 40, 4, 1},
    {"GammaGainLimit", "stConfig.stRawCfg.GammaGainLimit", 44, 1, 5},
    {"enPattern", "stConfig.stRawCfg.enPattern", 48, 4, 2},
    {"as16IIRGain_0", "stHParam_IIR0.as16IIRGain_0", 82, 2, -5},
};

long long Valid(const char *name)
{
    // The names are compared as std::string because == on two const char pointers would compare
    // addresses. A name that is not in the table gives 0.
    for (const Swept &key : kSwept)
        if (std::string(key.name) == name)
            return key.valid;
    return 0;
}

// A configuration of every section, the swept keys taking the values value(name) gives.
std::string Config(const std::function<long long(const char *)> &value)
{
    std::string cfg;
    // Offsets below 64 belong to stConfig and go under the first section header. as16IIRGain_0 at
    // 82 is skipped here and written under its own header below; another key from 64 up would need
    // such a line too.
    for (const Swept &key : kSwept)
        if (key.offset < 64)
            cfg += std::string(key.key) + "=" + std::to_string(value(key.name)) + "\n";
    // The fixed lines matter to the call's last checks: a hexadecimal 0x2, a negative -7 and a
    // shift of 2 are looked up in the record. u16HlCntShift must stay out of the last section,
    // since the call expects it to read 0 after the load.
    return "; AF configuration\n"
           "[ISP_AF_CFG_S]\n" + cfg +
           "stConfig.u16Vwnd=15\n"
           "stConfig.stCrop.u16H=64\n"
           "[ISP_AF_H_PARAM_S_IIR0]\n"
           "stHParam_IIR0.u8IIRShift=0x2\n"
           "stHParam_IIR0.as16IIRGain_0=" + std::to_string(value("as16IIRGain_0")) + "\n"
           "[ISP_AF_H_PARAM_S_IIR1]\n"
           "stHParam_IIR1.stLd.u16ThHigh=300\n"
           "[ISP_AF_V_PARAM_S_FIR0]\n"
           "stVParam_FIR0.as16FIRH_0=-7\n"
           "[ISP_AF_V_PARAM_S_FIR1]\n"
           "stVParam_FIR1.stCoring.u16Lmt=8\n"
           "[ISP_AF_FV_PARAM_S]\n"
           "stFVParam.u16AccShiftY=2\n";
}

std::array<std::uint8_t, TbxFAConfig::SIZE> Record()
{
    std::array<std::uint8_t, TbxFAConfig::SIZE> bytes{};
    TbxFAConfigManager::GetInstance()->GetConfig(bytes.data());
    return bytes;
}

// The string is built from iterators, so zero bytes in the record do not cut it short. A change of
// a single record byte or of the path gives a different state.
std::string State()
{
    const auto bytes = Record();
    return std::string(bytes.begin(), bytes.end()) + "\npath " + TbxFAConfigManager::GetInstance()->GetPath().toStdString();
}

// Puts the field together with its lowest byte first and without sign extension: bytes F9 FF come
// back as 0xFFF9, not as -7. The width may be at most 4, the size of the result.
unsigned Field(const std::array<std::uint8_t, TbxFAConfig::SIZE> &bytes, int offset, int width)
{
    unsigned value = 0;
    for (int i = 0; i < width; ++i)
        value |= unsigned(bytes[std::size_t(offset + i)]) << (8 * i);
    return value;
}

} // namespace

SWEEP_ROW(ReadersFocusAid, "TbxFAConfigManager::LoadFile")
{
    row.reads = {"plugins/focus-aid/config/TbxFAConfigManager.cpp"};
    row.textFile("config", "af.ini", Config(Valid)).field({"af.ini", "INI file"})
        .bound(TbxBoundedRead::TEXT_FILE_BYTES);
    // The row's valid values are those of kSwept.
    row.flag("bEnable", 1).field({"stConfig.bEnable"});
    row.whole("u16Hwnd", sweep::Kind::Count, 17).field({"stConfig.u16Hwnd"}).domain(0, 65535).width(16);
    // Normal or peak statistics.
    row.whole("enPeakMode", sweep::Kind::Choice, 1).field({"stConfig.enPeakMode"}).codes({0, 1});
    row.flag("stCrop.bEnable", 1).field({"stConfig.stCrop.bEnable"});
    // The width of a crop that is on.
    row.whole("stCrop.u16W", sweep::Kind::Count, 64).field({"stConfig.stCrop.u16W"}).domain(1, 65535).width(16);
    // After the digital gain, the DRC or the CSC.
    row.whole("enStatisticsPos", sweep::Kind::Choice, 1).field({"stConfig.enStatisticsPos"}).codes(0, 2);
    row.whole("GammaGainLimit", sweep::Kind::Whole, 5).field({"stConfig.stRawCfg.GammaGainLimit"}).domain(0, 255)
        .width(8);
    // The four Bayer patterns.
    row.whole("enPattern", sweep::Kind::Choice, 2).field({"stConfig.stRawCfg.enPattern"}).codes(0, 3);
    row.whole("as16IIRGain_0", sweep::Kind::Whole, -5).field({"stHParam_IIR0.as16IIRGain_0"}).domain(-32768, 32767);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        TbxFAConfigManager *config = TbxFAConfigManager::GetInstance();
        // A first file is loaded so that the manager holds a known record and path before the load
        // under test. Its u16HlCntShift of 3 is the mark that the last check looks for. The inner
        // block closes the stream, so the text is on disk before LoadFile opens it.
        const std::string held = "held.ini";
        {
            std::ofstream out(held);
            out << "[ISP_AF_CFG_S]\nstConfig.bEnable=1\n[ISP_AF_FV_PARAM_S]\nstFVParam.u16HlCntShift=3\n";
        }
        c.expect(config->LoadFile(QString::fromStdString(held)), "the held configuration loads");
        const sweep::Value &file = a["config"];
        // Only the valid, written file is rewritten with the current parameter values. With other
        // labels or forms the content has to stay as it was given, or the case would be lost.
        if (file.label == "valid" && file.form == sweep::FileForm::Written) {
            std::ofstream out(file.text, std::ios::trunc);
            out << Config([&a](const char *name) { return a.whole(name); });
        }
        // This stands after the held load and before the one under test, so that the held record
        // and path are the state in place.
        c.outputState(State, "the AF record and its path");
        if (!config->LoadFile(QString::fromStdString(file.text)))
            return c.refused(config->GetLastError().toStdString());
        const auto bytes = Record();
        c.expect(config->GetPath() == QString::fromStdString(file.text), "the path of the loaded file");
        // Line ends and a byte-order mark leave the keys and values as they were, so those two
        // variants are compared field by field like the valid file. Other accepted variants may
        // carry different content and end here.
        if (file.label != "valid" && file.label != "CR LF lines" && file.label != "byte-order mark")
            return c.accepted();
        // The mask cuts the expected value to the field's width. For -5 in 2 bytes the shift is
        // 16, so 0xFFFFFFFB becomes 0xFFFB, which is what Field returns. A width of 4 shifts by 0;
        // a width of 0 would shift by 32, which is undefined.
        for (const Swept &key : kSwept)
            c.expect(Field(bytes, key.offset, key.width) == (unsigned(a.whole(key.name)) & (~0u >> (32 - 8 * key.width))),
                     std::string(key.key) + " at offset " + std::to_string(key.offset));
        c.expect(Field(bytes, 64 + 16, 1) == 2 && Field(bytes, 192, 2) == 0xFFF9 && Field(bytes, 264, 2) == 2,
                 "u8IIRShift, as16FIRH_0 and u16AccShiftY of the file");
        // The held file set this field to 3 and the new file has the section without the key, so 0
        // shows that nothing of the old section is left.
        c.expect(Field(bytes, 274, 2) == 0, "the held u16HlCntShift replaced by the file's section");
        return c.accepted();
    };
}
