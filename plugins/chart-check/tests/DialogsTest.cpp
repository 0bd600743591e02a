// The colour checker's dialogs offscreen: the area chart and the histogram area dialog with its
// saved selection, the patch grid dialog and its settings, and the reference value dialog.
#include "dialogs/ComparisonROIDlg.h"
#include "dialogs/CustomizeDlg.h"
#include "dialogs/HistogramsROIDlg.h"
#include "dialogs/ROISelectChart.h"

#include "DialogAnswers.h"
#include "TestLog.h"
#include "TestWait.h"
#include "WindowWalk.h"
#include "MessageParts.h"
#include "WorkFolder.h"

#include "toolkit/QValueMan.h"
#include "util/INIAgent.h"
#include "util/TbxFormFit.h"
#include "widgets/XriteViewer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QSlider>
#include <QTableWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads the text as stored. The tests take a non-empty result as the sign that a key has been
// written.
QString Setting(const QString &key)
{
    return INIAgent::ReadIni(QStringLiteral("Color Checker"), key, QString(), 1, QString());
}

// Writes past the dialogs, so a test can store texts that no dialog would write. It must come
// before the dialog reads its settings.
void Store(const QString &key, const QString &value)
{
    INIAgent::WriteIni(QStringLiteral("Color Checker"), key, value, QString());
}

// Sends one mouse event straight to the widget. Qt reports the buttons still down after the event,
// so a release carries none. sendEvent returns after the widget has handled it, and the result can
// be checked at once.
void Mouse(QWidget &widget, QEvent::Type type, Qt::MouseButton button, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Holds just the work folder. The dialogs are built inside the tests, because several tests must
// store settings before the dialog is constructed.
class DialogTest : public ::testing::Test
{
protected:
    WorkFolder folder;
};

} // namespace

TEST_F(DialogTest, AreaChartStartsWithItsDefaultAndKeepsDragsInside)
{
    QImage image(1000, 500, QImage::Format_RGB888);
    image.fill(Qt::darkGray);
    ROISelectChart chart;
    chart.resize(1099, 599); // display (50, 50)-(1049, 549): 1000 x 500, one pixel a pixel
    chart.SetImage(&image);
    // The default area spans one to four fifths of each side: 200 to 800 of 1000 and 100 to 400 of
    // 500.
    EXPECT_EQ(chart.GetImageROI(), QRect(QPoint(200, 100), QPoint(800, 400)));

    // A right-button press and release change nothing.
    Mouse(chart, QEvent::MouseButtonPress, Qt::RightButton, QPoint(250, 150));
    Mouse(chart, QEvent::MouseMove, Qt::RightButton, QPoint(600, 300));
    Mouse(chart, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(600, 300));
    EXPECT_EQ(chart.GetImageROI(), QRect(QPoint(200, 100), QPoint(800, 400)));

    // The top-left corner dragged past the bottom-right one and out of the display.
    Mouse(chart, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(250, 150));
    // Outside the display, so the corner stops at its last pixel: (1049, 549), which is (999, 499)
    // in the picture.
    Mouse(chart, QEvent::MouseMove, Qt::LeftButton, QPoint(1090, 590));
    Mouse(chart, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(1090, 590));
    const QRect r = chart.GetImageROI();
    // The dragged corner has passed the fixed one at (800, 400), so the two change roles and the
    // rectangle keeps its left edge left of its right one.
    EXPECT_EQ(r, QRect(QPoint(800, 400), QPoint(999, 499)));
    EXPECT_LE(r.left(), r.right());
    EXPECT_LE(r.top(), r.bottom());
}

TEST_F(DialogTest, AreaChartShowsTheChartInItsProportions)
{
    QImage image(600, 600, QImage::Format_RGB888);
    image.fill(Qt::darkGray);
    ROISelectChart chart;
    chart.resize(899, 599); // room (50, 50)-(849, 549): 800 x 500
    chart.SetImage(&image);
    // Paints the widget without showing it, so the display rectangle is up to date before it is
    // read.
    chart.grab();
    // A square fits the 800 x 500 room at 500 x 500. The 300 columns left over are split, so it
    // starts at 50 + 150 = 200.
    EXPECT_EQ(chart.GetDisplayRect(), QRect(200, 50, 500, 500));
    // A drag on the square display names the chart's own pixels.
    chart.SetImageROIFromWidget(QRect(QPoint(200, 50), QPoint(450, 300)));
    EXPECT_EQ(chart.GetImageROI(), QRect(QPoint(0, 0), QPoint(300, 300)));
}

