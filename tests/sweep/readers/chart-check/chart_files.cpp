// The colour checker's readers of a user's files: the Imatest CSV export of the customise dialog
// and the chart picture the checker window opens.

#include "reader_kit.h"
#include "sweep.h"

#include "dialogs/CustomizeDlg.h"
#include "toolkit/QValueMan.h"
#include "window/CheckerDlg.h"

#include "DialogAnswers.h"

#include <QImage>
#include <QTextStream>

#include <cstdio>
#include <string>

namespace {

using sweep::readers::AbsolutePath;
using sweep::readers::DrainedLog;
using sweep::readers::OfSize;
using sweep::readers::Writable;
using sweep::readers::WriteBytes;

// A picture of the size (one grey) at the file parameter's path, when the call can write it.
void WritePicture(const sweep::Value &file, const sweep::Extent &size)
{
    // A size of more than 2^24 pixels is not written: 4096 x 4096 is just allowed, 4097 x 4096 is
    // not. The caller gets no signal of a skip, so the reader then meets whatever is at the path,
    // or nothing. The bound also keeps both sides well inside int for the casts below.
    if (!Writable(file) || size.width < 1 || size.height < 1 || size.width * size.height > (1LL << 24))
        return;
    QImage image(int(size.width), int(size.height), QImage::Format_RGB888);
    image.fill(QColor(120, 130, 140));
    // The format is named, so a path with no extension or another one still receives a PNG.
    image.save(QString::fromStdString(file.text), "PNG");
}

// An export of the 24 patches: patch 1's measured L*, a*, b* from the values, the others a grey ramp.
std::string ImatestText(double L, double a, double b)
{
    std::string text = "Imatest export\n"
                       "Zone,R-meas,G-meas,B-meas,R-ideal,G-ideal,B-ideal,L*-meas,a*-meas,b*-meas,L*-ideal,a*-ideal,b*-ideal\n";
    // %.17g prints a finite double in at most 24 characters, so the longest row stays far below
    // 512. Seventeen digits also bring the same double back when the text is read, which lets the
    // row compare the value used with the value given.
    char line[512];
    // Patches are numbered from 1 in the text and from 0 here. The ramp runs from L* 23 at k = 1
    // to 89 at k = 23, inside 0 to 100, so patch 1 alone can carry a value out of range.
    for (int k = 0; k < 24; ++k) {
        if (k == 0)
            std::snprintf(line, sizeof line, "1,0.5,0.5,0.5,0.5,0.5,0.5,%.17g,%.17g,%.17g,50,0,0\n", L, a, b);
        else
            std::snprintf(line, sizeof line, "%d,0.5,0.5,0.5,0.5,0.5,0.5,%d,1.5,-2.5,50,0,0\n", k + 1, 20 + 3 * k);
        text += line;
    }
    return text;
}

// Writes three numbers a patch into one string, so that two states of the dialog can be compared
// as text.
std::string ValuesDump(const CustomizeDlg &dialog)
{
    std::string dump;
    for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i)
        for (int k = 0; k < 3; ++k)
            dump += std::to_string(dialog.Values()[i][k]) + " ";
    return dump;
}

// Loads the dialog's table of colour mode 1, whose 24 reference values a refusal must leave as they were.
void LoadTable(CustomizeDlg &dialog, sweep::Call &c)
{
    // LoadTable takes no argument, so the mode has to be set before it.
    dialog.SetColorMode(1);
    dialog.LoadTable();
    // The callback keeps a reference to the caller's dialog and reads it anew at each call, so the
    // dialog must outlive its use. It is registered after the load, so that the loaded table is
    // the state to keep.
    c.outputState([&dialog] { return ValuesDump(dialog); }, "the 24 reference values");
}

// The first message box that reports a failure, or empty.
QString Refusal(const DialogAnswers &answers)
{
    // A box without one of these prefixes is passed over. The import's question about which set to
    // take is such a box, and asking it must not count as a refusal.
    for (const QString &message : answers.Messages())
        if (message.startsWith(QStringLiteral("Warning: ")) || message.startsWith(QStringLiteral("Error: ")))
            return message;
    return QString();
}

} // namespace

