// The settings of the sensor and shading pages in a calibration project, each page's element of
// SpecificCalibConfig loaded as the main window loads a project.

#include "calib_kit.h"

#include "sensor/NRCalibManager.h"

#include <initializer_list>

using namespace sweep::readers::calib;

namespace {

// The page element name with the whole-number parameters given as its attributes.
std::string PageElement(const sweep::Args &a, const std::string &name, std::initializer_list<const char *> attributes)
{
    std::string element = "        <" + name;
    for (const char *attribute : attributes)
        element += std::string(" ") + attribute + "=\"" + Number(double(a.whole(attribute))) + "\"";
    return element + "/>\n";
}

void AddProjectParam(sweep::Row &row, const std::string &page, const std::string &valid)
{
    row.textFile("project", "project.xml", PageProjectText(valid))
        .field({"XML", "xml", "file", page})
        .bound(kTextBound);
}

// The main window made, the page's settings recorded as they stand before the load.
void Prepare(sweep::Call &c, std::string (*settings)(), const char *what)
{
    MainWindow();
    DrainedLog();
    c.outputState(settings, what);
}

// Writes the project with the page element, loads it; false with the refusal. The log of a load
// that is taken becomes the call's note.
bool Load(const sweep::Args &a, sweep::Call &c, const std::string &element, std::string &refusal)
{
    WriteWhenValid(a, "project", PageProjectText(element));
    refusal = LoadProject(a.text("project"));
    if (refusal.empty())
        c.note(DrainedLog());
    return refusal.empty();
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
    AddProjectParam(row, "NR", "        <NR SizeX=\"60\" SizeY=\"80\" Selected=\"1\"/>\n");
    // Patch sizes in thousandths of the image side, limited on load.
    row.whole("SizeX", sweep::Kind::Whole, 60).field({"SizeX"}).domain(10, 150).limited();
    row.whole("SizeY", sweep::Kind::Whole, 80).field({"SizeY"}).domain(10, 200).limited();
    // The coarse-adjust flag, stored as 0 or 1.
    row.whole("Selected", sweep::Kind::Choice, 1).upTo(1).field({"Selected"}).codes(0, 1);
    row.call = [element](const sweep::Args &a, sweep::Call &c) {
        Prepare(c, NrSettings, "the noise page's settings");
        std::string refusal;
        if (!Load(a, c, element(a), refusal))
            return c.refused(refusal);
        const NRCalibManager *m = NRCalibManager::GetInstance();
        c.within(m->GetPatchSizeX(), 10, 150, "SizeX");
        c.within(m->GetPatchSizeY(), 10, 200, "SizeY");
        c.used("SizeX", m->GetPatchSizeX());
        c.used("SizeY", m->GetPatchSizeY());
        c.used("Selected", m->IsSelected() ? 1 : 0);
        return c.accepted();
    };
}
