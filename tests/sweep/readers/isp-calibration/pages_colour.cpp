// The settings of the colour pages (chromatic aberration, white balance, colour matrix, colour
// LUT) in a calibration project, each page's element of SpecificCalibConfig loaded as the main
// window loads a project.

#include "calib_kit.h"

#include "wbca/CACCalibManager.h"

#include <vector>

using namespace sweep::readers::calib;

namespace {

// A chip with every colour page.
const char kColourChip[] = "KV520";

// A whole-number setting of a page element, limited on load to lo..hi.
struct WholeSetting {
    const char *attribute;
    long long valid;
    long long lo;
    long long hi;
};

// The element of the page with each setting's value of the call as its attribute.
std::string PageElement(const sweep::Args &a, const std::string &page, const std::vector<WholeSetting> &settings)
{
    std::string element = "        <" + page;
    for (const WholeSetting &setting : settings)
        element += std::string(" ") + setting.attribute + "=\"" + Number(double(a.whole(setting.attribute))) + "\"";
    return element + "/>\n";
}

// The project file parameter and one limited parameter a setting, the project's valid text
// holding every valid value.
void AddPageParams(sweep::Row &row, const std::string &page, const std::vector<WholeSetting> &settings)
{
    std::string valid = "        <" + page;
    for (const WholeSetting &setting : settings)
        valid += std::string(" ") + setting.attribute + "=\"" + std::to_string(setting.valid) + "\"";
    row.textFile("project", "project.xml", PageProjectText(valid + "/>\n"))
        .field({"XML", "xml", "file", page})
        .bound(kTextBound);
    for (const WholeSetting &setting : settings) {
        const sweep::Kind kind = setting.hi - setting.lo == 1 ? sweep::Kind::Choice : sweep::Kind::Whole;
        sweep::Param &param = row.whole(setting.attribute, kind, setting.valid).field({setting.attribute}).limited();
        if (kind == sweep::Kind::Choice)
            param.upTo(setting.hi).codes(setting.lo, setting.hi);
        else
            param.domain(double(setting.lo), double(setting.hi));
    }
}

// Loads the project of the call's page element with the page's settings recorded before; false
// with the refusal. The log of a load that is taken becomes the call's note.
bool LoadPage(const sweep::Args &a, sweep::Call &c, const std::string &element, std::string (*settings)(),
              const std::string &what, std::string &refusal)
{
    UseChipTable(kColourChip);
    MainWindow();
    DrainedLog();
    c.outputState(settings, what);
    WriteWhenValid(a, "project", PageProjectText(element));
    refusal = LoadProject(a.text("project"));
    if (refusal.empty())
        c.note(DrainedLog());
    return refusal.empty();
}

// Each setting's value after the load, checked against its range and reported as the one used.
void UseSettings(sweep::Call &c, const std::vector<WholeSetting> &settings, const std::vector<long long> &values)
{
    for (std::size_t i = 0; i < settings.size(); ++i) {
        c.within(double(values[i]), double(settings[i].lo), double(settings[i].hi), settings[i].attribute);
        c.used(settings[i].attribute, double(values[i]));
    }
}

const std::vector<WholeSetting> &CacSettings()
{
    static const std::vector<WholeSetting> settings = {
        {"CalibrateMode", 1, 0, 1},
        {"VarMapThd", 2000, 0, CACCalibManager::MaxVarMapThd},
        {"HOffset", 10, -CACCalibManager::OffsetLimit, CACCalibManager::OffsetLimit},
        {"VOffset", -10, -CACCalibManager::OffsetLimit, CACCalibManager::OffsetLimit},
        {"IteTimes", 200, 0, CACCalibManager::MaxIteTimes},
        {"REDA", -20, CACCalibManager::ParamMin, CACCalibManager::ParamMax},
        {"REDB", -5, CACCalibManager::ParamMin, CACCalibManager::ParamMax},
        {"REDC", 20, CACCalibManager::ParamMin, CACCalibManager::ParamMax},
        {"BLUEA", 5, CACCalibManager::ParamMin, CACCalibManager::ParamMax},
        {"BLUEB", 25, CACCalibManager::ParamMin, CACCalibManager::ParamMax},
        {"BLUEC", -25, CACCalibManager::ParamMin, CACCalibManager::ParamMax},
    };
    return settings;
}

std::vector<long long> CacValues()
{
    const CACCalibManager *m = CACCalibManager::GetInstance();
    std::vector<long long> values = {m->GetCalibrateMode(), m->GetVarMapThd(), m->GetHOffset(), m->GetVOffset(),
                                     m->GetIteTimes()};
    for (int colour = 0; colour < 2; ++colour)
        for (int index = 0; index < 3; ++index)
            values.push_back(m->GetParam(colour, index));
    return values;
}

std::string CacDump()
{
    std::string dump;
    for (long long value : CacValues())
        dump += std::to_string(value) + " ";
    return dump + std::to_string(CACCalibManager::GetInstance()->GetCurRaw() != nullptr);
}

} // namespace

SWEEP_ROW(ReadersIspCalibration, "CACCalibManager::LoadFromXml")
{
    AddPageParams(row, "CAC", CacSettings());
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::string refusal;
        if (!LoadPage(a, c, PageElement(a, "CAC", CacSettings()), CacDump, "the chromatic aberration page's settings",
                      refusal))
            return c.refused(refusal);
        UseSettings(c, CacSettings(), CacValues());
        return c.accepted();
    };
}
