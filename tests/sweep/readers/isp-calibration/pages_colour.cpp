// The settings of the colour pages (chromatic aberration, white balance, colour matrix, colour
// LUT) in a calibration project, each page's element of SpecificCalibConfig loaded as the main
// window loads a project.

#include "calib_kit.h"

#include "ccm/CCMCalibManager.h"
#include "clut/CLUTCalibManager.h"
#include "wbca/AWBCalibManager.h"
#include "wbca/AWBCalibUnit.h"
#include "wbca/CACCalibManager.h"

#include <cfloat>
#include <functional>
#include <vector>

using namespace sweep::readers::calib;

namespace {

// A chip with every colour page.
const char kColourChip[] = "KV520";
const char kCustomGamma[] = "custom-gamma.txt";

// A whole-number setting of a page element within lo..hi (a choice: the codes lo to hi), limited
// on load to them or refused beyond them.
struct WholeSetting {
    const char *attribute;
    long long valid;
    long long lo;
    long long hi;
    bool choice = false;
    bool limited = true;
};

// The settings as attributes of an element, each with the value given.
std::string Attributes(const std::vector<WholeSetting> &settings, const std::function<long long(const char *)> &value)
{
    std::string attributes;
    for (const WholeSetting &setting : settings)
        attributes += std::string(" ") + setting.attribute + "=\"" + Number(double(value(setting.attribute))) + "\"";
    return attributes;
}

std::string Attributes(const sweep::Args &a, const std::vector<WholeSetting> &settings)
{
    return Attributes(settings, [&a](const char *attribute) { return a.whole(attribute); });
}

std::string ValidAttributes(const std::vector<WholeSetting> &settings)
{
    return Attributes(settings, [&settings](const char *attribute) {
        for (const WholeSetting &setting : settings)
            if (std::string(setting.attribute) == attribute)
                return setting.valid;
        return 0LL;
    });
}

// The project file parameter of the page whose valid element is given.
void AddPageParam(sweep::Row &row, const std::string &page, const std::string &element)
{
    AddProjectParam(row, page, PageProjectText(element));
}

// One parameter a setting.
void AddSettingParams(sweep::Row &row, const std::vector<WholeSetting> &settings)
{
    for (const WholeSetting &setting : settings) {
        const sweep::Kind kind = setting.choice ? sweep::Kind::Choice : sweep::Kind::Whole;
        sweep::Param &param = row.whole(setting.attribute, kind, setting.valid).field({setting.attribute});
        if (setting.limited)
            param.limited();
        if (kind == sweep::Kind::Choice)
            param.upTo(setting.hi).codes(setting.lo, setting.hi);
        else
            param.domain(double(setting.lo), double(setting.hi));
    }
}

// Loads the project of the call's page element with the page's settings recorded before; false
// with the refusal. nextFiles answer the file dialogs the load opens. The log of a load that is
// taken becomes the call's note.
bool LoadPage(const sweep::Args &a, sweep::Call &c, const std::string &element, std::string (*settings)(),
              const std::string &what, std::string &refusal, const std::vector<std::string> &nextFiles = {})
{
    Prepare(c, settings, what, kColourChip);
    return Load(a, c, PageProjectText(element), refusal, nextFiles);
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
        {"CalibrateMode", 1, 0, 1, true},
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

// The white balance page's own settings and those of its unit; a unit's zone has the ratios Rg and Bg.
const std::vector<WholeSetting> &AwbSettings()
{
    static const std::vector<WholeSetting> settings = {
        {"Mode", 1, 0, 1, true},
        // Gains in 1/256, the unsigned 16-bit field of the attribute.
        {"RGain", 300, 0, 65535, false, false},
        {"BGain", 400, 0, 65535, false, false},
        // 1 decimal, 0 hexadecimal: no other choice.
        {"ShowDecimal", 0, 0, 1, true, false},
    };
    return settings;
}

const std::vector<WholeSetting> &AwbUnitSettings()
{
    static const std::vector<WholeSetting> settings = {
        {"Weight", 3, 0, AWBCalibUnit::MaxWeight},
        {"InputTemp", 5000, AWBCalibUnit::MinTemperature, AWBCalibUnit::MaxTemperature},
    };
    return settings;
}

std::string AwbElement(const std::string &manager, const std::string &unit, const std::string &rg, const std::string &bg)
{
    return "        <AWB" + manager + ">\n            <AWBCalibUnit KI=\"true\"" + unit + ">\n                <WZ Rg=\"" + rg +
           "\" Bg=\"" + bg + "\"/>\n            </AWBCalibUnit>\n        </AWB>\n";
}

std::vector<long long> AwbValues()
{
    const AWBCalibManager *m = AWBCalibManager::GetInstance();
    return {m->m_mode, m->m_rGain, m->m_bGain, m->m_showDecimal};
}

std::string AwbDump()
{
    std::string dump;
    for (long long value : AwbValues())
        dump += std::to_string(value) + " ";
    for (const AWBCalibUnit *unit : AWBCalibManager::GetInstance()->m_units) {
        dump += "[" + std::to_string(unit->GetWeight()) + " " + std::to_string(unit->GetInputTemperature());
        for (const AWBWhiteZone *zone : unit->GetZones())
            dump += " " + Number(double(zone->rg)) + "/" + Number(double(zone->bg));
        dump += "]";
    }
    return dump;
}

// The colour matrix page's choices: ISP gamma, target gamma (custom being 2), Lab reference,
// colour-difference criterion (CIE2000, CIE76, none) and metric (dCab, dEab).
const std::vector<WholeSetting> &CcmSettings()
{
    static const std::vector<WholeSetting> settings = {
        {"ISPGamma", 2, 0, 3, true}, {"TargetGamma", 1, 0, 2, true}, {"LabReference", 1, 0, 1, true},
        {"ErrCrit", 1, 0, 2, true},  {"ErrMtx", 1, 0, 1, true},
    };
    return settings;
}

std::vector<long long> CcmValues()
{
    CCMCalibManager *m = CCMCalibManager::GetInstance();
    const CCMCalibParam &p = m->GetCalibData().GetParam();
    return {m->GetISPGamma(), m->GetTargetGamma(), m->GetLabReference(), p.errCriterion, p.errMetric};
}

std::string CcmDump()
{
    std::string dump;
    for (long long value : CcmValues())
        dump += std::to_string(value) + " ";
    const CCMCalibParam &p = CCMCalibManager::GetInstance()->GetCalibData().GetParam();
    return dump + Number(p.hueCorr) + " " + Number(p.satCorr);
}

// The page element with the hue and saturation corrections given.
std::string CcmElement(const std::string &attributes, double hue, double saturation)
{
    return "        <CCM" + attributes + " HueCorr=\"" + Number(hue) + "\" SatCorr=\"" + Number(saturation) + "\"/>\n";
}

// The colour LUT page's choices: colour space (sRGB, BT2020), ISP and target gamma (sRGB,
// BT2020, custom) and mode (1 linear, 2 HDR, which the chip has); its smoothness is a real.
const std::vector<WholeSetting> &ClutSettings()
{
    static const std::vector<WholeSetting> settings = {
        {"ColorSpace", 1, 0, 1, true}, {"ISPGamma", 1, 0, 2, true}, {"TargetGamma", 1, 0, 2, true},
        {"Mode", 2, 1, 2, true},
    };
    return settings;
}

std::string ClutElement(const std::string &attributes, const std::string &smoothness)
{
    return "        <CLUT" + attributes + " Smoothness=\"" + smoothness + "\"/>\n";
}

std::vector<long long> ClutValues()
{
    const CLUTCalibManager *m = CLUTCalibManager::GetInstance();
    return {m->GetColorSpace(), m->GetIspGamma(), m->GetTargetGamma(), m->GetMode()};
}

std::string ClutDump()
{
    std::string dump;
    for (long long value : ClutValues())
        dump += std::to_string(value) + " ";
    return dump + Number(CLUTCalibManager::GetInstance()->GetSmoothness());
}

} // namespace

SWEEP_ROW(ReadersIspCalibration, "CACCalibManager::LoadFromXml")
{
    AddPageParam(row, "CAC", "        <CAC" + ValidAttributes(CacSettings()) + "/>\n");
    AddSettingParams(row, CacSettings());
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::string refusal;
        if (!LoadPage(a, c, "        <CAC" + Attributes(a, CacSettings()) + "/>\n", CacDump, "the chromatic aberration page's settings",
                      refusal))
            return c.refused(refusal);
        UseSettings(c, CacSettings(), CacValues());
        return c.accepted();
    };
}

