// The colour analysis dialog on the page's corrected image, the Lab reference dialog's
// imports, export, edits and single-patch pick, and the Lab image dialog's point.

#include "CcmTestKit.h"

#include "ccm/CCMCalibManager.h"
#include "ccm/CCMCalibWidget.h"
#include "ccm/CCMColorAnalysisDlg.h"
#include "ccm/CCMLabFiles.h"
#include "ccm/CCMMatlab.h"
#include "ccm/TbxCCMLabImageDlg.h"
#include "ccm/TbxCalibLabCustomizeDlg.h"
#include "colour/CLUTInputViewer.h"
#include "colour/XriteSelDlg.h"
#include "colour/ViewerMouse.h"
#include "rawlist/TbxCalibManager.h"

#include "DialogAnswers.h"
#include "TestLog.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "toolkit/QValueMan.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Live shared parameters: the dialogs publish into them and the fixtures clear them through
// ResetCcm.
CCMCalibParam &Param()
{
    return CCMCalibManager::GetInstance()->GetCalibData().GetParam();
}

using viewermouse::Drag;

// The Lab image dialog over a 400 x 400 image at one widget pixel an image pixel, with a
// rectangle from (10, 20) to (31, 41).
void PickRectangle(QDialog *dialog)
{
    // The hook receives whichever dialog is opened, so one of another type is left alone.
    auto *pick = qobject_cast<TbxCCMLabImageDlg *>(dialog);
    if (!pick)
        return;
    pick->Viewer()->resize(400, 400);
    Drag(*pick->Viewer(), QPoint(10, 20), QPoint(31, 41));
    // Accepting turns the drawn rectangle into Param().labPoint.
    pick->OnAccept();
}

class CcmAnalysisTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The page owns the analysis dialog under test, so it has to exist before Dialog() is
        // called.
        page = std::make_unique<CCMCalibWidget>();
        TbxCalibRGBBuffer &shared = TbxCalibManager::GetInstance()->m_preview;
        ASSERT_TRUE(shared.Create(60, 40, 32));
        // Red follows the column up to 236 and green the row up to 234, so neither wraps and
        // different places of the image give different samples.
        for (int i = 0; i < 60 * 40; ++i)
            shared.SetRgbAt(i, quint8(i % 60 * 4), quint8(i / 60 * 6), 90);
        // The preview needs its final size first; this call and MakeCorrectedImage then build on
        // it.
        ASSERT_TRUE(CCMCalibManager::GetInstance()->GetCalibData().SetCurRaw(nullptr));
        // Unit gains and an identity matrix keep the correction from adding colour changes of its
        // own.
        std::fill(Param().wbGain, Param().wbGain + 4, 1.0);
        const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::copy(identity, identity + 9, Param().ccm);
        ASSERT_TRUE(CCMCalibManager::GetInstance()->GetCalibData().MakeCorrectedImage());
        // Answers the placement dialog in place of a user and counts how often it is asked. With
        // acceptPlacement false the dialog is not confirmed, which counts as a cancel.
        answers.dialog = [this](QDialog *dialog) {
            if (auto *placement = qobject_cast<XriteSelDlg *>(dialog)) {
                ++placements;
                if (acceptPlacement)
                    placement->OnOK();
            }
        };
    }
    void TearDown() override
    {
        // The page goes before the shared state it works on is reset.
        page.reset();
        ccmkit::ResetCcm();
    }

    CCMColorAnalysisDlg &Dialog() { return *page->AnalysisDialog(); }
    bool Delivered()
    {
        // Sampling runs on a pool, so its result is there only once IsSampling falls. Tests must
        // wait here before they read the record.
        return WaitUntil([this]() { return !Dialog().IsSampling(); });
    }

    DialogAnswers answers;
    int placements = 0;
    bool acceptPlacement = true;
    std::unique_ptr<CCMCalibWidget> page;
};

