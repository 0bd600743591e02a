// The colour matrix page, offscreen with the dialog seam answering and fixture solvers in
// the library's place: its typed values and clamps, matrix forms, gamma files and the
// result-set table.

#include "CcmTestKit.h"

#include "ccm/CCMCalibManager.h"
#include "ccm/CCMCalibUnit.h"
#include "ccm/CCMCalibWidget.h"
#include "ccm/CCMGammaTables.h"
#include "ccm/CCMMatlab.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

#include "ccm/CCMColorAnalysisDlg.h"
#include "ui_CCMCalibWidget.h"

#include "DialogAnswers.h"
#include "DialogScript.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

CCMCalibManager *Ccm()
{
    return CCMCalibManager::GetInstance();
}

// Writing through this reference changes the data under the page without telling the controls, so
// a test that sets a value here must not expect the fields to follow.
CCMCalibParam &Param()
{
    return Ccm()->GetCalibData().GetParam();
}

class CcmPageTest : public ::testing::Test
{
protected:
    void SetUp() override { page = std::make_unique<CCMCalibWidget>(); }
    // The page goes first, as it is bound to the manager singleton that is reset after it.
    void TearDown() override
    {
        page.reset();
        ccmkit::ResetCcm();
    }

    Ui::CCMCalibWidget &ui() { return *page->Form(); }

    // Setting a cell's text raises the table's change signal, just as a finished edit does, so the
    // page checks and stores the value before this returns.
    void Type(QTableWidget *table, int row, int column, const QString &text) { table->item(row, column)->setText(text); }

    // Setting a line edit's text in code does not raise editingFinished, so the signal that makes
    // the page read the field is sent by hand.
    void TypeLine(QLineEdit *field, const QString &text)
    {
        field->setText(text);
        emit field->editingFinished();
    }

