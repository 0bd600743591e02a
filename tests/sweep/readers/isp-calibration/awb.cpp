// The white balance data file the white balance page imports: records of a tag, the key
// illuminant flag, the temperature and the R/G and B/G ratios.

#include "calib_kit.h"

#include "wbca/AWBCalibManager.h"
#include "wbca/AWBCalibUnit.h"

#include "DialogAnswers.h"

#include <cfloat>

using namespace sweep::readers::calib;

namespace {

const char kFloatBounds[] = "a float: the next double beyond a bound is the bound again as the float the file's reader takes";

std::string Record(const std::string &tag, const std::string &ki, const std::string &kelvin, const std::string &rg,
                   const std::string &bg)
{
    return "RawTag = " + tag + ",KI = " + ki + ",Temp = " + kelvin + ",R/G = " + rg + ",B/G = " + bg + "\n";
}

// Only the first record follows the parameters; the second is fixed, so a valid file has two
// records whatever is varied. With the valid values the text equals the default given to textFile,
// as Number writes 6500 and 0.5 in the same form.
std::string AwbText(const sweep::Args &a)
{
    return Record("Daylight", Number(double(a.whole("KI"))), Number(double(a.whole("Temp"))), Number(a.real("R/G")),
                  Number(a.real("B/G")))
           + Record("Tungsten", "0", "2856", "1.25", "0.375");
}

// One line for each unit in list order, with its zones behind it, so added, lost or reordered
// units change the state. Number writes the ratios with enough digits to tell any two floats
// apart.
std::string Units()
{
    std::string dump;
    for (AWBCalibUnit *unit : AWBCalibManager::GetInstance()->m_units) {
        dump += unit->GetName().toStdString() + " " + std::to_string(unit->IsKeyIlluminant()) + " "
                + std::to_string(unit->GetInputTemperature());
        for (const AWBWhiteZone *zone : unit->GetZones())
            dump += " " + Number(zone->rg) + "/" + Number(zone->bg);
        dump += "\n";
    }
    return dump;
}

} // namespace

SWEEP_ROW(ReadersIspCalibration, "AWBCalibManager::ImportDataFile")
{
    row.reads = {"plugins/TbxIspCalibration/wbca/AWBCalibDataFile.cpp"};
    row.textFile("awb", "awb.txt", Record("Daylight", "1", "6500", "0.5", "0.75") + Record("Tungsten", "0", "2856", "1.25", "0.375"))
        .field({"AWB"}).bound(kTextBound);
    row.whole("KI", sweep::Kind::Whole, 1).field({"KI"})
        .anyValue("the key illuminant flag: a number above 0 marks the key illuminant, any other none");
    row.whole("Temp", sweep::Kind::Whole, 6500).field({"Temp"}).domain(1000, 20000).limited();
    row.real("R/G", sweep::Kind::Ratio, 0.5).field({"R/G"}).domain(FLT_MIN, 16).limited()
        .without({"below low bound", "above high bound"}, kFloatBounds);
    row.real("B/G", sweep::Kind::Ratio, 0.75).field({"B/G"}).domain(FLT_MIN, 16).limited()
        .without({"below low bound", "above high bound"}, kFloatBounds);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Plugin();
        DialogAnswers answers;
        AWBCalibManager *awb = AWBCalibManager::GetInstance();
        // The unit goes into the manager's list and is not deleted here. The checks below expect
        // it at index 0 and the first imported record at index 1, so the list must be empty when
        // the call starts.
        auto *held = new AWBCalibUnit(nullptr);
        held->SetName(QStringLiteral("held"));
        held->SetInputTemperature(5000);
        awb->m_units.append(held);
        WriteWhenValid(a, "awb", AwbText(a));
        // What was logged up to here is dropped, so that the note after the import holds only
        // lines from the import itself.
        DrainedLog();
        c.outputState(Units, "the white balance units");
        if (!awb->ImportDataFile(QString::fromStdString(a.text("awb"))))
            return c.refused(awb->m_lastError.toStdString());
        c.note(DrainedLog());
        c.expect(awb->m_units.size() >= 2 && awb->m_units.first() == held, "the held unit and the records");
        // Checked again because at(1) needs a second unit: an accepted import that added none ends
        // here instead of reading past the list.
        if (awb->m_units.size() < 2)
            return c.accepted();
        AWBCalibUnit *read = awb->m_units.at(1);
        // These limits hold for any accepted import, not just for the valid file, so they come
        // before the exact comparison below.
        c.within(read->GetInputTemperature(), AWBCalibUnit::MinTemperature, AWBCalibUnit::MaxTemperature, "Temp");
        c.used("Temp", read->GetInputTemperature());
        c.expect(read->GetZones().size() == 1, "one white zone");
        // The first zone is read next, so a unit with no zone, or with more than one, stops here.
        if (read->GetZones().size() != 1)
            return c.accepted();
        const AWBWhiteZone *zone = read->GetZones().first();
        c.within(zone->rg, FLT_MIN, 16, "R/G");
        c.within(zone->bg, FLT_MIN, 16, "B/G");
        c.used("R/G", zone->rg);
        c.used("B/G", zone->bg);
        // The exact numbers apply only when nothing is varied, so all five parameters have to be
        // valid.
        if (a["Temp"].label == "valid" && a["R/G"].label == "valid" && a["B/G"].label == "valid" &&
            a["KI"].label == "valid" && a["awb"].label == "valid") {
            // The held unit and the two records, Daylight and Tungsten, make three.
            c.expect(awb->m_units.size() == 3, "two records");
            c.expect(read->GetInputTemperature() == 6500 && read->IsKeyIlluminant(), "6500 K, key illuminant");
            // 0.5 and 0.75 are exact in a float, so they can be compared with ==.
            c.expect(zone->rg == 0.5f && zone->bg == 0.75f, "R/G 0.5 and B/G 0.75");
        }
        return c.accepted();
    };
}
