// The settings of the sensor and shading pages in a calibration project, each page's element of
// SpecificCalibConfig loaded as the main window loads a project.

#include "calib_kit.h"

#include "rawlist/TbxCalibRawOptions.h"
#include "sensor/IRCalibManager.h"
#include "sensor/NRCalibManager.h"
#include "sensor/TbxDYNABLCalibManager.h"
#include "shading/TbxACSCalibManager.h"
#include "shading/TbxMLSCCalibManager.h"
#include "shading/TbxRLSCCalibManager.h"

#include <initializer_list>

using namespace sweep::readers::calib;

namespace {

// The page element name with the whole-number (or, with reals, real) parameters given as its
// attributes.
std::string PageElement(const sweep::Args &a, const std::string &name, std::initializer_list<const char *> attributes,
                        bool reals = false)
{
    std::string element = "        <" + name;
    for (const char *attribute : attributes)
        element += std::string(" ") + attribute + "=\"" +
                   Number(reals ? a.real(attribute) : double(a.whole(attribute))) + "\"";
    return element + "/>\n";
}

// A page project whose RAW options are 1920 x 1080, for the settings bounded by the frame.
std::string FullHdProject(const std::string &pages)
{
    std::string text = PageProjectText(pages);
    const std::string small = "Width=\"160\" Height=\"120\"";
    text.replace(text.find(small), small.size(), "Width=\"1920\" Height=\"1080\"");
    return text;
}

// A chip whose table gives the radial shading page, and one that gives the dynamic black-level
// and RGB-IR pages.
const char kRadialShadingChip[] = "KV520";
const char kBlackLevelChip[] = "KV530";

std::string AcsSettings()
{
    const TbxACSCalibManager *m = TbxACSCalibManager::GetInstance();
    return Number(m->GetModelArMin()) + " " + Number(m->GetModelArStep()) + " " + Number(m->GetModelAbMin()) + " " +
           Number(m->GetModelAbStep()) + " " + std::to_string(m->GetUnits().size());
}

std::string MlscSettings()
{
    const TbxMLSCCalibManager *m = TbxMLSCCalibManager::GetInstance();
    return std::to_string(m->GetMeshScale()) + " " + std::to_string(m->GetCenterX()) + " " +
           std::to_string(m->GetCenterY()) + " " + std::to_string(m->GetRadius()) + " " +
           std::to_string(m->GetShowGrid()) + " " + std::to_string(m->GetFishEyeEn()) + " " +
           std::to_string(m->GetUnits().size());
}

std::string RlscSettings()
{
    const TbxRLSCCalibManager *m = TbxRLSCCalibManager::GetInstance();
    std::string dump;
    for (quint32 value : {m->GetManualEnable(), m->GetBeginX(), m->GetBeginY(), m->GetEndX(), m->GetEndY(),
                          m->GetGainScale(), m->GetGainB(), m->GetGainR()})
        dump += std::to_string(value) + " ";
    return dump + std::to_string(m->GetUnits().size());
}

std::string DynablcSettings()
{
    const TbxDYNABLCalibManager *m = TbxDYNABLCalibManager::GetInstance();
    std::string dump;
    for (qint32 value : {m->GetOBX(), m->GetOBY(), m->GetOBWidth(), m->GetOBHeight(), m->GetThrLow(), m->GetThrHigh()})
        dump += std::to_string(value) + " ";
    return dump + std::to_string(m->GetUnits().size());
}

std::string RgbIrSettings()
{
    return std::to_string(IRCalibManager::GetInstance()->GetUnits().size());
}

std::string NrSettings()
{
    const NRCalibManager *m = NRCalibManager::GetInstance();
    return std::to_string(m->GetPatchSizeX()) + " " + std::to_string(m->GetPatchSizeY()) + " " +
           std::to_string(m->IsSelected()) + " " + std::to_string(m->GetFlatUnits().size()) + " " +
           std::to_string(m->GetBlackUnits().size());
}

} // namespace