    // Writes a gamma file and imports it as the ISP gamma through the list.
    void ImportIspGamma(DialogAnswers &answers, const QByteArray &content)
    {
        const QString path = work.FilePath(QStringLiteral("gamma.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        // The answer is queued before the list is activated, because the file dialog is asked for
        // while that signal is handled.
        answers.File(path);
        ui().cbISPGamma->setCurrentIndex(3);
        // Changing the index in code does not raise activated, which Qt reserves for a choice by
        // the user. Entry 3 is the custom gamma.
        emit ui().cbISPGamma->activated(3);
    }

    WorkFolder work;
    std::unique_ptr<CCMCalibWidget> page;
};

TEST_F(CcmPageTest, ConstructionSetsTheDataBlockAndTheControls)
{
    // A gamma table has 1025 points, for the inputs 0 to 1024 inclusive, so the last index is 1024
    // and its value 1.0.
    EXPECT_EQ(Param().ispGammaCount, 1025);
    EXPECT_EQ(Param().targetGamma[1024], 1.0);
    EXPECT_EQ(Param().autoGain, 1);
    EXPECT_EQ(Param().autoWbGain, 1);
    EXPECT_EQ(Param().errCriterion, 0);
    EXPECT_EQ(Param().patchWeight[0], 1.0);
    EXPECT_FALSE(ui().edRGain->isEnabled());
    EXPECT_FALSE(ui().btnCalib->isEnabled());
    EXPECT_TRUE(ui().btnRecordCurCalib->isEnabled());
    EXPECT_EQ(ui().tabWidget->currentIndex(), 0);
    EXPECT_EQ(ui().tablePatchWeight->item(3, 5)->text(), QStringLiteral("1.0"));
    // The manual matrix starts as zeros, not as the identity.
    EXPECT_EQ(ui().tableManualCCM->item(2, 2)->text(), QStringLiteral("0.000"));
    EXPECT_EQ(ui().cbISPGamma->count(), 4);
    EXPECT_EQ(ui().tableCCMRecord->horizontalHeaderItem(2)->text(), QStringLiteral("Color Temp."));
    // The built-in curves at a few inputs.
    const std::vector<double> &srgb = CCMGammaTables::Table(CCMGammaTables::Srgb);
    EXPECT_EQ(srgb[0], 0.0);
    // The sRGB curve at 0.5 is 1.055 * 0.5^(1/2.4) - 0.055 = 0.735357. The narrow tolerance around
    // 0.73536 shows that the table holds values rounded to five decimals.
    EXPECT_NEAR(srgb[512], 0.73536, 1e-9);
    // An input this small lies on the straight part of the BT.2020 curve, where the output is 4.5
    // times the input: 4.5 * 4 / 1024 is about 0.0176.
    EXPECT_NEAR(CCMGammaTables::Table(CCMGammaTables::Bt2020)[4], 4.5 * 4 / 1024, 1e-8);
}

TEST_F(CcmPageTest, TypedTextsThatAreNoNumberKeepTheValuesAndNameTheField)
{
    DialogAnswers answers;
    // Known good values are stored first, so a refused text has something to fall back to that
    // differs from the defaults.
    Type(ui().tablePatchWeight, 1, 2, QStringLiteral("3"));
    Type(ui().tableManualCCM, 2, 1, QStringLiteral("0.25"));
    Param().hueCorr = 0.5;
    Param().satCorr = 1.5;
    // The weight is read back instead of being taken as 3, since the stored value can differ
    // slightly from the typed one. The table has six columns, so row 1, column 2 is patch 1 * 6 +
    // 2 = 8.
    const double weight = Param().patchWeight[8];
    const char *const bad[] = {"abc", "", "nan", "-nan", "infinity", "inf", "1e999", "12abc", "0x", "1,5"};
    for (const char *text : bad) {
        SCOPED_TRACE(text);
        const QString typed = QString::fromLatin1(text);
        // The correction fields take a fraction first; of the bad texts only 1e999 is one.
        const auto warned = [&](const char *field, bool fraction = false) {
            if (fraction && typed != QStringLiteral("1e999"))
                return answers.Messages().last() == QStringLiteral("Warning: The correction value must be a float number.");
            return answers.Messages().last().startsWith(QStringLiteral("Warning: %1: \"%2\" is not").arg(QLatin1String(field), typed));
        };
        Type(ui().tablePatchWeight, 1, 2, typed);
        // The message counts rows and columns from 1 as the user sees them, so cell (1, 2) is
        // named row 2, column 3.
        EXPECT_TRUE(warned("Patch Weight, row 2, column 3")) << qPrintable(answers.Messages().last());
        EXPECT_EQ(Param().patchWeight[8], weight);
        // The refused text does not stay in the cell: the kept value is written back in the cell's
        // own format.
        EXPECT_EQ(ui().tablePatchWeight->item(1, 2)->text(), QStringLiteral("3.0"));
        Type(ui().tableManualCCM, 2, 1, typed);
        EXPECT_TRUE(warned("Manual Double CCM, row 3, column 2")) << qPrintable(answers.Messages().last());
        // The manual matrix is stored by rows, so cell (2, 1) is element 2 * 3 + 1 = 7.
        EXPECT_EQ(Param().manualCcm[7], 0.25);
        EXPECT_EQ(ui().tableManualCCM->item(2, 1)->text(), QStringLiteral("0.250"));
        TypeLine(ui().edHueCorr, typed);
        EXPECT_TRUE(warned("Hue Corr", true)) << qPrintable(answers.Messages().last());
        EXPECT_EQ(Param().hueCorr, 0.5);
        EXPECT_EQ(ui().edHueCorr->text(), QStringLiteral("0.500"));
        TypeLine(ui().edSatCorr, typed);
        EXPECT_TRUE(warned("Sat Corr", true)) << qPrintable(answers.Messages().last());
        EXPECT_EQ(Param().satCorr, 1.5);
    }
    // A fraction beyond the double range is named, not read as 0.
    TypeLine(ui().edHueCorr, QStringLiteral("-1e999"));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Warning: Hue Corr: \"-1e999\" is not a finite number."));
    EXPECT_EQ(Param().hueCorr, 0.5);
}

