// The calibration project file the main window loads: its common configuration (the RAW
// options and the black levels) read as the window reads it before the RAWs are imported.

#include "calib_kit.h"

#include "rawlist/TbxCalibManager.h"

using namespace sweep::readers::calib;

namespace {

// Only the width, the bit-depth index, the Bayer order and the R level vary; the height of 120,
// the IR pattern and the other three levels are fixed. The values go into the attributes as they
// stand, with no XML escaping, so callers pass plain numbers.
std::string ProjectText(const std::string &width, const std::string &bits, const std::string &bayer,
                        const std::string &level)
{
    return "<ISPCalibConfig>\n    <CommonConfig>\n"
           "        <RawOptions Set=\"true\" Width=\"" + width + "\" Height=\"120\" Bits=\"" + bits + "\" Bayer=\"" +
           bayer + "\" IRPattern=\"-1\"/>\n"
           "        <BlackLevels R=\"" + level + "\" GR=\"66\" GB=\"66\" B=\"68\"/>\n"
           "        <CalibRaws/>\n    </CommonConfig>\n    <SpecificCalibConfig/>\n</ISPCalibConfig>\n";
}

// Reads the shared manager afresh at each call, so the text follows whatever the last load left
// there. A file of width 160, stored as written, gives a text that begins "1 160x120 1 0 -1",
// followed by the four black levels.
std::string Common()
{
    const TbxCalibManager *m = TbxCalibManager::GetInstance();
    const RAW_OPTIONS_S &o = m->m_rawOptions;
    std::string dump = std::to_string(o.set) + " " + std::to_string(o.width) + "x" + std::to_string(o.height) + " " +
                       std::to_string(o.bits) + " " + std::to_string(o.bayer) + " " + std::to_string(o.irPattern);
    for (int channel = 0; channel < 4; ++channel)
        dump += " " + std::to_string(m->GetBlackLevel(channel));
    return dump;
}

} // namespace

SWEEP_ROW(ReadersIspCalibration, "TbxIspCalibrationMainWin::OnLoadISPCalibCfg")
{
    row.reads = {"plugins/TbxIspCalibration/window/TbxCalibProject.cpp"};
    // The four values here are the valid values of the Width, Bits, Bayer and R parameters below;
    // change both together.
    row.textFile("project", "project.xml", ProjectText("160", "1", "0", "64"))
        .field({"XML", "xml", "file", "RawOptions", "BlackLevels"})
        .bound(kTextBound);
    row.whole("Width", sweep::Kind::Whole, 160).field({"Width"})
        .domain(TbxCalibRawFormat::MinFrameSide, TbxCalibRawFormat::MaxFrameSide).limited();
    // Bits is an index into the table of bit depths, not a depth, so its last code is one less
    // than the count.
    row.whole("Bits", sweep::Kind::Choice, 1).upTo(2).field({"Bits"}).codes(0, TbxCalibRawFormat::BitDepthCount - 1)
        .limited();
    row.whole("Bayer", sweep::Kind::Choice, 0).upTo(3).field({"Bayer"}).codes(0, 3).limited();
    row.whole("R", sweep::Kind::Whole, 64).field({"R"}).domain(0, 4095).limited();
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        MainWindow();
        WriteWhenValid(a, "project", ProjectText(Number(double(a.whole("Width"))), Number(double(a.whole("Bits"))),
                                                 Number(double(a.whole("Bayer"))), Number(double(a.whole("R")))));
        // The result is dropped on purpose: it clears out earlier messages, so that the text noted
        // after the load belongs to this load.
        DrainedLog();
        c.outputState(Common, "the RAW options and black levels");
        const std::string refusal = LoadProject(a.text("project"));
        if (!refusal.empty())
            return c.refused(refusal);
        c.note(DrainedLog());
        const TbxCalibManager *manager = TbxCalibManager::GetInstance();
        const RAW_OPTIONS_S &o = manager->m_rawOptions;
        // The checks take the manager's values, not the arguments, so they judge what the load
        // really stored.
        c.within(o.width, TbxCalibRawFormat::MinFrameSide, TbxCalibRawFormat::MaxFrameSide, "Width");
        c.within(o.bits, 0, TbxCalibRawFormat::BitDepthCount - 1, "Bits");
        c.within(o.bayer, 0, 3, "Bayer");
        c.within(manager->GetBlackLevel(0), 0, 4095, "R");
        c.used("Width", o.width);
        c.used("Bits", o.bits);
        c.used("Bayer", o.bayer);
        c.used("R", manager->GetBlackLevel(0));
        return c.accepted();
    };
}
