// The colour LUT page's imports: the source and target images and the image units of the
// manager, and the texts the page reads through its buttons (the CCM and CSC matrices, the RGB
// pairs, the custom ISP gamma and the 3D LUT cube).

#include "calib_kit.h"

#include "clut/CLUTCalibManager.h"
#include "clut/CLUTCalibWidget.h"
#include "clut/ClutCubeConverter.h"
#include "clut/CLUTRgbItem.h"

#include "DialogAnswers.h"

#include <QComboBox>
#include <QImage>
#include <QPushButton>

#include <array>
#include <cstring>
#include <memory>

using namespace sweep::readers::calib;

namespace {

// The one manager that the page and the rows share: a row loads through the page's button and then
// checks here what the load has stored.
CLUTCalibManager *Clut()
{
    return CLUTCalibManager::GetInstance();
}

// The message boxes of a refusal: the critical ones and the warnings, one a line.
std::string Criticals(const DialogAnswers &answers)
{
    return BoxTexts(answers, {QMessageBox::Critical, QMessageBox::Warning});
}

// The page, made once in the call's child and kept: its destruction resets the manager.
CLUTCalibWidget &Page()
{
    // The widget needs the Qt application, so Plugin must run before it is made. The static
    // pointer makes later calls return the same page.
    Plugin();
    static CLUTCalibWidget *page = new CLUTCalibWidget;
    return *page;
}

// Opens path through the page's button as a user does; the page's refusal, if any.
std::string ClickWithFile(const char *button, const std::string &path)
{
    // The answer must be in place before the click, as the click runs the page's slot to its end
    // and the file dialog opens within it.
    DialogAnswers answers;
    answers.File(AbsolutePath(path));
    // A button that is not found comes back as a refusal text, so a renamed button shows up as a
    // named failure instead of a null pointer call.
    if (QPushButton *push = Page().findChild<QPushButton *>(QLatin1String(button)))
        push->click();
    else
        return std::string("no button ") + button;
    return Criticals(answers);
}

// Dumps both matrices row by row, three CCM values and then five CSC values, 24 numbers in all.
// Both matrix rows use it, so a CCM load that disturbs the CSC, or the reverse, changes the text
// too.
std::string Matrices()
{
    std::string dump;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            dump += std::to_string(Clut()->GetCcm(r, c)) + " ";
        for (int c = 0; c < 5; ++c)
            dump += Number(Clut()->GetCsc(r, c)) + " ";
    }
    return dump;
}

// One line of six numbers for each pair, in the manager's order; the text is empty when there are
// no pairs, so a lost, added or changed pair alters it.
std::string Pairs()
{
    std::string dump;
    for (int i = 0; i < Clut()->ColorPairCount(); ++i) {
        const CLUTRgbItem *pair = Clut()->GetColorPair(i);
        dump += Number(pair->sourceR) + " " + Number(pair->sourceG) + " " + Number(pair->sourceB) + " " +
                Number(pair->targetR) + " " + Number(pair->targetG) + " " + Number(pair->targetB) + "\n";
    }
    return dump;
}

// The choice comes before the values because picking the custom entry is what starts the load: a
// refused file that leaves the choice moved shows here even when the table is unchanged.
std::string IspGamma()
{
    std::string dump = std::to_string(Clut()->GetIspGamma()) + ":";
    for (double value : Clut()->GetIspGammaTable().values)
        dump += " " + Number(value);
    return dump;
}

// Writes a 64 x 48 image of one colour, the size that the rows check after a load. The format is
// given by name, so the path's extension does not decide it.
bool WriteImage(const std::string &path)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    return image.save(QString::fromStdString(path), "PNG");
}

// The image rows: the call writes a small PNG at the valid path.
void ImageRow(sweep::Row &row, const char *failureWord)
{
    // Sets all that the source and target rows have in common; each row adds its own call.
    // failureWord is the one field word in which they differ.
    row.reads = {"plugins/TbxIspCalibration/clut/CLUTCalibManager.cpp"};
    row.siblings = "colour LUT images";
    row.text("image", sweep::Kind::FilePath, "image.png").field({failureWord, "image", "file"}).bound(kImageBound);
}

// The state is the path text alone; the pixels are not part of it.
std::string ImageState(bool source)
{
    return (source ? Clut()->GetSrcImagePath() : Clut()->GetTarImagePath()).toStdString();
}