TEST_F(CcmAnalysisTest, TheFirstImageAsksForThePlacementAndLaterOnesReuseIt)
{
    // true asks to reuse the placement, but with none chosen yet the dialog has to ask anyway.
    Dialog().PrepareAnalysis(true);
    EXPECT_EQ(placements, 1) << "nothing placed yet";
    ASSERT_TRUE(Delivered());
    // A reference to the dialog's own record, so later checks see the newest sampling without
    // fetching it again.
    const COLOR_SAMPLE_UNIT_S &record = Dialog().GetRecord();
    EXPECT_EQ(record.width, 60);
    // 60 pixels of 4 bytes, without padding.
    EXPECT_EQ(record.bytesPerLine, 240);
    EXPECT_EQ(record.bitsPerPixel, 32);
    EXPECT_EQ(record.inst.referenceLab[5][0], QValueMan::IMATEST_STD_LAB[5][0]);
    EXPECT_GT(record.inst.patch[0].b, 0.0f) << "sampled";

    Dialog().PrepareAnalysis(true);
    Dialog().PrepareAnalysis(true); // while the first still samples: it follows the delivery
    EXPECT_EQ(placements, 1);
    ASSERT_TRUE(Delivered());
    // The second request starts only after the first delivery. One wait could end between the two,
    // so the test waits for the delivery, then for the pool to run empty, then for the delivery
    // again.
    ASSERT_TRUE(WaitUntil([]() { return CCMCalibManager::GetInstance()->WaitIdle(0); }));
    ASSERT_TRUE(Delivered());

    // A new RAW asks again; a cancelled placement samples nothing and keeps what is shown.
    acceptPlacement = false;
    // Copied by value, because record follows later changes.
    const float shown = record.inst.patch[7].r;
    Dialog().PrepareAnalysis(false);
    EXPECT_EQ(placements, 2);
    // A cancel also drops the earlier placement, which is why the next call asks a third time even
    // though it passes true.
    EXPECT_FALSE(Dialog().IsPlacementChosen());
    EXPECT_FALSE(Dialog().IsSampling());
    EXPECT_EQ(record.inst.patch[7].r, shown);
    acceptPlacement = true;
    Dialog().PrepareAnalysis(true);
    EXPECT_EQ(placements, 3) << "asked again after the cancel";
    ASSERT_TRUE(Delivered());
}

TEST_F(CcmAnalysisTest, SwitchingTheModeRepaintsWithoutSampling)
{
    Dialog().PrepareAnalysis(false);
    ASSERT_TRUE(Delivered());
    QComboBox *modes = Dialog().findChild<QComboBox *>(QStringLiteral("comboBox"));
    ASSERT_TRUE(modes);
    EXPECT_EQ(modes->count(), 5);
    // Changes the mode through the combo box's own signal, as a user would.
    modes->setCurrentIndex(2);
    EXPECT_EQ(Dialog().GetMode(), 2);
    // A mode only changes how the existing samples are drawn, so no new sampling may start.
    EXPECT_FALSE(Dialog().IsSampling());
    // The first delivery's task may still be ending on the pool.
    EXPECT_TRUE(WaitUntil([]() { return CCMCalibManager::GetInstance()->WaitIdle(0); }));
    // A record without a frame clears both graphs.
    COLOR_SAMPLE_UNIT_S empty{};
    // The empty record has no image data. Drawing must cope with the null pointer, and the record
    // must replace the former one.
    Dialog().UpdateColorSample(empty);
    EXPECT_EQ(Dialog().GetRecord().data, nullptr);
}

class CcmLabDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The published table is filled before the dialog is built, since the dialog takes its
        // working copy from it.
        for (int patch = 0; patch < 24; ++patch) {
            for (int c = 0; c < 3; ++c)
                Param().refLab[patch][c] = QValueMan::IMATEST_STD_LAB[patch][c];
        }
        dialog = std::make_unique<TbxCalibLabCustomizeDlg>();
    }
    void TearDown() override
    {
        dialog.reset();
        ccmkit::ResetCcm();
    }

    QString Write(const QString &name, const QByteArray &content)
    {
        // The file is truncated, so a test can write the same name again with other content.
        // EXPECT is used because ASSERT cannot leave a function that returns a value.
        const QString path = work.FilePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }

    QTableWidgetItem *Cell(int patch, int component) const
    {
        // The table has bands of six patches, four rows each: a head row, then L, a* and b*.
        // Patches start at column 2. Patch 7, component 1 is therefore row 4 + 1 + 1 = 6, column
        // 3.
        return dialog->Table()->item(4 * (patch / 6) + 1 + component, 2 + patch % 6);
    }

    WorkFolder work;
    std::unique_ptr<TbxCalibLabCustomizeDlg> dialog;
};