SWEEP_ROW(ReadersIspCalibration, "AWBCalibManager::LoadFromXml")
{
    AddPageParam(row, "AWB", AwbElement(ValidAttributes(AwbSettings()), ValidAttributes(AwbUnitSettings()), "0.5", "0.75"));
    AddSettingParams(row, AwbSettings());
    AddSettingParams(row, AwbUnitSettings());
    // A white zone's ratios, as the white balance data file gives them: a 32-bit float, so the
    // doubles just beyond its bounds read as the bounds.
    for (const char *ratio : {"Rg", "Bg"})
        row.real(ratio, sweep::Kind::Ratio, 0.5).field({ratio}).domain(FLT_MIN, AWBCalibUnit::MaxRatio).limited()
            .without({"below low bound", "above high bound"}, "a 32-bit float attribute: the double next to a bound reads as the bound");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::string refusal;
        const std::string element = AwbElement(Attributes(a, AwbSettings()), Attributes(a, AwbUnitSettings()),
                                               Number(a.real("Rg")), Number(a.real("Bg")));
        if (!LoadPage(a, c, element, AwbDump, "the white balance page's settings and units", refusal))
            return c.refused(refusal);
        UseSettings(c, AwbSettings(), AwbValues());
        const QList<AWBCalibUnit *> &units = AWBCalibManager::GetInstance()->m_units;
        c.expect(units.size() == 1 && units.front()->GetZones().size() == 1, "one unit with one white zone");
        if (units.size() != 1 || units.front()->GetZones().size() != 1)
            return c.accepted();
        const AWBCalibUnit *unit = units.front();
        UseSettings(c, AwbUnitSettings(), {unit->GetWeight(), unit->GetInputTemperature()});
        const AWBWhiteZone *zone = unit->GetZones().front();
        for (const auto &ratio : {std::make_pair("Rg", zone->rg), std::make_pair("Bg", zone->bg)}) {
            c.within(double(ratio.second), FLT_MIN, AWBCalibUnit::MaxRatio, ratio.first);
            c.used(ratio.first, double(ratio.second));
        }
        return c.accepted();
    };
}