// Loads a held image first and then the one under test, both through the same setter, so the path
// setting is already filled when the tested load starts. source picks the setter, the path and the
// image together.
sweep::Outcome LoadImage(const sweep::Args &a, sweep::Call &c, bool source)
{
    Plugin();
    WriteImage("held.png");
    const QString held = AbsolutePath("held.png");
    source ? Clut()->LoadSourceImage(held) : Clut()->LoadTargetImage(held);
    // Only the valid label gets a real image; with the other labels the path is left as the call
    // gives it.
    if (a["image"].label == "valid")
        WriteImage(a.text("image"));
    // Recorded after the held image is loaded and before the tested load, so the state a refusal
    // must leave is the path of held.png. Moved below the load, it would record the load's own
    // result.
    c.outputState([source] { return ImageState(source); }, "the image's path setting");
    const QString path = AbsolutePath(a.text("image"));
    if (!(source ? Clut()->LoadSourceImage(path) : Clut()->LoadTargetImage(path)))
        return c.refused(Clut()->GetLastError().toStdString());
    const QImage &image = source ? Clut()->GetSourceImage() : Clut()->GetTargetImage();
    c.expect(image.width() == 64 && image.height() == 48, "the 64 x 48 image");
    return c.accepted();
}

} // namespace

SWEEP_ROW(ReadersIspCalibration, "CLUTCalibManager::LoadSourceImage")
{
    ImageRow(row, "source");
    row.call = [](const sweep::Args &a, sweep::Call &c) { return LoadImage(a, c, true); };
}

SWEEP_ROW(ReadersIspCalibration, "CLUTCalibManager::LoadTargetImage")
{
    ImageRow(row, "target");
    row.call = [](const sweep::Args &a, sweep::Call &c) { return LoadImage(a, c, false); };
}

// This import goes straight to the manager, without the page, and returns the new unit, or null
// with the reason in GetLastError.
SWEEP_ROW(ReadersIspCalibration, "CLUTCalibManager::ImportUnit")
{
    row.reads = {"plugins/TbxIspCalibration/clut/ClutImageUnit.cpp"};
    row.text("image", sweep::Kind::FilePath, "unit.png").field({"image", "file"}).bound(kImageBound);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Plugin();
        if (a["image"].label == "valid")
            WriteImage(a.text("image"));
        // Counts the units by asking for index 0, 1, 2 and so on until GetUnit gives null: with
        // two units, indexes 0 and 1 answer and index 2 ends the loop at a count of 2.
        c.outputState([] {
            int count = 0;
            while (Clut()->GetUnit(count))
                ++count;
            return std::to_string(count);
        }, "the image units");
        const ClutImageUnit *unit = Clut()->ImportUnit(QString::fromStdString(a.text("image")));
        if (!unit)
            return c.refused(Clut()->GetLastError().toStdString());
        c.expect(unit->GetImage().width() == 64, "the 64 pixels wide image");
        return c.accepted();
    };
}

// The file is a "Decimal" line and three lines of three numbers. The first number is a parameter
// of its own, so its range can be tried inside an otherwise valid file.
SWEEP_ROW(ReadersIspCalibration, "CLUTCalibWidget::OnBnClickedButtonClutcalibLoadccm")
{
    row.reads = {"plugins/TbxIspCalibration/clut/CLUTCalibWidget.cpp"};
    row.textFile("ccm", "ccm.txt", "Decimal\n300,10,0,\n0,260,5,\n0,0,256\n").field({"CCM"}).bound(kTextBound);
    row.whole("ccm[0]", sweep::Kind::Whole, 300).field({"CCM"}).domain(0, 65535);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // The page is made before the state is recorded, so whatever its construction sets in the
        // manager is not taken for an effect of the load.
        Page();
        // Number writes a whole value without a point, so 300 gives exactly the text declared
        // above.
        WriteWhenValid(a, "ccm", "Decimal\n" + Number(double(a.whole("ccm[0]"))) + ",10,0,\n0,260,5,\n0,0,256\n");
        c.outputState(Matrices, "the CCM and CSC matrices");
        const std::string refusal = ClickWithFile("btnLoadCCM", a.text("ccm"));
        if (!refusal.empty())
            return c.refused(refusal);
        c.within(Clut()->GetCcm(0, 0), 0, 65535, "ccm[0]");
        // Exact values are checked only for the valid file, as another accepted text may hold
        // other numbers. The 260 in the middle shows that the second line landed in the second
        // row.
        if (a["ccm"].label == "valid")
            c.expect(Clut()->GetCcm(0, 0) == a.whole("ccm[0]") && Clut()->GetCcm(1, 1) == 260, "the CCM read");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersIspCalibration, "CLUTCalibWidget::OnBnClickedButtonClutcalibLoadCsc")
{
    row.reads = {"plugins/TbxIspCalibration/clut/CLUTCalibWidget.cpp"};
    // The text after the first number, used for both the declared file and the one the call
    // writes. The lambda captures it by copy because it runs after this function has returned.
    const std::string rest = ",0.5,0.25,0,16,\n0.1,1,0,0,0,\n0,0,1,0,0\n";
    row.textFile("csc", "csc.txt", "Decimal\n1.5" + rest).field({"CSC"}).bound(kTextBound);
    row.real("csc[0]", sweep::Kind::Real, 1.5).field({"CSC"}).domain(-128, 128).limited();
    row.call = [rest](const sweep::Args &a, sweep::Call &c) {
        Page();
        WriteWhenValid(a, "csc", "Decimal\n" + Number(a.real("csc[0]")) + rest);
        // Empties the log before the load, so that the note taken below holds only the lines this
        // load wrote.
        DrainedLog();
        c.outputState(Matrices, "the CCM and CSC matrices");
        const std::string refusal = ClickWithFile("btnLoadCSC", a.text("csc"));
        if (!refusal.empty())
            return c.refused(refusal);
        c.note(DrainedLog());
        c.within(Clut()->GetCsc(0, 0), -128, 128, "csc[0]");
        c.used("csc[0]", Clut()->GetCsc(0, 0));
        // 16 ends the first line and 0.1 starts the second, so values shifted by one place across
        // the line break fail the check.
        if (a["csc"].label == "valid")
            c.expect(Clut()->GetCsc(0, 4) == 16 && Clut()->GetCsc(1, 0) == 0.1, "the CSC read");
        return c.accepted();
    };
}