TEST(CcmLabFiles, TextNumbersFollowTheirPatterns)
{
    // 24 patches with three values need 72 numbers. Eighty gives spare ones, from which lists just
    // below and just at the limit are cut.
    QStringList many;
    for (int i = 0; i < 80; ++i)
        many << QString::number(i);
    struct Case {
        const char *what;
        QStringList lines;
        bool ok;
        QString error;
        std::vector<double> first;
    };
    QStringList seventyOne = many.mid(0, 71);
    QStringList commas = many.mid(0, 72);
    // A comma separates and is no decimal point: "1,5" reads as 1 and 5, and the next value is the
    // list's own 1.
    commas[0] = QStringLiteral("1,5");
    QStringList signs = many.mid(0, 72);
    // One list item holding three numbers, split by a tab and a blank: 5, 1500 and 0.2.
    signs[0] = QStringLiteral("+5\t1.5e3 2E-1");
    QStringList anyPoint = many.mid(0, 72);
    // Passes the pattern check and is caught only by the conversion, so the message names the
    // piece itself. "1e999" goes the same way because it overflows a double.
    anyPoint[5] = QStringLiteral("1x5e3");
    // 71 numbers are refused and 80 accepted, so surplus numbers do no harm. Forms that break the
    // pattern, such as a bare point, a leading blank or an empty line, give the general message
    // without a quoted piece.
    const Case cases[] = {
        {"71 numbers", {seventyOne.join(QLatin1Char(' '))}, false, CCMLabFiles::TooFewNumbersText, {}},
        {"80 numbers", {many.join(QLatin1Char(' '))}, true, QString(), {0, 1, 2}},
        {"a comma", {commas.join(QLatin1Char(' '))}, true, QString(), {1, 5, 1}},
        {"signs and exponents", {signs.join(QLatin1Char(' '))}, true, QString(), {5, 1500, 0.2, 1}},
        {"a piece the exponent pattern lets through", {anyPoint.join(QLatin1Char(' '))}, false,
         CCMLabFiles::InvalidNumbersText + QStringLiteral(" \"1x5e3\" is not a finite number."), {}},
        {"a leading point", {QStringLiteral(".5 ") + many.join(QLatin1Char(' '))}, false, CCMLabFiles::InvalidNumbersText, {}},
        {"a trailing point", {QStringLiteral("5. ") + many.join(QLatin1Char(' '))}, false, CCMLabFiles::InvalidNumbersText, {}},
        {"an empty file", {}, false, CCMLabFiles::InvalidNumbersText, {}},
        {"a leading blank", {QStringLiteral(" ") + many.join(QLatin1Char(' '))}, false, CCMLabFiles::InvalidNumbersText, {}},
        {"an empty last line", {many.join(QLatin1Char(' ')), QString()}, false, CCMLabFiles::InvalidNumbersText, {}},
        {"one number a line", many, true, QString(), {0, 1}},
        {"an exponent beyond the double range", {QStringLiteral("1e999 ") + many.join(QLatin1Char(' '))}, false,
         CCMLabFiles::InvalidNumbersText + QStringLiteral(" \"1e999\" is not a finite number."), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const CCMLabFiles::Numbers numbers = CCMLabFiles::ParseLabNumbers(c.lines);
        EXPECT_EQ(numbers.ok, c.ok);
        EXPECT_EQ(numbers.error, c.error);
        for (size_t i = 0; i < c.first.size() && i < numbers.values.size(); ++i)
            EXPECT_DOUBLE_EQ(numbers.values[i], c.first[i]) << i;
    }
}

TEST_F(CcmLabDialogTest, ATextImportReplacesTheTableAndTheExportReadsBack)
{
    DialogAnswers answers;
    QByteArray text;
    // L runs 10, 13, 16 and so on up to 79; the other two components fall to -83.5. All are within
    // their ranges and differ by patch, so a shifted import would show. Lines end after each third
    // number.
    for (int i = 0; i < 72; ++i)
        text += QByteArray::number(i % 3 == 0 ? 10.0 + i : -12.5 - i) + (i % 3 == 2 ? "\r\n" : " ");
    answers.File(Write(QStringLiteral("lab.txt"), text));
    dialog->findChild<QPushButton *>(QStringLiteral("btnTextFile"))->click();
    EXPECT_TRUE(answers.Messages().isEmpty());
    // The copy keeps the full value, while the cell shows it with two decimals.
    EXPECT_EQ(dialog->Lab(0)[0], 10.0);
    EXPECT_EQ(Cell(0, 0)->text(), QStringLiteral("10.00"));
    // Value 71, the last one: -12.5 - 71 = -83.5.
    EXPECT_EQ(dialog->Lab(23)[2], -12.5 - 71);
    EXPECT_EQ(Param().refLab[0][0], QValueMan::IMATEST_STD_LAB[0][0]) << "only OK publishes";

    const QString exported = work.FilePath(QStringLiteral("export.txt"));
    answers.File(exported);
    dialog->findChild<QPushButton *>(QStringLiteral("btnExportLAB"))->click();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Successfully exported Lab data file."));
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The first numbers are padded to eight characters, sign included, so -13.5 has one decimal
    // less than 10.
    EXPECT_TRUE(written.startsWith("10.00000 -13.5000 -14.5000\r\n13.00000 ")) << written.left(60).toStdString();
    EXPECT_FALSE(written.endsWith("\n"));

    dialog->OnOK();
    // Value 3 of the text, 10 + 3. Only OnOK brought it into the shared parameters.
    EXPECT_EQ(Param().refLab[1][0], 13.0);
    // The exported file imports as the same table.
    answers.File(exported);
    dialog->findChild<QPushButton *>(QStringLiteral("btnTextFile"))->click();
    // Shows that the export's format is accepted by the import.
    EXPECT_EQ(dialog->Lab(23)[2], -83.5);

    // A refused file leaves the table: too few numbers, or a value outside its range.
    const QString shortText = Write(QStringLiteral("short.txt"), "1 2 3");
    answers.File(shortText);
    dialog->findChild<QPushButton *>(QStringLiteral("btnTextFile"))->click();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: %1 (%2)").arg(CCMLabFiles::TooFewNumbersText, shortText));
    EXPECT_EQ(dialog->Lab(23)[2], -83.5);
    // Each text changes a single value. 100.0000001 must be refused and shown in full, not rounded
    // to a valid 100. The messages count patches from 1.
    const std::pair<QByteArray, QString> outside[] = {
        {QByteArray(text).replace(0, 2, "150"), QStringLiteral("patch 1, L: 150 is not within 0 to 100.")},
        {QByteArray(text).replace(0, 2, "100.0000001"), QStringLiteral("patch 1, L: 100.0000001 is not within 0 to 100.")},
        {QByteArray(text).replace("-14.5", "-128.5"), QStringLiteral("patch 1, b*: -128.5 is not within -128 to 127.")},
    };
    for (const auto &[content, what] : outside) {
        const QString path = Write(QStringLiteral("outside.txt"), content);
        answers.File(path);
        dialog->findChild<QPushButton *>(QStringLiteral("btnTextFile"))->click();
        EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: %1, %2").arg(path, what));
        // The first and the last value are checked because a file refused halfway must not have
        // replaced a part of the table.
        EXPECT_EQ(dialog->Lab(0)[0], 10.0);
        EXPECT_EQ(dialog->Lab(23)[2], -83.5);
    }
}

TEST_F(CcmLabDialogTest, AnImatestCsvGivesTheChosenSetClamped)
{
    // The first header is in lower case and has no Lab columns, so the reader has to pass over it
    // and find the one that starts with "Zone".
    QByteArray csv = "Imatest colorcheck\r\nzone,R-meas,G-meas,B-meas,R-ideal,G-ideal,B-ideal,\r\n"
                     "Zone,R-meas,G-meas,B-meas,R-ideal,G-ideal,B-ideal,L-meas,a-meas,b-meas,L-ideal,a-ideal,b-ideal,"
                     "Delta-E\r\n";
    // Measured and ideal Lab differ in each row. Measured a* is below -128 in all of them, and
    // measured L is above 100 in the first, so the limiting can be counted.
    for (int patch = 0; patch < 24; ++patch)
        csv += QByteArray::number(patch + 1) + ",1,2,3,4,5,6," + (patch == 0 ? "101.3" : "40") + ",-130,"
               + QByteArray::number(patch) + ",55,12,-3,0.5\r\n";
    const QString path = Write(QStringLiteral("chart.csv"), csv);
    {
        DialogAnswers answers;
        // Yes takes the measured set, No the ideal one.
        answers.button = QMessageBox::Yes;
        answers.File(path);
        // Empties the log so that the count below covers this import alone.
        DrainLog();
        dialog->findChild<QPushButton *>(QStringLiteral("btnImatest"))->click();
        const QStringList limited = DrainLog();
        // 24 limited a* values and one L. Unlike the text import, which refuses a value outside
        // its range, this one limits it and logs that.
        ASSERT_EQ(limited.size(), 25) << "L of patch 1 and a* of every patch";
        EXPECT_EQ(limited[0], path + QStringLiteral(", patch 1, L: 101.3 is limited to 100.\n"));
        EXPECT_EQ(limited[1], path + QStringLiteral(", patch 1, a*: -130 is limited to -128.\n"));
        ASSERT_EQ(answers.Boxes().size(), 1u);
        EXPECT_EQ(answers.Boxes()[0].title, QStringLiteral("Select La*b* Set"));
        EXPECT_EQ(dialog->Lab(0)[0], 100.0);
        EXPECT_EQ(dialog->Lab(0)[1], -128.0);
        EXPECT_EQ(dialog->Lab(9)[2], 9.0);
    }
    {
        DialogAnswers answers;
        answers.button = QMessageBox::No;
        answers.File(path);
        dialog->findChild<QPushButton *>(QStringLiteral("btnImatest"))->click();
        EXPECT_EQ(dialog->Lab(0)[0], 55.0);
        // The ideal b* on the last patch, so the second import replaced the whole table.
        EXPECT_EQ(dialog->Lab(23)[2], -3.0);
    }
    // A 24th line of 12 fields changes nothing; a lower-case header is not found.
    QByteArray shortLine = csv;
    shortLine.replace(",55,12,-3,0.5\r\n", ",55,12,-3,0.5\r\n");
    // A full row has 14 fields. Cutting the last one and then the ideal b* from the final row
    // leaves 12, too few for the ideal set.
    const int last = shortLine.lastIndexOf(",0.5\r\n");
    shortLine.replace(last, 6, "\r\n");
    shortLine.replace(shortLine.lastIndexOf(",-3\r\n"), 5, "\r\n");
    DialogAnswers answers;
    answers.File(Write(QStringLiteral("short.csv"), shortLine));
    dialog->findChild<QPushButton *>(QStringLiteral("btnImatest"))->click();
    EXPECT_EQ(answers.Messages(),
              QStringList({QStringLiteral("Error: %1 (%2)").arg(CCMLabFiles::CsvDataMissingText, work.FilePath(QStringLiteral("short.csv")))}));
    // 55 comes from the import answered with No, so the refused file left the table as it was.
    EXPECT_EQ(dialog->Lab(0)[0], 55.0);
    QByteArray lower = csv;
    // Leaves two lower-case headers and none that matches.
    lower.replace("\r\nZone,", "\r\nzone,");
    answers.File(Write(QStringLiteral("lower.csv"), lower));
    dialog->findChild<QPushButton *>(QStringLiteral("btnImatest"))->click();
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Error: %1 (%2)").arg(CCMLabFiles::CsvHeaderMissingText, work.FilePath(QStringLiteral("lower.csv"))));

    // A Lab field that is no number refuses the file, naming its line and column.
    for (const char *text : {"abc", "", "nan", "-nan", "infinity", "inf", "1e999", "12abc", "0x", "1;5"}) {
        QByteArray bad = csv;
        bad.replace(bad.indexOf(",55,12,-3,"), 10, QByteArray(",55,") + text + ",-3,");
        const QString badPath = Write(QStringLiteral("bad.csv"), bad);
        answers.File(badPath);
        dialog->findChild<QPushButton *>(QStringLiteral("btnImatest"))->click();
        EXPECT_TRUE(answers.Messages().last().startsWith(
            QStringLiteral("Error: %1, line 4, a-ideal: \"%2\" is not").arg(badPath, QLatin1String(text))))
            << qPrintable(answers.Messages().last());
        EXPECT_EQ(dialog->Lab(0)[0], 55.0) << text;
        // Without the refusal, a reader that takes a bad field as 0 would show 0 here.
        EXPECT_EQ(dialog->Lab(0)[1], 12.0) << text;
    }
}

TEST_F(CcmLabDialogTest, EditsStayInTheCopyUntilOkAndCancelRestoresIt)
{
    // Setting the text raises the table's change signal, as typing does. 150 is limited to 100 in
    // the copy.
    Cell(0, 0)->setText(QStringLiteral("150"));
    EXPECT_EQ(dialog->Lab(0)[0], 100.0);
    EXPECT_EQ(Cell(0, 0)->text(), QStringLiteral("150")) << "the typed text stays until a refresh";
    Cell(1, 1)->setText(QStringLiteral("-20"));
    {
        // A text that is no number keeps the value, shows it again and names the cell.
        DialogAnswers answers;
        // Includes texts that a lenient conversion would take: "nan" and "inf", a number with
        // letters behind it, and one too large for a double.
        for (const char *text : {"abc", "", "nan", "-nan", "infinity", "inf", "1e999", "12abc", "0x", "1,5"}) {
            Cell(1, 1)->setText(QString::fromLatin1(text));
            EXPECT_EQ(dialog->Lab(1)[1], -20.0) << text;
            // The cell is written back from the copy, so the screen does not keep a text that has
            // no value behind it.
            EXPECT_EQ(Cell(1, 1)->text(), QStringLiteral("-20.00")) << text;
            EXPECT_TRUE(answers.Messages().last().startsWith(
                QStringLiteral("Warning: Row 1, a*, patch 2: \"%1\" is not").arg(QLatin1String(text))))
                << qPrintable(answers.Messages().last());
        }
    }
    EXPECT_EQ(dialog->Lab(2)[1], QValueMan::IMATEST_STD_LAB[2][1]) << "no other patch changed";
    // Row 0 is a head row. A change there belongs to no component and must not be taken for an L
    // value of the patch below.
    dialog->Table()->item(0, 0)->setText(QStringLiteral("9"));
    dialog->Table()->item(0, 3)->setText(QStringLiteral("9"));
    EXPECT_EQ(dialog->Lab(1)[0], QValueMan::IMATEST_STD_LAB[1][0]);
    dialog->OnCancel();
    // The 100 from the first edit is gone: cancel reloads the copy and the cells from the
    // published table, which no edit had touched.
    EXPECT_EQ(dialog->Lab(0)[0], QValueMan::IMATEST_STD_LAB[0][0]);
    EXPECT_EQ(Cell(0, 0)->text(), QString::number(QValueMan::IMATEST_STD_LAB[0][0], 'f', 2));
    Cell(4, 2)->setText(QStringLiteral("-20.25"));
    dialog->OnOK();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // An edit made after the cancel is published by OK, so the dialog stays usable after a cancel.
    EXPECT_EQ(Param().refLab[4][2], -20.25);
}

TEST_F(CcmLabDialogTest, APickedPointBecomesThePatchsLabAndBusyRefuses)
{
    ccmkit::SolverScript script;
    // Takes the script by reference and so has to be declared after it.
    ccmkit::FixtureSolvers solvers(script);
    const QString previous = QDir::currentPath();
    // The image for the pick is written to the current folder under a fixed name. Moving to the
    // work folder keeps it there and lets the test check its removal.
    ASSERT_TRUE(QDir::setCurrent(work.Path()));
    DialogAnswers answers;
    answers.dialog = &PickRectangle;
    QTableWidget *table = dialog->Table();
    // Stands in for a calculation already running elsewhere in the plugin.
    TbxCalibManager::GetInstance()->IncreaseBusy();
    // Row 4 is the head row of the second band and column 3 its second patch, which gives patch 7.
    emit table->itemClicked(table->item(4, 3)); // the swatch of patch 7
    EXPECT_EQ(answers.Messages(), QStringList({QStringLiteral("Warning: ") + TbxCalibLabCustomizeDlg::BusyText}));
    dialog->findChild<QPushButton *>(QStringLiteral("btnCalibrate"))->click();
    EXPECT_EQ(script.calls, 0) << "one calculation at a time";
    TbxCalibManager::GetInstance()->DecreaseBusy();

    emit table->itemClicked(table->item(4, 3));
    EXPECT_EQ(script.labImages, 1);
    EXPECT_FALSE(QFile::exists(work.FilePath(QStringLiteral("lab_result.bmp")))) << "the call's image is removed";
    // The point is the middle of the rectangle, row first: (20 + 41) / 2 gives 30 and (10 + 31) /
    // 2 gives 20, both with the half cut off.
    EXPECT_EQ(Param().labPoint[0], 30);
    EXPECT_EQ(Param().labPoint[1], 20);
    // The fixture's point-to-Lab gives (L, row, column).
    EXPECT_EQ(Param().refLab[7][1], 30.0);
    // A pick goes to the shared parameters at once as well as to the dialog's copy, while a typed
    // value waits for OK.
    EXPECT_EQ(dialog->Lab(7)[2], 20.0);
    EXPECT_EQ(Cell(7, 1)->text(), QStringLiteral("30.00"));

    // Calibrate publishes the table and starts the calculation.
    Cell(3, 0)->setText(QStringLiteral("42"));
    script.ccm[1] = 0.2;
    dialog->findChild<QPushButton *>(QStringLiteral("btnCalibrate"))->click();
    EXPECT_EQ(script.calls, 1);
    // 42 was only typed into the cell, so Calibrate must publish the copy before the solver's
    // options are filled.
    EXPECT_EQ(script.options.lab_ref[3][0], 42.0);
    // The button stays disabled while the calculation runs, along with the raised busy count.
    EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("btnCalibrate"))->isEnabled());
    EXPECT_EQ(TbxCalibManager::GetInstance()->GetBusyCount(), 1) << "the page lowers it";
    QDir::setCurrent(previous);
}