TEST_F(CcmPageTest, TypedNumbersAreClampedAndWrittenBack)
{
    DialogAnswers answers;
    struct Weight {
        const char *typed;
        double stored;
        const char *shown;
    };
    // A typed 1 is stored as 1.0005 and still shown as 1.0. The limits 0 and 16 are stored
    // exactly.
    for (const Weight w : {Weight{"1", 1.0005, "1.0"}, Weight{"20", 16.0, "16.0"}, Weight{"-3", 0.0, "0.0"}}) {
        Type(ui().tablePatchWeight, 1, 2, QString::fromLatin1(w.typed));
        EXPECT_NEAR(Param().patchWeight[8], w.stored, 1e-6) << w.typed;
        EXPECT_EQ(ui().tablePatchWeight->item(1, 2)->text(), QString::fromLatin1(w.shown));
    }
    // Manual matrix values are kept within -8 to 8, and the limited value replaces the typed one
    // in the cell as well as in the data.
    Type(ui().tableManualCCM, 1, 2, QStringLiteral("9"));
    EXPECT_EQ(ui().tableManualCCM->item(1, 2)->text(), QStringLiteral("8.000"));
    EXPECT_EQ(Param().manualCcm[5], 8.0);
    Type(ui().tableManualCCM, 0, 0, QStringLiteral("-12.5"));
    EXPECT_EQ(ui().tableManualCCM->item(0, 0)->text(), QStringLiteral("-8.000"));

    ui().slidHueCorr->setEnabled(true);
    // The slider counts in thousandths: 1000 stands for 1.0, and a typed saturation of 2.5 moves
    // its slider to 2500.
    ui().slidHueCorr->setValue(1000);
    EXPECT_EQ(Param().hueCorr, 1.0);
    EXPECT_EQ(ui().edHueCorr->text(), QStringLiteral("1.000"));
    // Hue has an upper limit of 1 and saturation a lower limit of 0; a value past either is
    // limited in the field.
    TypeLine(ui().edHueCorr, QStringLiteral("1.5"));
    EXPECT_EQ(ui().edHueCorr->text(), QStringLiteral("1.000"));
    TypeLine(ui().edSatCorr, QStringLiteral("-0.25"));
    EXPECT_EQ(ui().edSatCorr->text(), QStringLiteral("0.000"));
    TypeLine(ui().edSatCorr, QStringLiteral("2.5"));
    EXPECT_EQ(ui().slidSatCorr->value(), 2500);
    TypeLine(ui().edSatCorr, QStringLiteral("lots"));
    EXPECT_EQ(Param().satCorr, 2.5);
    EXPECT_EQ(ui().edSatCorr->text(), QStringLiteral("2.500"));
    // The one message comes from the word. Values that were only limited so far caused no warning.
    EXPECT_EQ(answers.Messages(), QStringList({"Warning: The correction value must be a float number."}));

    TypeLine(ui().edDisplayGain, QStringLiteral("10"));
    EXPECT_EQ(ui().edDisplayGain->text(), QStringLiteral("64"));
    EXPECT_EQ(Param().dGain, 64);
    // A gain or a count that is no number keeps the value and is named in a warning.
    TypeLine(ui().edRGain, QStringLiteral("red"));
    EXPECT_EQ(ui().edRGain->text(), QStringLiteral("128"));
    EXPECT_TRUE(answers.Messages().last().contains(QStringLiteral("\"red\" is not a whole number")))
        << answers.Messages().last().toStdString();

    struct Count {
        const char *typed;
        const char *shown;
    };
    // The order matters: 10 is limited to 7 and 1 to 3, and the word then keeps the 3 left by the
    // case before it. Placed after the 10, it would show 7.
    for (const Count c : {Count{"10", "7"}, Count{"1", "3"}, Count{"letters", "3"}, Count{"5", "5"}}) {
        TypeLine(ui().edTabNum, QString::fromLatin1(c.typed));
        EXPECT_EQ(ui().edTabNum->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    EXPECT_EQ(page->GetGroupCount(), 5);
    const QStringList named = answers.Messages().filter(QStringLiteral("\"letters\" is not a whole number from 3 to 7."));
    ASSERT_EQ(named.size(), 1) << answers.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(named.first().startsWith(QStringLiteral("Warning: ")) && named.first().contains(QStringLiteral("Group Count")));
}

TEST_F(CcmPageTest, TheCalculatedGainsAndMatrixReachTheFields)
{
    DialogAnswers answers;
    ccmkit::SolverScript script;
    // The fixture returns what the script holds in place of the library's calculation, so the
    // matrix and gains must be filled in before Calibrate runs.
    ccmkit::FixtureSolvers solvers(script);
    // No RAW is current in this test, so the shared preview is created first to give the
    // correction a picture to work on.
    TbxCalibManager::GetInstance()->m_preview.Create(8, 6, 32);
    ASSERT_TRUE(Ccm()->GetCalibData().SetCurRaw(nullptr));
    const double m[9] = {1.5, -0.3, -0.2, -0.25, 1.4, -0.15, 0.0, -0.5, 1.5};
    std::copy(m, m + 9, script.ccm);
    script.wbGain[0] = 1.7;
    script.wbGain[1] = 0.4;
    // Calibrate is called here without the page's button, so the busy counter is raised by hand;
    // the end of the corrected image lowers it.
    TbxCalibManager::GetInstance()->IncreaseBusy();
    CCMMatlab::GetInstance()->Calibrate();
    // The corrected image's end lowers the busy counter in this thread.
    ASSERT_TRUE(WaitUntil([]() { return TbxCalibManager::GetInstance()->GetBusyCount() == 0; }));
    EXPECT_EQ(ui().edRGain->text(), QStringLiteral("435"));
    // The gains times 256 are 435.2 and 102.4. Red is shown and stored as 435. Blue is stored as
    // 102, which is below the lowest gain the field takes, so the field shows 128.
    EXPECT_EQ(ui().edBGain->text(), QStringLiteral("128"));
    EXPECT_EQ(Param().rGain, 435.0);
    EXPECT_EQ(Param().bGain, 102.0);
    EXPECT_EQ(ui().tabWidget->currentIndex(), 1);
    EXPECT_EQ(answers.Messages().first(), QStringLiteral("Information: The CCM is calibrated successfully."));

    // The matrix is shown in decimal fixed point first: -0.3 * 256 = -76.8, rounded to -77.
    EXPECT_EQ(ui().tableMatrixCCM->item(0, 1)->text(), QStringLiteral("-77"));
    ui().radHex->click();
    EXPECT_EQ(ui().tableMatrixCCM->item(0, 1)->text(), QStringLiteral("0x804d"));
    // The table shows hex values without leading zeros, unlike the exported text, where the same
    // element is 0x0000.
    EXPECT_EQ(ui().tableMatrixCCM->item(2, 0)->text(), QStringLiteral("0x0"));
    ui().radDouble->click();
    EXPECT_EQ(ui().tableMatrixCCM->item(1, 2)->text(), QStringLiteral("-0.150"));

    // A typed matrix whose row sums to 0 has no board form and is refused.
    ui().btnImportCCM->click();
    EXPECT_EQ(ui().tableManualCCM->item(0, 0)->text(), QStringLiteral("1.500"));
    // The import copied the last row as 0, -0.5, 1.5. With 0.5 as its last value it sums to 0, the
    // case the conversion to fixed point refuses.
    Type(ui().tableManualCCM, 2, 2, QStringLiteral("0.5"));
    // Clicking a disabled button does nothing, so it is enabled first to make sure that the
    // handler runs.
    ui().btnRefreshInputCCM->setEnabled(true);
    ui().btnRefreshInputCCM->click();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: A row of the matrix sums to 0: it has no fixed-point form."));
    // A refused matrix must not leave the page marked as busy, or later calculations would be
    // turned away.
    EXPECT_EQ(TbxCalibManager::GetInstance()->GetBusyCount(), 0);
}

TEST_F(CcmPageTest, AFailedCalculationShowsTheRunnersText)
{
    DialogAnswers answers;
    ccmkit::SolverScript script; // the identity: refused
    ccmkit::FixtureSolvers solvers(script);
    TbxCalibManager::GetInstance()->IncreaseBusy();
    CCMMatlab::GetInstance()->Calibrate();
    // This is checked right after the call without a wait, as a failed calculation starts no
    // corrected image. The same holds for the busy counter below.
    EXPECT_EQ(answers.Messages(), QStringList({QStringLiteral("Error: ") + CCMMatlab::CalcRefusedText}));
    EXPECT_EQ(TbxCalibManager::GetInstance()->GetBusyCount(), 0);
    EXPECT_FALSE(ui().resultWidget->isEnabled());

    // Without a current RAW Calibrate warns as the RAW choice does, and while busy it waits.
    ui().btnCalib->setEnabled(true);
    ui().btnCalib->click();
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Warning: Please select a Raw data captured in 'Color Check 24' scene."));
    ui().btnOpen->click();
    // The three are the failed calculation, the warning from Calibrate and the one from the RAW
    // choice.
    EXPECT_EQ(answers.Messages().size(), 3);
    TbxCalibManager::GetInstance()->IncreaseBusy();
    ui().btnCalib->click();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Warning: Another calibration process is currently running. Please wait."));
    // The solver ran for the first calculation alone, so neither the missing RAW nor the busy
    // state let a click through to it.
    EXPECT_EQ(script.calls, 1);
}

// A chart RAW whose patches were never placed opens the chart selection before it is loaded: the
// chart's ROI file imported there places the patches that the page then shows and measures. Once
// placed it is not asked again; cancelled, the RAW is loaded on the page's grid as before.
TEST_F(CcmPageTest, AChartWhosePatchesWereNeverPlacedOpensTheChartSelectionFirst)
{
    synthcap::Capture capture;
    const synthcap::Mat3 sensor = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    TbxCalibRaw *raw = ccmkit::AddChartRaw(work.Path(), sensor, capture);
    ASSERT_NE(raw, nullptr);
    // The flag is cleared by hand to make the RAW count as one whose patches were never placed.
    raw->GetRoi().set = false;
    const QString roiFile = work.FilePath(QStringLiteral("%1x%2_COARSE_ROI_chart.txt")
                                              .arg(capture.truth.format.width)
                                              .arg(capture.truth.format.height));
    {
        QFile file(roiFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file has one line for each patch, in chart order, with left, top, right and bottom
        // in image pixels. The block closes the file before the dialog reads it.
        for (const synthcap::PatchTruth &patch : capture.truth.patches)
            file.write(QStringLiteral("[%1, %2, %3, %4]\r\n")
                           .arg(patch.rect.left)
                           .arg(patch.rect.top)
                           .arg(patch.rect.right)
                           .arg(patch.rect.bottom)
                           .toLatin1());
    }

    // Cancelled: loaded as before, nothing placed.
    {
        DialogScript script;
        script.Dialog([](QDialog *selection) { selection->reject(); });
        ui().btnOpen->click();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Unexpected(), 0);
    }
    // Cancelling leaves the RAW marked as not placed, so the next opening asks again. The second
    // half of the test relies on that.
    EXPECT_FALSE(raw->GetRoi().set);
    EXPECT_TRUE(ui().btnCalib->isEnabled());

    {
        DialogScript script;
        // The selection imports first and confirms after. The import button opens a file dialog
        // from inside this handler, so the file answer is queued as the step that follows.
        script.Dialog([](QDialog *selection) {
                  EXPECT_EQ(selection->objectName(), QStringLiteral("TbxCalibXriteSelDlg"));
                  selection->findChild<QPushButton *>(QStringLiteral("btnImportROI"))->click();
                  selection->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
              })
            .File(roiFile);
        ui().btnOpen->click();
        EXPECT_TRUE(script.Done());
        // Done says that each scripted answer was used, and this that no other dialog was asked
        // for.
        EXPECT_EQ(script.Unexpected(), 0);
    }
    ASSERT_TRUE(raw->GetRoi().set);
    const XRITE::XRITE_RESULT_S *result = ui().lblCalibration->GetResult();
    for (int i = 0; i < 24; ++i) {
        const synthcap::Rect &r = capture.truth.patches[size_t(i)].rect;
        // One pixel of difference is accepted for each edge.
        EXPECT_NEAR(result->rect[i][0], r.left, 1) << i;
        EXPECT_NEAR(result->rect[i][1], r.top, 1) << i;
        EXPECT_NEAR(result->rect[i][2], r.right, 1) << i;
        EXPECT_NEAR(result->rect[i][3], r.bottom, 1) << i;
    }

    // The placement is now stored with the RAW, so opening it again must not ask for anything.
    DialogScript none;
    ui().btnOpen->click();
    EXPECT_TRUE(none.Requests().empty());
}

// The success box of a calculation is not covered: the chart placement that the corrected image
// asks for while the box is up follows once it is confirmed.
TEST_F(CcmPageTest, TheAnalysisPlacementFollowsTheConfirmedSuccessBox)
{
    ccmkit::SolverScript script;
    ccmkit::FixtureSolvers solvers(script);
    const double m[9] = {1.5, -0.3, -0.2, -0.25, 1.4, -0.15, 0.0, -0.5, 1.5};
    std::copy(m, m + 9, script.ccm);
    synthcap::Capture capture;
    ASSERT_NE(ccmkit::AddChartRaw(work.Path(), {1, 0, 0, 0, 1, 0, 0, 0, 1}, capture), nullptr);
    QStringList order;
    bool boxUp = false;
    bool placementOverBox = false;
    // The responder notes the order of the requests and whether a dialog is asked for while the
    // message box is still being answered.
    TbxDialogSeam::ScopedResponder responder([&](const TbxDialogSeam::Request &request) {
        TbxDialogSeam::Answer answer;
        if (request.kind == TbxDialogSeam::MessageBox) {
            order << request.text;
            boxUp = true;
            // The corrected image arrives while the box is read.
            EXPECT_TRUE(WaitUntil([]() { return TbxCalibManager::GetInstance()->GetBusyCount() == 0; }));
            boxUp = false;
            answer.button = QMessageBox::Ok;
            answer.accepted = true;
        } else if (request.kind == TbxDialogSeam::ModalDialog) {
            order << request.dialog->metaObject()->className();
            // Once set, the flag stays set, so a single early request fails the test even if a
            // later one comes in order.
            placementOverBox = placementOverBox || boxUp;
            answer = WorkDialog(request, [](QDialog *dialog) { dialog->accept(); });
        }
        return answer;
    });
    ui().btnOpen->click();
    ui().btnCalib->click();
    // Both conditions are needed: the counter reaches 0 with the corrected image, while the
    // analysis may still be sampling the chart.
    ASSERT_TRUE(WaitUntil([this]() {
        return TbxCalibManager::GetInstance()->GetBusyCount() == 0 && !page->AnalysisDialog()->IsSampling();
    }));
    EXPECT_FALSE(placementOverBox);
    // The list holds the box's text and then the dialog's class name; its length also shows that
    // neither came twice.
    EXPECT_EQ(order, QStringList({QStringLiteral("The CCM is calibrated successfully."), QStringLiteral("XriteSelDlg")}));
}

TEST_F(CcmPageTest, GammaFilesAreReadAsTheirKindAndRefusedWithTheirMessage)
{
    QByteArray decimal, hex, fractions, falling, mixed, short1024, notOne, lines;
    // The loop runs to 1024 inclusive, which gives the 1025 numbers a table needs, with a
    // separator between numbers but none after the last.
    for (int i = 0; i <= 1024; ++i) {
        const QByteArray sep = i < 1024 ? "," : "";
        decimal += QByteArray::number(i) + sep;
        hex += "0x" + QByteArray::number(i, 16) + sep;
        fractions += QByteArray::number(i / 1024.0, 'f', 10) + sep;
        // After 499 comes a 3, a single step down in a list that is otherwise valid.
        falling += QByteArray::number(i == 500 ? 3 : i) + sep;
        mixed += (i == 700 ? QByteArray("0.5") : QByteArray::number(i)) + sep;
        // The curve rises as it should but ends at 0.999 instead of 1.
        notOne += QByteArray::number(i / 1024.0 * 0.999, 'f', 10) + sep;
        // These numbers reach 2048, twice the others. Since a table is scaled by its largest
        // value, entry 700 becomes 1400 / 2048, the same as 700 / 1024.
        lines += QByteArray::number(2 * i) + "\r\n";
        if (i < 1024)
            short1024 += QByteArray::number(i) + (i < 1023 ? "," : "");
    }
    struct Case {
        const char *what;
        QByteArray content;
        QString message; // empty: taken (or silently refused when refused is true)
        bool refused;
    };
    const Case cases[] = {
        {"decimal integers", decimal, QString(), false},
        {"hexadecimal integers", hex, QString(), false},
        {"one number a line", lines, QString(), false},
        {"fractions", fractions, QString(), false},
        {"1024 numbers", short1024, QStringLiteral("Error: Input Gamma data size is not 1025"), true},
        {"falling", falling, QStringLiteral("Error: The gamma data is not incremental."), true},
        {"a fraction after integers", mixed, QStringLiteral("ERROR: The text file contain both float numbers and integers!"),
         true},
        {"ending in 0.999", notOne, QString(), true},
    };
    const std::vector<double> &srgb = CCMGammaTables::Table(CCMGammaTables::Srgb);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DialogAnswers answers;
        // The mark shows that both outcomes write the table: an accepted file puts its own curve
        // there and a refused one brings the sRGB curve back.
        Param().ispGamma[700] = -1.0;
        ImportIspGamma(answers, c.content);
        if (c.refused) {
            // The page adds the file's path in brackets to the reader's text. The case without a
            // text is refused without a message box.
            const QString named = c.message + QStringLiteral(" (%1)").arg(work.FilePath(QStringLiteral("gamma.txt")));
            EXPECT_EQ(answers.Messages(), c.message.isEmpty() ? QStringList() : QStringList({named}));
            // After a refusal the list returns to its first entry, so the control and the curve in
            // use still agree.
            EXPECT_EQ(ui().cbISPGamma->currentIndex(), 0);
            EXPECT_EQ(Param().ispGamma[700], srgb[700]);
            EXPECT_EQ(Ccm()->GetISPGamma(), 0);
        } else {
            EXPECT_TRUE(answers.Messages().isEmpty()) << answers.Messages().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(ui().cbISPGamma->currentIndex(), 3);
            EXPECT_EQ(Ccm()->GetISPGamma(), 3);
            // The integer files are divided by their largest value and the fractions are taken as
            // they are, so the accepted files give the same number here.
            EXPECT_EQ(Param().ispGamma[700], 700 / 1024.0);
            EXPECT_EQ(Param().ispGammaCount, 1025);
            EXPECT_EQ(Ccm()->GetCustomISPGammaPath(), work.FilePath(QStringLiteral("gamma.txt")));
        }
    }
    // A read-only file is read; a missing one is refused.
    const QString path = work.FilePath(QStringLiteral("gamma.txt"));
    {
        QFile file(path);
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(decimal);
    }
    // The write permission is taken away after the content is written and the file closed, so
    // opening it for anything but reading would fail.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    EXPECT_TRUE(CCMGammaTables::ReadFile(path).ok);
    const CCMGammaTables::Import missing = CCMGammaTables::ReadFile(work.FilePath(QStringLiteral("none.txt")));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.text, QStringLiteral("Cannot open the gamma data file!"));
    QStringList zeros;
    // The count is right and nothing falls, so what remains to object to is the maximum of 0, by
    // which the table could not be scaled.
    for (int i = 0; i < 1025; ++i)
        zeros << QStringLiteral("0");
    EXPECT_EQ(CCMGammaTables::Parse({zeros.join(QLatin1Char(','))}).text, QStringLiteral("The maximum value of this gamma is 0."));
    QStringList words = zeros;
    words[3] = QStringLiteral("x1");
    const CCMGammaTables::Import invalid = CCMGammaTables::Parse({words.join(QLatin1Char(','))});
    // The title and the text are compared joined together, which is why no space follows ERROR.
    EXPECT_EQ(invalid.title + invalid.text, QStringLiteral("ERRORThe text file contains invalid string! \"x1\""));
    QStringList beyond;
    for (int i = 0; i < 1025; ++i)
        beyond << QString::number(i / 1024.0, 'f', 6);
    // 1e999 has the form of a number but overflows a double. It is reported like a word, with the
    // text quoted.
    beyond[5] = QStringLiteral("1e999");
    EXPECT_EQ(CCMGammaTables::Parse({beyond.join(QLatin1Char(','))}).text,
              QStringLiteral("The text file contains invalid string! \"1e999\""));
    // A curve that goes below 0 is refused, in either kind of number.
    QStringList below = zeros;
    // From -5 over the zeros to 4095 the list never falls and has a valid maximum, so the sign of
    // the first value is the reason left. The message counts values from 1.
    below[0] = QStringLiteral("-5");
    below[1024] = QStringLiteral("4095");
    EXPECT_EQ(CCMGammaTables::Parse({below.join(QLatin1Char(','))}).text,
              QStringLiteral("Gamma value 1, \"-5\", is below 0."));
    QStringList fractionBelow = beyond;
    // The overflowing entry is repaired first, so the negative fraction is the one fault in the
    // list. Replacing it with 0.0 afterwards makes the same list acceptable.
    fractionBelow[5] = QString::number(5 / 1024.0, 'f', 6);
    fractionBelow[0] = QStringLiteral("-0.5");
    EXPECT_EQ(CCMGammaTables::Parse({fractionBelow.join(QLatin1Char(','))}).text,
              QStringLiteral("Gamma value 1, \"-0.5\", is not within 0 to 1."));
    fractionBelow[0] = QStringLiteral("0.0");
    EXPECT_TRUE(CCMGammaTables::Parse({fractionBelow.join(QLatin1Char(','))}).ok);

    // BT2020 on and off.
    ui().checkBT2020->setChecked(true);
    EXPECT_EQ(ui().cbISPGamma->currentText(), QStringLiteral("BT2020"));
    EXPECT_EQ(Param().ispGamma[10], CCMGammaTables::Table(CCMGammaTables::Bt2020)[10]);
    ui().checkBT2020->setChecked(false);
    EXPECT_EQ(ui().cbTargetGamma->currentText(), QStringLiteral("sRGB"));
    EXPECT_EQ(Param().ispGamma[10], srgb[10]);
    EXPECT_EQ(Param().bt2020, 0);
}

