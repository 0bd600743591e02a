// The AF configuration INI file the focus assistant loads into the 276-byte record it writes to
// the board: sections named after the board's structures, each key a field of 8, 16 or 32 bits
// whose domain is the field's width (the file names no items of the board's enumerations).

#include "sweep.h"

#include "config/TbxFAConfigManager.h"
#include "util/TbxBoundedRead.h"

#include <QString>

#include <array>
#include <cstdint>
#include <fstream>

namespace {

// A configuration of every section, the swept keys taking the given values.
std::string Config(long long enable, long long windows, long long gammaLimit, long long gain)
{
    return "; AF configuration\n"
           "[ISP_AF_CFG_S]\n"
           "stConfig.bEnable=" + std::to_string(enable) + "\n"
           "stConfig.u16Hwnd=" + std::to_string(windows) + "\n"
           "stConfig.u16Vwnd=15\n"
           "stConfig.stRawCfg.GammaGainLimit=" + std::to_string(gammaLimit) + "\n"
           "[ISP_AF_H_PARAM_S_IIR0]\n"
           "stHParam_IIR0.u8IIRShift=0x2\n"
           "stHParam_IIR0.as16IIRGain_0=" + std::to_string(gain) + "\n"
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

std::string State()
{
    const auto bytes = Record();
    return std::string(bytes.begin(), bytes.end()) + "\npath " + TbxFAConfigManager::GetInstance()->GetPath().toStdString();
}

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
    row.textFile("config", "af.ini", Config(1, 17, 5, -5)).field({"af.ini", "INI file"})
        .bound(TbxBoundedRead::TEXT_FILE_BYTES);
    row.whole("bEnable", sweep::Kind::Whole, 1).field({"stConfig.bEnable"}).domain(0, 4294967295.0);
    row.whole("u16Hwnd", sweep::Kind::Count, 17).field({"stConfig.u16Hwnd"}).domain(0, 65535).width(16);
    row.whole("GammaGainLimit", sweep::Kind::Whole, 5).field({"stConfig.stRawCfg.GammaGainLimit"}).domain(0, 255)
        .width(8);
    row.whole("as16IIRGain_0", sweep::Kind::Whole, -5).field({"stHParam_IIR0.as16IIRGain_0"}).domain(-32768, 32767);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        TbxFAConfigManager *config = TbxFAConfigManager::GetInstance();
        const std::string held = "held.ini";
        {
            std::ofstream out(held);
            out << "[ISP_AF_CFG_S]\nstConfig.bEnable=9\n[ISP_AF_FV_PARAM_S]\nstFVParam.u16HlCntShift=3\n";
        }
        c.expect(config->LoadFile(QString::fromStdString(held)), "the held configuration loads");
        const sweep::Value &file = a["config"];
        if (file.label == "valid" && file.form == sweep::FileForm::Written) {
            std::ofstream out(file.text, std::ios::trunc);
            out << Config(a.whole("bEnable"), a.whole("u16Hwnd"), a.whole("GammaGainLimit"), a.whole("as16IIRGain_0"));
        }
        c.outputState(State, "the AF record and its path");
        if (!config->LoadFile(QString::fromStdString(file.text)))
            return c.refused(config->GetLastError().toStdString());
        const auto bytes = Record();
        c.expect(config->GetPath() == QString::fromStdString(file.text), "the path of the loaded file");
        if (file.label != "valid" && file.label != "CR LF lines" && file.label != "byte-order mark")
            return c.accepted();
        c.expect(Field(bytes, 4, 2) == unsigned(a.whole("u16Hwnd") & 0xFFFF),
                 "stConfig.u16Hwnd at offset 4");
        c.expect(Field(bytes, 0, 4) == unsigned(a.whole("bEnable")), "stConfig.bEnable at 0");
        c.expect(Field(bytes, 44, 1) == unsigned(a.whole("GammaGainLimit")),
                 "GammaGainLimit at offset 44");
        c.expect(Field(bytes, 82, 2) == (unsigned(a.whole("as16IIRGain_0")) & 0xFFFF),
                 "as16IIRGain_0 at offset 82");
        c.expect(Field(bytes, 64 + 16, 1) == 2 && Field(bytes, 192, 2) == 0xFFF9 && Field(bytes, 264, 2) == 2,
                 "u8IIRShift, as16FIRH_0 and u16AccShiftY of the file");
        c.expect(Field(bytes, 274, 2) == 0, "the held u16HlCntShift replaced by the file's section");
        return c.accepted();
    };
}