SWEEP_ROW(ReadersIspCalibration, "NRCalibManager::LoadFromXml")
{
    const auto element = [](const sweep::Args &a) { return PageElement(a, "NR", {"SizeX", "SizeY", "Selected"}); };
    AddProjectParam(row, "NR", PageProjectText("        <NR SizeX=\"60\" SizeY=\"80\" Selected=\"1\"/>\n"));
    // Patch sizes in thousandths of the image side, limited on load.
    row.whole("SizeX", sweep::Kind::Whole, 60).field({"SizeX"}).domain(10, 150).limited();
    row.whole("SizeY", sweep::Kind::Whole, 80).field({"SizeY"}).domain(10, 200).limited();
    // The coarse-adjust flag, stored as 0 or 1.
    row.whole("Selected", sweep::Kind::Choice, 1).upTo(1).field({"Selected"}).codes(0, 1);
    row.call = [element](const sweep::Args &a, sweep::Call &c) {
        Prepare(c, NrSettings, "the noise page's settings");
        std::string refusal;
        if (!Load(a, c, PageProjectText(element(a)), refusal))
            return c.refused(refusal);
        const NRCalibManager *m = NRCalibManager::GetInstance();
        c.within(m->GetPatchSizeX(), 10, 150, "SizeX");
        c.within(m->GetPatchSizeY(), 10, 200, "SizeY");
        c.used("SizeX", m->GetPatchSizeX());
        c.used("SizeY", m->GetPatchSizeY());
        c.expect(m->IsSelected() == (a.whole("Selected") == 1), "Selected as the project gives it");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersIspCalibration, "TbxACSCalibManager::LoadFromXml")
{
    const auto element = [](const sweep::Args &a) {
        return PageElement(a, "ACS", {"RMin", "RStep", "BMin", "BStep"}, true);
    };
    AddProjectParam(row, "ACS",
                    PageProjectText("        <ACS RMin=\"-0.5\" RStep=\"0.1\" BMin=\"0\" BStep=\"0.15\"/>\n"));
    // The colour-shading model's origins and steps of R/G and B/G, limited on load.
    row.real("RMin", sweep::Kind::Ratio, -0.5).field({"RMin"}).domain(-1, 1).limited();
    row.real("RStep", sweep::Kind::Ratio, 0.1).field({"RStep"}).domain(0, 1).limited();
    row.real("BMin", sweep::Kind::Ratio, 0).field({"BMin"}).domain(-1, 1).limited();
    row.real("BStep", sweep::Kind::Ratio, 0.15).field({"BStep"}).domain(0, 1).limited();
    row.call = [element](const sweep::Args &a, sweep::Call &c) {
        Prepare(c, AcsSettings, "the colour-shading page's settings");
        std::string refusal;
        if (!Load(a, c, PageProjectText(element(a)), refusal))
            return c.refused(refusal);
        const TbxACSCalibManager *m = TbxACSCalibManager::GetInstance();
        const struct {
            const char *name;
            double value, low;
        } settings[] = {{"RMin", m->GetModelArMin(), -1},
                        {"RStep", m->GetModelArStep(), 0},
                        {"BMin", m->GetModelAbMin(), -1},
                        {"BStep", m->GetModelAbStep(), 0}};
        for (const auto &setting : settings) {
            c.within(setting.value, setting.low, 1, setting.name);
            c.used(setting.name, setting.value);
        }
        return c.accepted();
    };
}

SWEEP_ROW(ReadersIspCalibration, "TbxMLSCCalibManager::LoadFromXml")
{
    const auto element = [](const sweep::Args &a) {
        std::string text = PageElement(a, "MLSC", {"MeshScale", "CenterX", "CenterY", "Radius"});
        return text.insert(text.rfind("/>"),
                           " ShowGrid=\"" + a.text("ShowGrid") + "\" FishEyeEn=\"" + a.text("FishEyeEn") + "\"");
    };
    AddProjectParam(row, "MLSC",
                    FullHdProject("        <MLSC MeshScale=\"4\" CenterX=\"960\" CenterY=\"540\" Radius=\"1000\" "
                                  "ShowGrid=\"true\" FishEyeEn=\"false\"/>\n"));
    // Flags: true exactly for "true"; another text is taken for false with a note.
    row.text("ShowGrid", sweep::Kind::Text, "true").field({"ShowGrid"}).names({"true", "false"}).limited();
    row.text("FishEyeEn", sweep::Kind::Text, "false").field({"FishEyeEn"}).names({"true", "false"}).limited();
    // Limited on load as the page's setters limit them: the centre to two thirds of the 1920 x 1080
    // frame of the RAW options.
    row.whole("MeshScale", sweep::Kind::Whole, 4).field({"MeshScale"}).domain(0, 8).limited();
    row.whole("CenterX", sweep::Kind::Coordinate, 960).field({"CenterX"}).domain(480, 1280).limited();
    row.whole("CenterY", sweep::Kind::Coordinate, 540).field({"CenterY"}).domain(240, 720).limited();
    row.whole("Radius", sweep::Kind::Whole, 1000).field({"Radius"}).domain(480, 4608).limited();
    row.call = [element](const sweep::Args &a, sweep::Call &c) {
        Prepare(c, MlscSettings, "the mesh-shading page's settings");
        std::string refusal;
        if (!Load(a, c, FullHdProject(element(a)), refusal))
            return c.refused(refusal);
        const TbxMLSCCalibManager *m = TbxMLSCCalibManager::GetInstance();
        c.within(m->GetMeshScale(), 0, 8, "MeshScale");
        c.within(m->GetCenterX(), 480, 1280, "CenterX");
        c.within(m->GetCenterY(), 240, 720, "CenterY");
        c.within(m->GetRadius(), 480, 4608, "Radius");
        c.used("MeshScale", m->GetMeshScale());
        c.used("CenterX", m->GetCenterX());
        c.used("CenterY", m->GetCenterY());
        c.used("Radius", m->GetRadius());
        c.expect(m->GetShowGrid() == (a.text("ShowGrid") == "true") && m->GetFishEyeEn() == (a.text("FishEyeEn") == "true"),
                 "each flag true exactly for \"true\"");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersIspCalibration, "TbxRLSCCalibManager::LoadFromXml")
{
    static const char *const names[] = {"ManualEnable", "BeginX", "BeginY", "EndX", "EndY", "GainScale", "GainB", "GainR"};
    const auto element = [](const sweep::Args &a) {
        return PageElement(a, "RLSC", {"ManualEnable", "BeginX", "BeginY", "EndX", "EndY", "GainScale", "GainB", "GainR"});
    };
    AddProjectParam(row, "RLSC",
                    FullHdProject("        <RLSC ManualEnable=\"1\" BeginX=\"960\" BeginY=\"540\" EndX=\"1900\" "
                                  "EndY=\"1000\" GainScale=\"3\" GainB=\"100\" GainR=\"200\"/>\n"));
    // Limited on load as the page's setters limit them, against the 1920 x 1080 frame: the centre to
    // 3/8 .. 5/8 of each side, the end to the side.
    row.flag("ManualEnable", 1).field({"ManualEnable"}).limited();
    row.whole("BeginX", sweep::Kind::Coordinate, 960).field({"BeginX"}).domain(720, 1200).limited();
    row.whole("BeginY", sweep::Kind::Coordinate, 540).field({"BeginY"}).domain(405, 675).limited();
    row.whole("EndX", sweep::Kind::Coordinate, 1900).field({"EndX"}).domain(0, 1920).limited();
    row.whole("EndY", sweep::Kind::Coordinate, 1000).field({"EndY"}).domain(0, 1080).limited();
    row.whole("GainScale", sweep::Kind::Whole, 3).field({"GainScale"}).domain(0, 13).limited();
    row.whole("GainB", sweep::Kind::Whole, 100).field({"GainB"}).domain(0, 4095).limited();
    row.whole("GainR", sweep::Kind::Whole, 200).field({"GainR"}).domain(0, 4095).limited();
    row.call = [element](const sweep::Args &a, sweep::Call &c) {
        Prepare(c, RlscSettings, "the radial-shading page's settings", kRadialShadingChip);
        std::string refusal;
        if (!Load(a, c, FullHdProject(element(a)), refusal))
            return c.refused(refusal);
        const TbxRLSCCalibManager *m = TbxRLSCCalibManager::GetInstance();
        const quint32 used[] = {m->GetManualEnable(), m->GetBeginX(), m->GetBeginY(), m->GetEndX(),
                                m->GetEndY(),        m->GetGainScale(), m->GetGainB(), m->GetGainR()};
        const quint32 low[] = {0, 720, 405, 0, 0, 0, 0, 0};
        const quint32 high[] = {1, 1200, 675, 1920, 1080, 13, 4095, 4095};
        for (int i = 0; i < 8; ++i) {
            c.within(used[i], low[i], high[i], names[i]);
            c.used(names[i], used[i]);
        }
        return c.accepted();
    };
}

SWEEP_ROW(ReadersIspCalibration, "TbxDYNABLCalibManager::LoadFromXml")
{
    const auto element = [](const sweep::Args &a) {
        return PageElement(a, "DYNABLC", {"OBx", "OBy", "OBWidth", "OBHeight", "ThrLow", "ThrHigh"});
    };
    AddProjectParam(row, "DYNABLC",
                    PageProjectText("        <DYNABLC OBx=\"0\" OBy=\"0\" OBWidth=\"160\" OBHeight=\"8\" ThrLow=\"0\" "
                                    "ThrHigh=\"4096\"/>\n"));
    const char *const stored = "the page stores any 32-bit integer its edit takes, and the calibration refuses a "
                               "window outside the frame or thresholds outside the samples, naming the setting";
    row.whole("OBx", sweep::Kind::Coordinate, 0).field({"OBx"}).anyValue(stored);
    row.whole("OBy", sweep::Kind::Coordinate, 0).field({"OBy"}).anyValue(stored);
    // The page limits the OB window's sides to the frame.
    row.whole("OBWidth", sweep::Kind::Whole, 160).field({"OBWidth"}).domain(0, TbxCalibRawFormat::MaxFrameSide);
    row.whole("OBHeight", sweep::Kind::Whole, 8).field({"OBHeight"}).domain(0, TbxCalibRawFormat::MaxFrameSide);
    row.whole("ThrLow", sweep::Kind::Whole, 0).field({"ThrLow"}).anyValue(stored);
    row.whole("ThrHigh", sweep::Kind::Whole, 4096).field({"ThrHigh"}).anyValue(stored);
    row.call = [element](const sweep::Args &a, sweep::Call &c) {
        Prepare(c, DynablcSettings, "the dynamic black-level page's settings", kBlackLevelChip);
        std::string refusal;
        if (!Load(a, c, PageProjectText(element(a)), refusal))
            return c.refused(refusal);
        const TbxDYNABLCalibManager *m = TbxDYNABLCalibManager::GetInstance();
        c.within(m->GetOBWidth(), 0, TbxCalibRawFormat::MaxFrameSide, "OBWidth");
        c.within(m->GetOBHeight(), 0, TbxCalibRawFormat::MaxFrameSide, "OBHeight");
        c.expect(m->GetOBX() == a.whole("OBx") && m->GetOBY() == a.whole("OBy") &&
                     m->GetOBWidth() == a.whole("OBWidth") && m->GetOBHeight() == a.whole("OBHeight") &&
                     m->GetThrLow() == a.whole("ThrLow") && m->GetThrHigh() == a.whole("ThrHigh"),
                 "the settings as the project gives them");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersIspCalibration, "IRCalibManager::LoadFromXml")
{
    const auto element = [](const sweep::Args &a) {
        return "        <RGBIR>\n            <CalibUnit WithIrRawid=\"" + Number(double(a.whole("WithIrRawid"))) +
               "\" WithoutIrRawid=\"" + Number(double(a.whole("WithoutIrRawid"))) + "\"/>\n        </RGBIR>\n";
    };
    AddProjectParam(row, "RGBIR",
                    PageProjectText("        <RGBIR>\n            <CalibUnit WithIrRawid=\"1\" WithoutIrRawid=\"2\"/>\n"
                                    "        </RGBIR>\n"));
    // The page has no settings of its own, only its pairs of RAWs.
    const char *const identifier = "a RAW identifier: a pair with a negative one is skipped, and one that names no "
                                   "RAW of the project ends the pairs";
    row.whole("WithIrRawid", sweep::Kind::Whole, 1).field({"WithIrRawid"}).anyValue(identifier);
    row.whole("WithoutIrRawid", sweep::Kind::Whole, 2).field({"WithoutIrRawid"}).anyValue(identifier);
    row.call = [element](const sweep::Args &a, sweep::Call &c) {
        Prepare(c, RgbIrSettings, "the RGB-IR page's pairs", kBlackLevelChip);
        std::string refusal;
        if (!Load(a, c, PageProjectText(element(a)), refusal))
            return c.refused(refusal);
        // The project imports no RAW, so no pair can name one.
        c.expect(IRCalibManager::GetInstance()->GetUnits().isEmpty(), "no pair without its RAWs");
        return c.accepted();
    };
}