TEST_F(CcmLabDialogTest, TheImageDialogNeedsARectangle)
{
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = work.FilePath(QStringLiteral("lab_result.bmp"));
    ASSERT_TRUE(image.save(path));
    DialogAnswers answers;
    TbxCCMLabImageDlg pick(path);
    EXPECT_EQ(pick.windowTitle(), QStringLiteral("CCM Patches"));
    // No rectangle is drawn yet, so accepting must warn and keep the dialog open.
    pick.OnAccept();
    EXPECT_EQ(answers.Messages(), QStringList({"Warning: The selected number can not be zero!"}));
    EXPECT_NE(pick.result(), QDialog::Accepted);
    pick.Viewer()->resize(400, 400);
    Drag(*pick.Viewer(), QPoint(10, 20), QPoint(31, 41));
    ASSERT_EQ(pick.Viewer()->GetSelRects().size(), 1);
    // This area lies clear of the first rectangle, so the second drag is turned down for the count
    // and not for an overlap.
    Drag(*pick.Viewer(), QPoint(100, 100), QPoint(200, 200));
    EXPECT_EQ(pick.Viewer()->GetSelRects().size(), 1) << "one rectangle at most";
    pick.OnAccept();
    EXPECT_EQ(pick.result(), QDialog::Accepted);
    // The middle of the first rectangle, so the second drag has not replaced it.
    EXPECT_EQ(Param().labPoint[0], 30);
    EXPECT_EQ(Param().labPoint[1], 20);
}

} // namespace