SWEEP_ROW(ReadersChartCheck, "CustomizeDlg::ImportImatestCsv")
{
    row.reads = {"plugins/chart-check/dialogs/CustomizeDlg.cpp"};
    // The three numbers equal the defaults of L*, a* and b* below, so the declared text is the one
    // the call writes when nothing is varied. The bound is 64 MiB.
    row.textFile("export", "chart.csv", ImatestText(40, -40.5, 5)).bound(64 << 20).field({"chart.csv"});
    row.real("L*", sweep::Kind::Real, 40).domain(0, 100).limited().field({"L*-meas"});
    row.real("a*", sweep::Kind::Real, -40.5).domain(-128, 127).limited().field({"a*-meas"});
    row.real("b*", sweep::Kind::Real, 5).domain(-128, 127).limited().field({"b*-meas"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        // The numbers of the call go into a valid file only. In its other forms the file itself is
        // under test, and rewriting it would undo that form.
        if (a["export"].label == "valid")
            WriteBytes(a.text("export"), QByteArray::fromStdString(ImatestText(a.real("L*"), a.real("a*"), a.real("b*"))));
        QValueMan::GetInstance()->Initialize();
        CustomizeDlg dialog;
        LoadTable(dialog, c);
        DialogAnswers answers;
        answers.button = QMessageBox::Yes; // the measured set
        // Empties the log of what the set-up wrote, so that the note after the import holds the
        // import's own lines.
        DrainedLog();
        dialog.ImportImatestCsv(AbsolutePath(a.text("export")));
        const QString refusal = Refusal(answers);
        if (!refusal.isEmpty())
            return c.refused(refusal.toStdString());
        c.note(DrainedLog());
        const char *names[3] = {"L*", "a*", "b*"};
        // The names are those of the row's parameters, in the order of the three values of a
        // patch. Patch 1 of the export is index 0.
        for (int k = 0; k < 3; ++k)
            c.used(names[k], dialog.Values()[0][k]);
        // A measured L* of 150 may be accepted, but it must have been limited by the time it is
        // stored.
        c.within(dialog.Values()[0][0], 0, 100, "L* of patch 1");
        c.within(dialog.Values()[0][1], -128, 127, "a* of patch 1");
        c.within(dialog.Values()[0][2], -128, 127, "b* of patch 1");
        // The import asks once and is answered Yes. A second box of any kind fails here, even one
        // that Refusal passes over.
        c.expect(answers.Messages().size() == 1, "the one question for the set");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersChartCheck, "CheckerDlg::OpenImageFile")
{
    row.reads = {"plugins/chart-check/window/CheckerDlg.cpp"};
    row.text("picture", sweep::Kind::FilePath, "chart.png").bound(1LL << 30).field({"Failed to load"});
    row.size("size", 320, 240)
        .anyValue("the picture is shown whatever its size: the patches are placed on it afterwards, in the patch "
                  "grid dialog")
        .field({"Failed to load"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        const sweep::Extent size = a.extent("size");
        const std::string &path = a.text("picture");
        WritePicture(a["picture"], size);
        CheckerDlg window;
        window.Initialize();
        // Made before both openings, so a failure to open the earlier picture would also be
        // reported as a refusal.
        DialogAnswers answers;
        // Gives the window a picture to lose. Its 64 x 48 differs from the default 320 x 240, so a
        // refused file that still replaced it would change the reported size.
        QImage earlier(64, 48, QImage::Format_RGB888);
        earlier.fill(Qt::gray);
        earlier.save(QStringLiteral("earlier.png"), "PNG");
        window.OpenImageFile(AbsolutePath("earlier.png"));
        c.outputState(
            [&] {
                return std::to_string(window.LocalImage().width()) + "x" + std::to_string(window.LocalImage().height());
            },
            "the window's picture");
        window.OpenImageFile(AbsolutePath(path));
        const QString refusal = Refusal(answers);
        if (!refusal.isEmpty())
            return c.refused(refusal.toStdString());
        c.expect(window.IsImageReady(), "the picture is ready");
        // The size is compared with the one WritePicture was given, which tells the new picture
        // from the earlier one.
        c.expect(OfSize(window.LocalImage(), size), "the picture of the file's size");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersChartCheck, "CustomizeDlg::OnClickedImageFile")
{
    row.reads = {"plugins/chart-check/dialogs/CustomizeDlg.cpp"};
    row.text("picture", sweep::Kind::FilePath, "reference.png").bound(1LL << 30).field({"picture files"});
    row.size("size", 320, 240)
        .anyValue("the reference chart is measured in the patch grid the user lays on the picture, of whatever size")
        .field({"picture files"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        const sweep::Extent size = a.extent("size");
        const std::string &path = a.text("picture");
        WritePicture(a["picture"], size);
        QValueMan::GetInstance()->Initialize();
        CustomizeDlg dialog;
        LoadTable(dialog, c);
        DialogAnswers answers;
        // An empty answer cancels the file dialog: the empty path is answered as a blank.
        answers.File(path.empty() ? QString(QLatin1Char(' ')) : AbsolutePath(path));
        bool gridShown = false;
        // Stands in for the user at the patch grid. It records that the grid came up and rejects
        // it, so that OnClickedImageFile can return without patches being placed.
        answers.dialog = [&](QDialog *grid) {
            gridShown = true;
            grid->reject();
        };
        dialog.OnClickedImageFile();
        const QString refusal = Refusal(answers);
        if (!refusal.isEmpty())
            return c.refused(refusal.toStdString());
        // Having no failure box is not enough to accept: a reader that gave up silently would
        // never show the grid.
        c.expect(gridShown, "the patch grid is laid on the picture");
        return c.accepted();
    };
}