TEST_F(DialogTest, HistogramAreaRestoresTheSavedBoxRelativeToTheDisplay)
{
    QImage image(1600, 1000, QImage::Format_RGB888);
    image.fill(Qt::gray);
    struct Case {
        const char *stored;
        QRect widget; // expected chart selection in widget coordinates
        int refusedItem = 0; // from 1: the stored number that is none, named in a warning
    };
    // The stored text is a box in widget coordinates, then the display size it was drawn on. The
    // margin of 50 is not scaled: from a width of 800 to 1600, 100 becomes (100 - 50) x 2 + 50 =
    // 150 and 400 becomes 750.
    const QRect restored(QPoint(150, 110), QPoint(750, 550));
    const QRect fallback(QPoint(370, 250), QPoint(1330, 850)); // image (320, 200)-(1280, 800)
    // A wrong count of numbers or a display side of zero falls back to the default without a word.
    // A text that is no number, or one too large for a 32-bit integer, falls back as well but is
    // named in a warning.
    const Case cases[] = {
        {"100,80,400,300,800,500", restored},
        {"100,80,400,300,800", fallback},
        {"100,80,400,300,800,500,7", fallback},
        {"100,80,400,300,0,500", fallback},
        {"100,80,400,300,800,0", fallback},
        {"", fallback},
        {"100,80,abc,300,800,500", fallback, 3},
        {"100,80,400,300,nan,500", fallback, 5},
        {"100,80,400,300,800,99999999999", fallback, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // Made anew for each case, so the messages are counted from zero.
        DialogAnswers answers;
        Store(QStringLiteral("StatBox"), QString::fromLatin1(c.stored));
        HistogramsROIDlg dialog;
        dialog.SetImage(&image);
        // Sized before the restore, because the stored box is scaled to the display as it is at
        // that moment.
        dialog.Chart()->resize(1699, 1099); // display rectangle 1600 x 1000
        dialog.RestoreSelection();
        // Lets queued events run, so a warning that waits for the dialog has arrived before the
        // messages are counted.
        QCoreApplication::processEvents();
        // The selection is held in picture coordinates and is turned back into widget ones for the
        // comparison.
        EXPECT_EQ(dialog.Chart()->ImageToWidget(dialog.GetSelection()), c.widget);
        // A stored number that is none is named once the dialog is up.
        if (c.refusedItem > 0) {
            ASSERT_EQ(answers.Messages().size(), 1);
            // Items are counted from 1 in the warning and from 0 in the split list: item 3 is
            // element 2, "abc".
            const QString text = QString::fromLatin1(c.stored).split(QLatin1Char(','))[c.refusedItem - 1];
            EXPECT_TRUE(Names(answers.Messages().first(), {QStringLiteral("Warning: "), QStringLiteral("Color Checker/StatBox"),
                                                           QStringLiteral("item %1").arg(c.refusedItem),
                                                           QStringLiteral("\"%1\"").arg(text)}));
        } else {
            EXPECT_TRUE(answers.Messages().isEmpty());
        }
    }

    Store(QStringLiteral("StatBox"), QStringLiteral("100,80,400,300,800,500"));
    HistogramsROIDlg dialog;
    dialog.SetImage(&image);
    dialog.Chart()->resize(1699, 1099);
    dialog.RestoreSelection();
    // Cancel must leave the stored text alone, although the selection has already been rescaled to
    // this display.
    dialog.OnClickCancel();
    EXPECT_EQ(Setting(QStringLiteral("StatBox")), QStringLiteral("100,80,400,300,800,500"));
    dialog.OnClickOK();
    // OK stores the rescaled box with the present display size, 1600 x 1000, so the next restore
    // scales from there.
    EXPECT_EQ(Setting(QStringLiteral("StatBox")), QStringLiteral("150,110,750,550,1600,1000"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

namespace {

// Each key has a twin ending in " Default" that holds the factory placement; the plain key holds
// the user's own.
const char *const kPlacementKeys[] = {"Position X",
                                      "Position Y",
                                      "Coarse Patch Width Percent",
                                      "Coarse Patch Height Percent",
                                      "Fine Patch Width Percent",
                                      "Fine Patch Height Percent",
                                      "Coarse and Fine"};

// Builds a list with a comma after each number, the last included: List(3, 0.1, 0.01) gives
// "0.1,0.11,0.12,".
QString List(int count, double first, double step)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("%1,").arg(first + step * i);
    return text;
}

// Puts patch i at x = 0.1 + 0.01 i and y = 0.2 + 0.01 i, so a centre tells which entry it came
// from. The coarse size is not touched; a test that depends on it stores it itself.
void StoreLists(int count)
{
    Store(QStringLiteral("Position X"), List(count, 0.1, 0.01));
    Store(QStringLiteral("Position Y"), List(count, 0.2, 0.01));
    Store(QStringLiteral("Fine Patch Width Percent"), List(count, 0.04, 0.0));
    Store(QStringLiteral("Fine Patch Height Percent"), List(count, 0.05, 0.0));
}

} // namespace

TEST_F(DialogTest, PatchGridFirstUseWritesTheFactoryPlacementAndOkTheChosenOne)
{
    QImage image(640, 480, QImage::Format_RGB888);
    image.fill(Qt::gray);
    // Constructing the dialog is enough to write the factory placement; nothing has been loaded or
    // accepted yet.
    ComparisonROIDlg dialog;
    for (const char *key : kPlacementKeys)
        EXPECT_FALSE(Setting(QString::fromLatin1(key) + QStringLiteral(" Default")).isEmpty()) << key;
    EXPECT_EQ(Setting(QStringLiteral("Coarse and Fine Default")), QStringLiteral("0"));
    EXPECT_EQ(Setting(QStringLiteral("Coarse Patch Width Percent Default")), QStringLiteral("0.055000"));
    EXPECT_TRUE(Setting(QStringLiteral("Position X Default")).startsWith(QStringLiteral("0.25,0,0,0,0,0.75,")));

    // The viewer gets its size before the settings load, because the vertical slider's value
    // depends on the viewer's proportions.
    dialog.Viewer()->resize(800, 400);
    dialog.SetImage(&image);
    EXPECT_TRUE(dialog.LoadSettings());
    // The sliders count thousandths: 30 stands for a patch width of 0.03 of the picture.
    EXPECT_EQ(dialog.SliderX()->value(), 30);
    EXPECT_EQ(dialog.SliderY()->value(), 60); // 30 x 800 / 400
    EXPECT_FLOAT_EQ(dialog.Viewer()->GetROI().width, 0.03f);
    QRect before;
    // Patch rectangles exist only after OK; until then the call leaves a null rectangle.
    dialog.GetPatchRect(0, &before);
    EXPECT_TRUE(before.isNull());
    dialog.OnClickOK();
    for (const char *key : kPlacementKeys)
        EXPECT_FALSE(Setting(QString::fromLatin1(key)).isEmpty()) << key;
    QRect first;
    dialog.GetPatchRect(0, &first);
    EXPECT_FALSE(first.isNull());
}

TEST_F(DialogTest, PatchGridAppliesStoredListsAndTheirCommonSize)
{
    QImage image(640, 480, QImage::Format_RGB888);
    struct Case {
        int count;
        const char *coarseWidth;
        int sliderX;
        float viewerWidth;
    };
    // 0.2 would be 200 thousandths and stops at 150. 0.0559 is cut to 55, not rounded to 56. With
    // ten entries instead of the chart's 24 the stored size is not taken, and the slider stays at
    // 30.
    const Case cases[] = {{24, "0.2", 150, 0.150f}, {24, "0.0559", 55, 0.055f}, {10, "0.05", 30, 0.03f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        StoreLists(c.count);
        Store(QStringLiteral("Coarse Patch Width Percent"), QString::fromLatin1(c.coarseWidth));
        Store(QStringLiteral("Coarse Patch Height Percent"), QStringLiteral("0.070000"));
        Store(QStringLiteral("Coarse and Fine"), QStringLiteral("0"));
        ComparisonROIDlg dialog;
        dialog.Viewer()->resize(600, 400);
        dialog.SetImage(&image);
        EXPECT_TRUE(dialog.LoadSettings());
        EXPECT_TRUE(dialog.Coarse()->isChecked()); // any stored text checks the box
        EXPECT_EQ(dialog.SliderX()->value(), c.sliderX);
        EXPECT_FLOAT_EQ(dialog.Viewer()->GetROI().width, c.viewerWidth);
        // Entry 9 is the last one of the ten-entry list, so it exists in each case: 0.1 + 0.09 =
        // 0.19, and 0.2 + 0.09 = 0.29 below.
        EXPECT_FLOAT_EQ(dialog.Viewer()->GetROI().centre[9].x, 0.19f);
        EXPECT_FLOAT_EQ(dialog.Viewer()->GetROI().centre[9].y, 0.29f);
        if (c.count == 24) {
            EXPECT_EQ(dialog.SliderY()->value(), 70);
        }
    }
}

TEST_F(DialogTest, PatchGridRefusesListsOfDifferentLengthsAndReadsLongOnesUpToTheChart)
{
    QImage image(640, 480, QImage::Format_RGB888);
    StoreLists(24);
    // Replaces one list after the full set was stored, so the lengths are 24, 23, 24 and 24.
    Store(QStringLiteral("Position Y"), List(23, 0.2, 0.01));
    {
        ComparisonROIDlg dialog;
        dialog.SetImage(&image);
        EXPECT_FALSE(dialog.LoadSettings());
    }
    StoreLists(200); // a hand-edited list longer than any chart
    ComparisonROIDlg dialog;
    dialog.SetImage(&image);
    EXPECT_TRUE(dialog.LoadSettings());
    // The chart's last patch, 0.1 + 0.23 = 0.33. The entry after it would be 0.34 if reading went
    // on, but it must stay at zero.
    EXPECT_FLOAT_EQ(dialog.Viewer()->GetROI().centre[23].x, 0.33f);
    EXPECT_FLOAT_EQ(dialog.Viewer()->GetROI().centre[24].x, 0.0f);
}

TEST_F(DialogTest, PatchGridRefusesStoredNumbersThatAreNoneNamingKeyAndItem)
{
    QImage image(640, 480, QImage::Format_RGB888);
    // The key to spoil, its stored text, then the place and the offending text that the warning
    // must name. Entries of a list are named by item, counted from 1; single values have no item.
    // The 2 is a finite number and is still refused as a patch height.
    const struct {
        const char *key;
        const char *stored;
        const char *named;
        const char *text;
    } cases[] = {
        {"Position Y", "0.2,0.21,nan,0.23,", "Color Checker/Position Y, item 3", "nan"},
        {"Fine Patch Width Percent", "0.04,abc,0.04,0.04,", "Color Checker/Fine Patch Width Percent, item 2", "abc"},
        {"Coarse Patch Width Percent", "1e999", "Color Checker/Coarse Patch Width Percent", "1e999"},
        {"Coarse Patch Height Percent", "2", "Color Checker/Coarse Patch Height Percent", "2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        StoreLists(4);
        Store(QStringLiteral("Coarse Patch Width Percent"), QStringLiteral("0.05"));
        Store(QStringLiteral("Coarse Patch Height Percent"), QStringLiteral("0.06"));
        // Stored last, so that it overwrites the good value of the same key.
        Store(QString::fromLatin1(c.key), QString::fromLatin1(c.stored));
        // The grid stays as a list of another length leaves it: nothing stored is applied.
        XRITE::XriteRoiS before;
        {
            ComparisonROIDlg refused;
            refused.SetImage(&image);
            const QString x = Setting(QStringLiteral("Position X"));
            // One entry more than the other lists, which makes this dialog refuse by length. Its
            // grid is the pattern for one to which nothing stored was applied.
            Store(QStringLiteral("Position X"), x + QStringLiteral("0.5,"));
            EXPECT_FALSE(refused.LoadSettings());
            // Put back so that the next dialog meets equal lengths and can fail only on the spoilt
            // number.
            Store(QStringLiteral("Position X"), x);
            before = refused.Viewer()->GetROI();
        }
        ComparisonROIDlg dialog;
        dialog.SetImage(&image);
        // Created after the first dialog has gone, so it counts just the messages of the second.
        DialogAnswers answers;
        EXPECT_FALSE(dialog.LoadSettings());
        ASSERT_EQ(answers.Messages().size(), 1);
        EXPECT_TRUE(Names(answers.Messages().first(), {QStringLiteral("Warning: "), QLatin1String(c.named),
                                                       QStringLiteral("\"%1\"").arg(QLatin1String(c.text))}));
        // Compares the whole structure, so a single centre or size taken over before the refusal
        // would be found.
        EXPECT_EQ(std::memcmp(&dialog.Viewer()->GetROI(), &before, sizeof(before)), 0);
    }
}

TEST_F(DialogTest, PatchGridResetThenCancelLeavesTheFactoryPlacement)
{
    QImage image(640, 480, QImage::Format_RGB888);
    ComparisonROIDlg first; // writes the factory placement
    // Stored after the factory placement was written, so the reset has a different placement to
    // replace.
    StoreLists(24);
    ComparisonROIDlg dialog;
    dialog.SetImage(&image);
    dialog.LoadSettings();
    dialog.OnClickReset();
    // The reset has already reached the settings, and Cancel does not bring the earlier lists
    // back.
    dialog.OnClickCancel();
    for (const char *key : kPlacementKeys) {
        const QString k = QString::fromLatin1(key);
        EXPECT_EQ(Setting(k), Setting(k + QStringLiteral(" Default"))) << key;
    }
}

namespace {

// An Imatest CSV export with lines before the header and count data lines.
QString WriteCsv(const WorkFolder &folder, const QString &before, int count, float measuredA = 0.0f,
                 float idealL = 50.0f, float idealB = 0.0f)
{
    const QString path = folder.FilePath(QStringLiteral("chart.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QTextStream out(&file);
    // These lines push the header down. With none the header is the first line and patch 1 the
    // second, which the expected numbers in the messages build on.
    out << before;
    out << "Zone,R-meas,G-meas,B-meas,R-ideal,G-ideal,B-ideal,L*-meas,a*-meas,b*-meas,L*-ideal,a*-ideal,b*-ideal\r\n";
    // Row k is zone k + 1 with a measured L* of 40 + k, so each row differs. Measured b* is fixed
    // at 5 and ideal a* at 3, which lets a test tell which set was taken.
    for (int k = 0; k < count; ++k)
        out << k + 1 << ",1,2,3,4,5,6," << 40 + k << "," << measuredA << ",5," << idealL << ",3," << idealB
            << "\r\n";
    // The stream was declared after the file, so it is destroyed first and flushes its text while
    // the file is still open.
    return path;
}

// Opens the dialog with the reference values loaded and keeps a copy of them, so a test can tell
// whether a refused input changed anything.
class CustomizeTest : public DialogTest
{
protected:
    void SetUp() override
    {
        // The reference values have to be ready before LoadTable fills the table, and the colour
        // mode is set before that too.
        QValueMan::GetInstance()->Initialize();
        dialog.SetColorMode(1);
        dialog.LoadTable();
        for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i)
            for (int k = 0; k < 3; ++k)
                original[i][k] = dialog.Values()[i][k];
    }

    // Compares exactly, without a tolerance: a refused input must not even have stored a rounded
    // value.
    bool Unchanged() const
    {
        for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i)
            for (int k = 0; k < 3; ++k)
                if (dialog.Values()[i][k] != original[i][k])
                    return false;
        return true;
    }

    // Component 0 is the colour swatch and 1 to 3 are L*, a* and b*, one more than the index in
    // Values(): Cell(0, 2) shows Values()[0][1].
    QString Cell(int patch, int component) const
    {
        const QTableWidgetItem *item =
            dialog.Table()->item(CustomizeDlg::CellRow(patch, component), CustomizeDlg::CellColumn(patch));
        return item ? item->text() : QString();
    }

    CustomizeDlg dialog;
    float original[ColorBase::CC_PATCH_NUM][3] = {};
};

} // namespace

TEST_F(CustomizeTest, ImatestExportsFindTheirHeaderAndChooseASet)
{
    struct Case {
        const char *before;
        QMessageBox::StandardButton answer;
        float a0;  // a* of patch 1 afterwards
        float L0;  // L* of patch 1
        float b0;  // b* of patch 1
    };
    // Yes takes the measured columns; any other answer takes the ideal ones. An ideal L* of 104 is
    // limited to 100 and a b* of -140 to -128, while the measured values are within range.
    const Case cases[] = {
        {"Imatest\r\n\r\nsome,line\r\n\r\n", QMessageBox::Yes, -40.5f, 40.0f, 5.0f}, // measured set
        {"", QMessageBox::No, 3.0f, 100.0f, -128.0f},                            // ideal set, clamped
        {"", QMessageBox::NoButton, 3.0f, 100.0f, -128.0f},                      // box closed: ideal
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before);
        DialogAnswers answers;
        answers.button = c.answer;
        dialog.ImportImatestCsv(WriteCsv(folder, QString::fromLatin1(c.before), 24, -40.5f, 104.0f, -140.0f));
        ASSERT_EQ(answers.Messages().size(), 1);
        EXPECT_TRUE(answers.Messages().front().startsWith(QStringLiteral("Select La * b *Set")));
        EXPECT_FLOAT_EQ(dialog.Values()[0][0], c.L0);
        EXPECT_FLOAT_EQ(dialog.Values()[0][1], c.a0);
        EXPECT_FLOAT_EQ(dialog.Values()[0][2], c.b0);
    }
    // The last case took the ideal set, whose a* is 3, and the table shows it with two decimals.
    EXPECT_EQ(Cell(0, 2), QStringLiteral("3.00"));
    // Each value limited is noted with its file, line and field.
    const QStringList log = DrainLog();
    const QString path = folder.FilePath(QStringLiteral("chart.csv"));
    // The log covers all three imports. Two of them took the ideal set from a file whose header is
    // the first line, so each of these notes is found twice.
    EXPECT_EQ(log.filter(QStringLiteral("%1, line 2, L*-ideal: 104 is limited to 100.").arg(path)).size(), 2);
    EXPECT_EQ(log.filter(QStringLiteral("%1, line 25, b*-ideal: -140 is limited to -128.").arg(path)).size(), 2);
    EXPECT_TRUE(log.filter(QStringLiteral("a*-meas")).isEmpty());
}

TEST_F(CustomizeTest, AZoneOutOfItsPlaceIsRefusedWithItsLine)
{
    const QString path = WriteCsv(folder, QString(), 24);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    text.replace("\r\n3,1,2,3", "\r\n33,1,2,3");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    DialogAnswers answers;
    dialog.ImportImatestCsv(path);
    ASSERT_EQ(answers.Messages().size(), 1);
    EXPECT_TRUE(Names(answers.Messages().first(), {QStringLiteral("Error: "), QStringLiteral("Zone"), path,
                                                   QStringLiteral("line 4")}))
        << answers.Messages().first().toStdString();
    EXPECT_TRUE(Unchanged());
}

TEST_F(CustomizeTest, BrokenExportsAreReportedAndChangeNothing)
{
    struct Case {
        QString before;
        int rows;
        const char *message;
    };
    // Two empty lines in a row before the header end the search for it, while the single ones in
    // the earlier case do not. In the second case the header is found, but one of the 24 patches
    // has no row.
    const Case cases[] = {
        {QStringLiteral("a\r\n\r\n\r\nb\r\n"), 24, "Warning: Cannot find the target data lines."},
        {QStringLiteral("x\r\n"), 23, "Error: La * b *data for some patches are missing."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        DialogAnswers answers;
        dialog.ImportImatestCsv(WriteCsv(folder, c.before, c.rows));
        ASSERT_EQ(answers.Messages().size(), 1);
        EXPECT_TRUE(answers.Messages().front().startsWith(QString::fromLatin1(c.message)));
        EXPECT_TRUE(Unchanged());
    }
    DialogAnswers answers;
    // This file was never created, so the import fails on opening it, and the message ends with
    // its path.
    dialog.ImportImatestCsv(folder.FilePath(QStringLiteral("missing.csv")));
    ASSERT_EQ(answers.Messages().size(), 1);
    EXPECT_TRUE(answers.Messages().front().startsWith(QStringLiteral("Warning: Cannot read data")));
    EXPECT_TRUE(answers.Messages().front().endsWith(QStringLiteral("application.\nFile: ") +
                                                    folder.FilePath(QStringLiteral("missing.csv"))))
        << qPrintable(answers.Messages().front());
}

TEST_F(CustomizeTest, CellEditsAreClampedAndOtherCellsCleared)
{
    struct Case {
        int component;
        const char *typed;
        const char *shown;
    };
    // An a* of 150 stops at 127, the upper limit. The typed 12.0246 shows as 12.02, although
    // ValueText gives 12.03 for the same number further down.
    const Case cases[] = {{2, "150", "127.00"}, {3, "-12.346", "-12.35"}, {1, "12.0246", "12.02"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QTableWidgetItem *item = dialog.Table()->item(CustomizeDlg::CellRow(7, c.component), CustomizeDlg::CellColumn(7));
        ASSERT_NE(item, nullptr);
        // Setting the text raises the table's change signal as typing does, and the corrected text
        // can be read back straight away.
        item->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(Cell(7, c.component), QString::fromLatin1(c.shown));
    }
    // The edits after the first went to b* and L*, so the limited a* must still be there.
    EXPECT_FLOAT_EQ(dialog.Values()[7][1], 127.0f);
    // A swatch cell and a row label are cleared.
    for (const QPoint &cell : {QPoint(CustomizeDlg::CellColumn(7), CustomizeDlg::CellRow(7, 0)), QPoint(0, 1)}) {
        // The points hold the column as x and the row as y, while item() takes the row first.
        dialog.Table()->item(cell.y(), cell.x())->setText(QStringLiteral("x"));
        EXPECT_TRUE(dialog.Table()->item(cell.y(), cell.x())->text().isEmpty());
    }
    // The pair shows rounding in two steps: 12.0246 goes to 12.025 and then 12.03, while 12.0244
    // goes to 12.024 and then 12.02.
    EXPECT_EQ(CustomizeDlg::ValueText(12.0246f), QStringLiteral("12.03"));
    EXPECT_EQ(CustomizeDlg::ValueText(12.0244f), QStringLiteral("12.02"));
}

TEST_F(CustomizeTest, CellsThatAreNoNumberAreRefusedNamingThePatch)
{
    // Number parsers may accept nan and inf, 1e999 overflows a double, and 12abc begins with a
    // valid number; all are refused, as is the empty text.
    const char *const typed[] = {"abc", "nan", "inf", "1e999", "", "12abc"};
    for (const char *text : typed) {
        SCOPED_TRACE(text);
        const QString before = Cell(7, 1);
        DialogAnswers answers;
        dialog.Table()->item(CustomizeDlg::CellRow(7, 1), CustomizeDlg::CellColumn(7))->setText(QString::fromLatin1(text));
        ASSERT_EQ(answers.Messages().size(), 1);
        // Patches are named from 1, so index 7 is "Patch 8".
        EXPECT_TRUE(Names(answers.Messages().first(),
                          {QStringLiteral("Warning: "), QStringLiteral("Patch 8 L*"),
                           QStringLiteral("\"%1\" is not a finite number.").arg(QLatin1String(text))}));
        // The cell must return to its earlier text, or the table would show something other than
        // the value in use.
        EXPECT_EQ(Cell(7, 1), before);
        EXPECT_TRUE(Unchanged());
    }
}

TEST_F(CustomizeTest, ExportValuesThatAreNoNumberAreRefusedWithTheirLine)
{
    const char *const values[] = {"nan", "abc", "1e999", "inf", "", "12abc"};
    for (const char *value : values) {
        SCOPED_TRACE(value);
        const QString path = WriteCsv(folder, QStringLiteral("Imatest\r\n"), 24);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
        file.close();
        // The third data line: its ideal L* (the eleventh field).
        QStringList fields = lines[4].split(QLatin1Char(','));
        fields[10] = QString::fromLatin1(value);
        lines[4] = fields.join(QLatin1Char(','));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join(QStringLiteral("\r\n")).toLatin1());
        file.close();
        DialogAnswers answers;
        dialog.ImportImatestCsv(path);
        // The one message is the refusal, so the question about which set to take was not asked.
        ASSERT_EQ(answers.Messages().size(), 1);
        EXPECT_TRUE(Names(answers.Messages().first(),
                          {QStringLiteral("Error: "), QStringLiteral("L*-ideal"), path, QStringLiteral("line 5"),
                           QStringLiteral("\"%1\" is not a finite number.").arg(QLatin1String(value))}));
        EXPECT_TRUE(Unchanged());
    }
}

// Every row and column of the chart's values shows without scrolling, in the dialog as the program
// opens it (its texts fitted).
TEST_F(CustomizeTest, TheTableShowsEveryCell)
{
    // Widened before it is shown, so the layout waited for below is the one that gets checked.
    TbxFormFit::WidenToTexts(dialog);
    dialog.show();
    ASSERT_TRUE(WaitForLayout(dialog));
    WindowWalk walk(dialog, QStringLiteral("Comparison Customization"));
    walk.SetScreen(QRect(0, 0, 1366, 768));
    walk.SetTableRoom(true);
    walk.SetPopups(false);
    walk.Check(QString());
}

TEST_F(CustomizeTest, PresetAndOkStoreTheValues)
{
    dialog.Preset()->setCurrentIndex(1);
    EXPECT_FLOAT_EQ(dialog.Values()[5][0], QValueMan::IMATEST_STD_LAB[5][0]);
    dialog.Preset()->setCurrentIndex(0); // "<Select>" keeps the preset
    EXPECT_FLOAT_EQ(dialog.Values()[5][2], QValueMan::IMATEST_STD_LAB[5][2]);
    // Typed after the preset was loaded, so this value replaces the preset's L* for the first
    // patch.
    dialog.Table()->item(CustomizeDlg::CellRow(0, 1), CustomizeDlg::CellColumn(0))->setText(QStringLiteral("33.5"));
    dialog.OnClickedOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    float L = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    // OK must reach both places: the values in memory, indexed from 0, and the settings, whose
    // keys run from StdLAB_1 to StdLAB_24.
    QValueMan::GetInstance()->GetDefaultLAB(0, L, a, b);
    EXPECT_FLOAT_EQ(L, 33.5f);
    EXPECT_TRUE(Setting(QStringLiteral("StdLAB_1")).startsWith(QStringLiteral("33.500000,")));
    EXPECT_FALSE(Setting(QStringLiteral("StdLAB_24")).isEmpty());
}

TEST_F(CustomizeTest, MeasurePatchAveragesOnlyThePicturesOwnPixels)
{
    QImage image(12, 12, QImage::Format_RGB888);
    image.fill(QColor(0, 0, 0));
    // White fills just the last 2 x 2 pixels, at 10 and 11 on both axes.
    for (int y = 10; y < 12; ++y)
        for (int x = 10; x < 12; ++x)
            image.setPixelColor(x, y, QColor(255, 255, 255));
    // Both corners belong to a QRect, so this one covers 3 x 3 pixels, of which column 12 and row
    // 12 lie outside the picture. The average must be taken over the four inside; dividing by nine
    // would darken the white.
    dialog.MeasurePatch(3, image, QRect(QPoint(10, 10), QPoint(12, 12)));
    EXPECT_NEAR(dialog.Values()[3][0], 100.0f, 0.05f); // white, nothing read past the edge
    dialog.MeasurePatch(4, image, QRect(QPoint(9, 9), QPoint(11, 11)));
    // The bounds are wide on purpose of method: with an sRGB curve, averaging coded values gives
    // an L* near 48 and averaging light one near 73. Both pass, while plain black or white does
    // not.
    EXPECT_GT(dialog.Values()[4][0], 30.0f); // 4 of 9 pixels white
    EXPECT_LT(dialog.Values()[4][0], 90.0f);
}