SWEEP_ROW(ReadersIspCalibration, "CCMCalibManager::LoadFromXml")
{
    AddPageParam(row, "CCM", CcmElement(ValidAttributes(CcmSettings()), 0.25, 1.5));
    AddSettingParams(row, CcmSettings());
    // The manual hue shift and saturation factor, in the page's ranges.
    row.real("HueCorr", sweep::Kind::Real, 0.25).field({"HueCorr"}).domain(-1, 1);
    row.real("SatCorr", sweep::Kind::Ratio, 1.5).field({"SatCorr"}).domain(0, 4);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::string refusal;
        if (!LoadPage(a, c, CcmElement(Attributes(a, CcmSettings()), a.real("HueCorr"), a.real("SatCorr")), CcmDump,
                      "the colour matrix page's settings", refusal))
            return c.refused(refusal);
        UseSettings(c, CcmSettings(), CcmValues());
        const CCMCalibParam &p = CCMCalibManager::GetInstance()->GetCalibData().GetParam();
        c.within(p.hueCorr, -1, 1, "HueCorr");
        c.within(p.satCorr, 0, 4, "SatCorr");
        c.used("HueCorr", p.hueCorr);
        c.used("SatCorr", p.satCorr);
        return c.accepted();
    };
}

SWEEP_ROW(ReadersIspCalibration, "CLUTCalibManager::LoadFromXml")
{
    AddPageParam(row, "CLUT", ClutElement(ValidAttributes(ClutSettings()), "40"));
    AddSettingParams(row, ClutSettings());
    row.real("Smoothness", sweep::Kind::Real, 40).field({"Smoothness"}).domain(1, 100).limited();
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // The custom ISP gamma choice asks for its file, which the user then gives.
        WriteBytes(kCustomGamma, QByteArray::fromStdString(GammaText(4100)));
        std::string refusal;
        if (!LoadPage(a, c, ClutElement(Attributes(a, ClutSettings()), Number(a.real("Smoothness"))), ClutDump,
                      "the colour LUT page's settings", refusal, {kCustomGamma}))
            return c.refused(refusal);
        UseSettings(c, ClutSettings(), ClutValues());
        const double smoothness = CLUTCalibManager::GetInstance()->GetSmoothness();
        c.within(smoothness, 1, 100, "Smoothness");
        c.used("Smoothness", smoothness);
        return c.accepted();
    };
}