// The file is one line of six numbers, source R, G, B and then target R, G, B. Only source R
// varies.
SWEEP_ROW(ReadersIspCalibration, "CLUTCalibWidget::OnBnClickedButtonClutcalibLoadrgb")
{
    row.reads = {"plugins/TbxIspCalibration/clut/CLUTCalibWidget.cpp"};
    row.textFile("rgb", "rgb.txt", "0.25, 0.5, 0.75, 0.3, 0.45, 0.7\n").field({"RGB", "row", "data"}).bound(kTextBound);
    row.real("sourceR", sweep::Kind::Ratio, 0.25).field({"RGB", "row"})
        .anyValue("an RGB pair's component: the pairs of HSV and of linear RGB tables take any finite value");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Page();
        WriteWhenValid(a, "rgb", Number(a.real("sourceR")) + ", 0.5, 0.75, 0.3, 0.45, 0.7\n");
        c.outputState(Pairs, "the RGB pairs");
        const std::string refusal = ClickWithFile("btnImportRGB", a.text("rgb"));
        if (!refusal.empty())
            return c.refused(refusal);
        c.expect(Clut()->ColorPairCount() == 1, "one pair");
        // The count is tested again here because GetColorPair(0) is read only when the pair
        // exists. The given value is rounded to float before comparing: a double such as 0.1 would
        // not equal its float copy.
        if (Clut()->ColorPairCount() == 1 && a["rgb"].label == "valid")
            c.expect(Clut()->GetColorPair(0)->sourceR == float(a.real("sourceR")), "the pair's source R");
        return c.accepted();
    };
}

namespace {

// The 64 x 64 x 64 samples of a cube, the second one's red given.
// A cube's sample of (r, g, b): 65 times each, up to 4095; the last sample's red is lastRed.
std::array<long long, 3> CubeSample(int r, int g, int b, long long lastRed)
{
    // 65 * 63 is 4095, so the indexes 0 to 63 span the range exactly and the min never cuts a
    // value. Only the sample (63, 63, 63) takes lastRed, in its red alone.
    const bool last = r == 63 && g == 63 && b == 63;
    return {last ? lastRed : std::min(65 * r, 4095), std::min(65 * g, 4095), std::min(65 * b, 4095)};
}

// Writes 64 * 64 * 64 = 262144 lines with b running fastest and r slowest. ExpectedLut walks the
// cube in the same order and must keep doing so, or the two LUTs would differ.
std::string CubeText(long long lastRed)
{
    std::string text;
    for (int r = 0; r < 64; ++r)
        for (int g = 0; g < 64; ++g)
            for (int b = 0; b < 64; ++b) {
                const std::array<long long, 3> sample = CubeSample(r, g, b, lastRed);
                text += Number(double(sample[0])) + " " + std::to_string(sample[1]) + " " + std::to_string(sample[2]) +
                        "\n";
            }
    return text;
}

// The LUT the cube with lastRed gives through the page's ISP gamma, which the last sample alone
// feeds at the last node.
bool ExpectedLut(long long lastRed, clut_calibrate_17v1 &lut)
{
    // Fills 786432 values, three for each sample, without going through text, so the file's
    // parsing has no part in the expected LUT. The samples fit a qint16, as the row's red stays
    // within 0 to 4095.
    std::vector<qint16> cube;
    cube.reserve(size_t(ClutCubeConverter::CubeValues));
    for (int r = 0; r < 64; ++r)
        for (int g = 0; g < 64; ++g)
            for (int b = 0; b < 64; ++b)
                for (long long value : CubeSample(r, g, b, lastRed))
                    cube.push_back(qint16(value));
    // Both curves have one entry more than the gamma table. They are read from the manager's
    // present gamma, so this must run while the gamma that the page's load used is still set.
    std::vector<double> curve(ClutGammaTable::Size + 1, 0.0), inverse(ClutGammaTable::Size + 1, 0.0);
    if (!Clut()->ReadIspGamma(curve.data(), inverse.data()))
        return false;
    ClutCubeConverter::Convert(cube.data(), curve.data(), inverse.data(), lut);
    return true;
}

// A hash stands for the whole table to keep the state text short. Such hashes compare only within
// one process, which is enough for a state taken before and after one load. The suffix tells
// whether the page holds a result.
std::string Lut()
{
    const clut_calibrate_17v1 &lut = Clut()->GetLut17();
    const std::string bytes(reinterpret_cast<const char *>(&lut), sizeof lut);
    return std::to_string(std::hash<std::string>()(bytes)) + (Page().HasResult() ? " result" : " none");
}

} // namespace