TEST_F(CcmPageTest, TheRecordTableAddressesItsOwnResultSets)
{
    DialogAnswers answers;
    ui().btnRecordCurCalib->click();
    // Recording needs a finished calculation: without one the click adds no row and reports an
    // error.
    EXPECT_EQ(answers.Messages(), QStringList({"Error: No calibration actions were done."}));
    auto *raw = new TbxCalibRaw();
    auto *other = new TbxCalibRaw();
    raw->SetTemperature(6500);
    other->SetTemperature(5000);
    TbxCalibManager::GetInstance()->AddRaw(raw);
    TbxCalibManager::GetInstance()->AddRaw(other);
    QTableWidget *table = ui().tableCCMRecord;
    // This puts the data into the state a finished calculation leaves, with a current RAW and the
    // corrected flag, and lets the page choose the group and fill the row.
    const auto record = [&](TbxCalibRaw *from) {
        Ccm()->GetCalibData().SetCurRaw(from);
        Ccm()->GetCalibData().SetCorrected(true);
        ui().btnRecordCurCalib->click();
    };
    record(raw);
    record(other);
    record(raw);
    ASSERT_EQ(table->rowCount(), 3);
    // The page starts with three groups, and a new set takes the lowest free one: 0, 1 and then 2.
    EXPECT_EQ(table->item(2, 1)->text(), QStringLiteral("2"));
    EXPECT_EQ(Ccm()->GetUnit(1)->GetGroup(), 1) << "the cell reaches its set at once";
    EXPECT_EQ(Ccm()->GetUnit(0)->GetColorTemp(), 6500);
    record(raw);
    EXPECT_EQ(table->item(3, 1)->text(), QStringLiteral("2")) << "all taken: the last group";
    table->item(1, 1)->setText(QStringLiteral("9"));
    // A typed group is limited to 6, the last of the seven groups the board table can have, even
    // though the count is 3 at the moment.
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("6"));
    EXPECT_EQ(Ccm()->GetUnit(1)->GetGroup(), 6);
    table->item(1, 2)->setText(QStringLiteral("100"));
    // Temperatures are kept within 500 to 30000, and the limited value reaches both the cell and
    // the set.
    EXPECT_EQ(table->item(1, 2)->text(), QStringLiteral("500"));
    table->item(1, 2)->setText(QStringLiteral("40000"));
    EXPECT_EQ(Ccm()->GetUnit(1)->GetColorTemp(), 30000);
    table->item(0, 1)->setText(QStringLiteral("0"));
    table->item(2, 1)->setText(QStringLiteral("2"));
    table->item(3, 1)->setText(QStringLiteral("0"));
    table->item(1, 1)->setText(QStringLiteral("5"));
    // Groups 0, 5, 2, 0 with a count of 3: the next free group is 1.
    record(other);
    EXPECT_EQ(table->item(4, 1)->text(), QStringLiteral("1"));

    table->item(4, 0)->setCheckState(Qt::Checked);
    emit table->itemClicked(table->item(4, 0));
    EXPECT_TRUE(Ccm()->GetUnit(4)->IsSelected());
    // Removing the RAW of sets 0, 2 and 3 leaves rows that still address their own sets.
    CCMCalibUnit *second = Ccm()->GetUnit(1);
    CCMCalibUnit *fifth = Ccm()->GetUnit(4);
    Ccm()->RemoveRaw(raw); // as the window tells the managers before the RAW goes
    TbxCalibManager::GetInstance()->RemoveRaw(raw);
    ASSERT_EQ(table->rowCount(), 2);
    ASSERT_EQ(Ccm()->UnitCount(), 2);
    EXPECT_EQ(Ccm()->GetUnit(0), second);
    EXPECT_EQ(Ccm()->GetUnit(1), fifth);
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("1"));
    // A click in column 5 removes the set of its row. Row 0 held index 1 before the RAW went, so a
    // row that kept its old index would remove the wrong set here.
    emit table->itemClicked(table->item(0, 5));
    EXPECT_EQ(Ccm()->UnitCount(), 1);
    EXPECT_EQ(Ccm()->GetUnit(0), fifth);
    // One row is left, so a button call for a place that no longer exists is answered with -1 and
    // removes nothing.
    EXPECT_EQ(page->OnBnClickedButton(4, 3), -1);
    ui().btnClear->click();
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(Ccm()->UnitCount(), 0);
    // Export All with the folder dialog cancelled writes nothing.
    answers.File(QString());
    ui().btnExportAl->click();
    EXPECT_TRUE(QDir(work.Path()).entryList(QDir::Files).isEmpty());
}

} // namespace
