// The Lab customisation dialog's imports of the chart's target Lab values: a text of 72 numbers,
// an Imatest CSV export, and a chart image whose patches the user places.

#include "calib_kit.h"

#include "ccm/TbxCalibLabCustomizeDlg.h"

#include "DialogAnswers.h"

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPushButton>

using namespace sweep::readers::calib;

namespace {

// 24 lines of L, a*, b*, the first L given.
std::string LabText(const std::string &firstL)
{
    // Each line has its own values, so a swapped or skipped patch changes the table: patch 1 is
    // "21 -11.5 -37.25" and patch 23 is "43 11.5 29.25". The signs and fractions come from joining
    // an integer to ".5" or ".25".
    std::string text;
    for (int patch = 0; patch < 24; ++patch)
        text += (patch == 0 ? firstL : std::to_string(20 + patch)) + " " + std::to_string(patch - 12) + ".5 " +
                std::to_string(3 * patch - 40) + ".25\n";
    return text;
}

// An Imatest CSV export of 24 patches, the first measured L given.
std::string CsvText(const std::string &firstL)
{
    // Each row has the header's 14 fields, with L-meas as the eighth. The measured values (firstL,
    // -12.5, 7.25) differ from the ideal ones (55, 12, -3), so it shows which set an import took.
    std::string text = "Imatest colorcheck\n"
                       "Zone,R-meas,G-meas,B-meas,R-ideal,G-ideal,B-ideal,L-meas,a-meas,b-meas,L-ideal,a-ideal,b-ideal,Delta-E\n";
    for (int patch = 0; patch < 24; ++patch)
        text += std::to_string(patch + 1) + ",1,2,3,4,5,6," + (patch == 0 ? firstL : std::to_string(30 + patch)) +
                ",-12.5,7.25,55,12,-3,0.5\n";
    return text;
}

// One dialog serves the whole process and is used without being shown: the rows click its buttons
// and read its table directly.
TbxCalibLabCustomizeDlg &Dialog()
{
    Plugin();
    static TbxCalibLabCustomizeDlg *dialog = new TbxCalibLabCustomizeDlg;
    return *dialog;
}

// All 72 numbers, patch by patch, so a refused import that has already changed some patches shows
// in the text.
std::string LabTable()
{
    std::string dump;
    for (int patch = 0; patch < 24; ++patch)
        for (int c = 0; c < 3; ++c)
            dump += Number(Dialog().Lab(patch)[c]) + " ";
    return dump;
}

// Imports path through the dialog's button; the error boxes shown, if any.
std::string Import(const char *button, const std::string &path, DialogAnswers &answers)
{
    // An empty path is answered as the working folder: a dialog gives no empty path but on a cancel.
    answers.File(QDir::current().absoluteFilePath(QString::fromStdString(path)));
    // The click returns only when the import has ended, so any button or placement answer must be
    // set in answers before this function is called.
    Dialog().findChild<QPushButton *>(QLatin1String(button))->click();
    // Only critical boxes count as a refusal; a question that the import asks on its way does not.
    return BoxTexts(answers, {QMessageBox::Critical});
}

// Holds every patch to the Lab ranges, whichever text was accepted. It then reports the L of patch
// 0, the only patch that the rows' "L" parameter is written to.
void CheckTable(sweep::Call &c)
{
    for (int patch = 0; patch < 24; ++patch) {
        c.within(Dialog().Lab(patch)[0], 0, 100, "L");
        c.within(Dialog().Lab(patch)[1], -128, 127, "a*");
        c.within(Dialog().Lab(patch)[2], -128, 127, "b*");
    }
    c.used("L", Dialog().Lab(0)[0]);
}

} // namespace

SWEEP_ROW(ReadersIspCalibration, "TbxCalibLabCustomizeDlg::ImportTextFile")
{
    row.reads = {"plugins/TbxIspCalibration/ccm/TbxCalibLabCustomizeDlg.cpp"};
    row.textFile("lab", "lab.txt", LabText("37.5")).field({"file", "number", "patch"}).bound(kTextBound);
    row.real("L", sweep::Kind::Real, 37.5).field({"L"}).domain(0, 100);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // The dialog must exist before the state is recorded, so that its initial table is the one
        // a refusal must leave.
        Dialog();
        WriteWhenValid(a, "lab", LabText(Number(a.real("L"))));
        c.outputState(LabTable, "the dialog's Lab table");
        DialogAnswers answers;
        const std::string refusal = Import("btnTextFile", a.text("lab"), answers);
        if (!refusal.empty())
            return c.refused(refusal);
        CheckTable(c);
        return c.accepted();
    };
}

SWEEP_ROW(ReadersIspCalibration, "TbxCalibLabCustomizeDlg::ImportImatestCSV")
{
    row.reads = {"plugins/TbxIspCalibration/ccm/TbxCalibLabCustomizeDlg.cpp"};
    row.textFile("csv", "chart.csv", CsvText("37.5")).field({"file", "La*b*", "data"}).bound(kTextBound)
        .without({"number followed by junk (800abc)", "number followed by junk (0.01xyz)"},
                 "the first number of an Imatest export is a zone's label and the last its Delta-E, neither of which the import reads");
    row.real("L", sweep::Kind::Real, 37.5).field({"L"}).domain(0, 100).limited()
        .without({"below low bound", "above high bound"},
                 "a float: the next double beyond a bound is the bound again as the float the export's fields are read as");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Dialog();
        WriteWhenValid(a, "csv", CsvText(Number(a.real("L"))));
        c.outputState(LabTable, "the dialog's Lab table");
        // Drops earlier log lines, so that the note below belongs to this import alone.
        DrainedLog();
        DialogAnswers answers;
        // The given L stands in the L-meas column; with the ideal set the first L would be 55
        // whatever the parameter said.
        answers.button = QMessageBox::Yes; // the measured set
        const std::string refusal = Import("btnImatest", a.text("csv"), answers);
        if (!refusal.empty())
            return c.refused(refusal);
        c.note(DrainedLog());
        CheckTable(c);
        return c.accepted();
    };
}

SWEEP_ROW(ReadersIspCalibration, "TbxCalibLabCustomizeDlg::ImportImage")
{
    row.reads = {"plugins/TbxIspCalibration/ccm/TbxCalibLabCustomizeDlg.cpp"};
    row.text("image", sweep::Kind::FilePath, "chart.bmp").field({"image", "file"}).bound(kImageBound);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Dialog();
        // The image has one colour throughout, so each patch samples the same colour wherever the
        // placement puts it.
        if (a["image"].label == "valid") {
            QImage image(240, 160, QImage::Format_RGB32);
            image.fill(QColor(120, 90, 60));
            image.save(QString::fromStdString(a.text("image")), "BMP");
        }
        c.outputState(LabTable, "the dialog's Lab table");
        DialogAnswers answers;
        // The placement dialog opens inside the click and would hold it up, so this accepts it at
        // once with the patches where they stand. It must be set before Import.
        answers.dialog = [](QDialog *placement) { placement->accept(); };
        const std::string refusal = Import("btnImage", a.text("image"), answers);
        if (!refusal.empty())
            return c.refused(refusal);
        // The chart has no expected Lab values here, so the check asks only that the first patch's
        // three numbers are finite.
        c.finite(Dialog().Lab(0), 3, "the first patch's Lab");
        return c.accepted();
    };
}