SWEEP_ROW(ReadersIspCalibration, "CLUTCalibWidget::LoadGammaFile")
{
    row.reads = {"plugins/TbxIspCalibration/clut/CLUTCalibWidget.cpp"};
    AddGammaParams(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Page();
        WriteWhenValid(a, "gamma", GammaText(a.whole("last")));
        c.outputState(IspGamma, "the ISP gamma choice and table");
        // The file answer is set before the choice is changed, since the change itself opens the
        // dialog.
        DialogAnswers answers;
        answers.File(AbsolutePath(a.text("gamma")));
        QComboBox *choice = Page().findChild<QComboBox *>(QStringLiteral("cbISPGamma"));
        if (!choice)
            return c.refused("no gamma choice");
        // A combo box signals a change only when its index moves, so the load starts only if the
        // page was not already on the custom entry.
        choice->setCurrentIndex(ClutGammaPresets::Custom);
        const std::string refusal = Criticals(answers);
        if (!refusal.empty())
            return c.refused(refusal);
        const ClutGammaTable &table = Clut()->GetIspGammaTable();
        c.finite(table.values, ClutGammaTable::Size, "the gamma table");
        c.within(table.values[ClutGammaTable::Size - 1], 0, 1, "the gamma's last value");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersIspCalibration, "CLUTCalibWidget::OnCubeTo3Dlut")
{
    row.reads = {"plugins/TbxIspCalibration/clut/CLUTCalibWidget.cpp"};
    row.textFile("cube", "cube.3dl", CubeText(4095)).field({"cube", "text file"}).bound(kTextBound);
    // The red of the cube's last sample, which the LUT's last node takes.
    row.whole("R", sweep::Kind::Whole, 4095).field({"R"}).domain(0, 4095);
    // The valid call writes and reads 262144 lines, and its check converts the cube a second time.
    row.deadlineSeconds = 60;
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Page();
        WriteWhenValid(a, "cube", CubeText(a.whole("R")));
        c.outputState(Lut, "the colour LUT");
        const std::string refusal = ClickWithFile("btnCube2lut", a.text("cube"));
        if (!refusal.empty())
            return c.refused(refusal);
        c.expect(Page().HasResult(), "the page holds the LUT");
        if (a["cube"].label == "valid") {
            clut_calibrate_17v1 expected{};
            const clut_calibrate_17v1 &lut = Clut()->GetLut17();
            // ExpectedLut comes first, so the tables are compared only once it has filled
            // expected. Index 16 is the last of the 17 nodes on each axis. The three tables are
            // compared one by one, which keeps any other bytes of the struct out of the check.
            c.expect(ExpectedLut(a.whole("R"), expected) && lut.red_lut[16][16][16] == expected.red_lut[16][16][16] &&
                         std::memcmp(lut.red_lut, expected.red_lut, sizeof lut.red_lut) == 0 &&
                         std::memcmp(lut.green_lut, expected.green_lut, sizeof lut.green_lut) == 0 &&
                         std::memcmp(lut.blue_lut, expected.blue_lut, sizeof lut.blue_lut) == 0,
                     "the LUT as the cube gives it, its last node's red by the cube's last sample");
        }
        return c.accepted();
    };
}
