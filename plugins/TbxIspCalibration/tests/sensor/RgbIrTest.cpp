// The RGB-IR page, manager and dialogs: pair rules, the patch dialog, the fit of a rendered
// chart pair against the leakage model's own mapping, the stored rounding, the matrix text,
// the conversion dialog against the conversion library, and the board write against the
// emulated board over TCP.

#include "BoardReadFaults.h"
#include "IspCalibTestSupport.h"
#include "SensorTestKit.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "sensor/IRCalibConvertDlg.h"
#include "sensor/IRCalibManager.h"
#include "sensor/IRCalibROIDlg.h"
#include "sensor/IRCalibUnit.h"
#include "sensor/IRCalibWidget.h"

#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "FixtureTable.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "comm/Communicator.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"

#include "rgbir_cvt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QTextEdit>
#include <QtEndian>

#include <Eigen/Dense>
#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace {

using sensorkit::Child;

// LoadRgbIrTable puts the struct at this address, Prepare fills it there and Memory reads it back,
// so the three have to use the same constant.
constexpr quint32 kAddress = 0x1200;
// The board's RGB-IR group: pattern word, mode word, 12 matrix words.
constexpr int kGroupBytes = 4 + 4 + 24;

// The manager outlives each test, so pairs, the current index and the platform set through it have
// to be undone in TearDown.
IRCalibManager *Ir()
{
    return IRCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

// A 24-patch chart on a 4x4 RGB-IR sensor, behind an IR-cut filter or not, with infrared
// reflectances that vary across the patches apart from their colours.
synthcap::SceneSpec ChartScene(const std::string &name, int pattern, bool irCut, int width = 640, int height = 480)
{
    synthcap::SceneSpec scene = SmallScene(synthcap::SceneKind::Chart24, name, width, height);
    scene.format.mosaic = synthcap::Mosaic::RgbIr;
    scene.format.irPattern = pattern;
    scene.ir.leakage = synthcap::DefaultIrLeakage();
    scene.ir.irCut = irCut;
    scene.exposure = 0.6;
    scene.seed = irCut ? 2 : 1;
    scene.patches = synthcap::ReferenceChart24();
    // 7 and 24 share no factor, so the 24 patches take the steps 0 to 23 once each, in an order
    // that does not follow the chart. Patch 0 gets 0.1, patch 1 gets 0.1 + 0.8 * 7 / 23 = 0.343,
    // and the largest value is 0.9. If infrared followed the colours, the fit could not tell the
    // two apart.
    for (size_t i = 0; i < scene.patches.size(); ++i)
        scene.patches[i].ir = 0.1 + 0.8 * double((i * 7) % 24) / 23.0;
    return scene;
}

// The mapping from the frame without to the frame with IR-cut filter: leakage x (IR
// removed) x inverse leakage.
Eigen::Matrix4d KnownMatrix()
{
    const synthcap::Mat4 l = synthcap::DefaultIrLeakage();
    Eigen::Matrix4d leak;
    // The leakage is stored row by row in a flat array, so row 1, column 2 is entry 6. Copying by
    // index keeps that layout apart from Eigen's own storage order, which is column-major by
    // default.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            leak(r, c) = l[size_t(r * 4 + c)];
    Eigen::Matrix4d cut = Eigen::Matrix4d::Identity();
    // Only the fourth diagonal entry goes to zero: the three colour channels pass unchanged and
    // the infrared channel is dropped between undoing the leakage and applying it again.
    cut(3, 3) = 0.0;
    return leak * cut * leak.inverse();
}

QByteArray FileBytes(const QString &path)
{
    // A file that cannot be opened gives the same empty array as an empty file, so callers compare
    // against content that is not empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test a work folder and leaves the two shared managers empty afterwards. The page is
// made only by the tests that need it, through MakePage or the Open and Prepare helpers of the
// derived fixtures.
class RgbIrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.IsValid());
        // A busy count left over from an earlier test would make the page refuse to calibrate, so
        // the test stops here instead of failing later with a misleading message.
        ASSERT_EQ(Raws()->GetBusyCount(), 0);
    }

    void TearDown() override
    {
        // The order matters. Pool work has to end before the pairs and RAWs it uses go away, and
        // the queued events are delivered while the page still exists. Pairs hold pointers to
        // RAWs, so they are removed before the RAW list is emptied.
        EXPECT_TRUE(Ir()->WaitIdle(30000));
        QCoreApplication::processEvents();
        page.reset();
        // Removing a pair moves the following ones down, so index 0 is removed until the list is
        // empty.
        while (!Ir()->GetUnits().isEmpty())
            Ir()->RemoveUnitAt(0);
        Ir()->SetCurrentUnitIndex(0);
        Ir()->SetDevicePlatform(0);
        Raws()->Reset();
        for (int c = 0; c < 4; ++c)
            Raws()->SetBlackLevel(c, 0);
    }

    // Renders the scene into the RAW list as a selected RAW of the scene index.
    TbxCalibRaw *AddRaw(const synthcap::SceneSpec &scene, synthcap::Capture *capture = nullptr,
                        int sceneIndex = TbxCalibRaw::SCENE_CHART24)
    {
        return sensorkit::AddRenderedRaw(scene, work.Path(), sceneIndex, capture);
    }

    // A RAW of the list without a file, of a name.
    TbxCalibRaw *NamedRaw(const QString &name, int scene = TbxCalibRaw::SCENE_CHART24)
    {
        return sensorkit::AddNamedRaw(name, scene);
    }

    // The rendered chart pair with its patches placed from the truth.
    IRCalibUnit *ChartPair(int pattern)
    {
        // Each capture keeps the truth of its own frame, which gives the patch rectangles below.
        // Both are rendered with the same pattern and size and differ in filter, seed and name.
        synthcap::Capture without;
        synthcap::Capture with;
        TbxCalibRaw *a = AddRaw(ChartScene("rgbir_without_ircut", pattern, false), &without);
        TbxCalibRaw *b = AddRaw(ChartScene("rgbir_with_ircut", pattern, true), &with);
        if (!a || !b)
            return nullptr;
        for (auto [raw, capture] : {std::pair{a, &without}, std::pair{b, &with}}) {
            // The reference matters: the rectangles have to land in the RAW's own record, which
            // the calibration reads later. A copy would leave the patches unplaced and the run
            // would end with "Not set ROI.".
            CALIB_ROI_S &roi = raw->GetRoi();
            for (int i = 0; i < 24; ++i) {
                // A QRect made from two points counts both corners as inside, so left 10 and right
                // 19 give a width of 10, not 9.
                const synthcap::Rect &r = capture->truth.patches[size_t(i)].rect;
                roi.rect[i] = QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
                roi.enabled[i] = true;
            }
            roi.set = true;
        }
        // The list holds one set of four black levels for both RAWs. The level of the first
        // capture serves the second as well, because both scenes use the same sample format.
        const qint32 black = qint32(synthcap::DefaultBlackLevel(without.format.bits));
        for (int c = 0; c < 4; ++c)
            Raws()->SetBlackLevel(c, black);
        // The first argument is the RAW that contains infrared, which is the one taken without the
        // IR-cut filter. Exchanging a and b would ask for the opposite mapping.
        return Ir()->AddUnit(a, b);
    }

    // The table belongs to the page, so the pointer is valid only until the page is destroyed; a
    // new page needs a new lookup.
    void MakePage()
    {
        page = std::make_unique<IRCalibWidget>();
        table = Child<QTableWidget>(page.get(), "tableWidget");
    }

    // The slot is found by its name at run time. If it is renamed in the page, this string has to
    // change too, since the compiler does not connect them.
    void ClickCell(int row, int column)
    {
        QMetaObject::invokeMethod(page.get(), "OnClickItemButton", Q_ARG(QTableWidgetItem *, table->item(row, column)));
    }

    WorkFolder work;
    std::unique_ptr<IRCalibWidget> page;
    QTableWidget *table = nullptr;
};

// A RAW may belong to one pair only, in either place: B is refused as a second member and A as a
// first one. The refused call gives null, leaves its reason in GetLastError and adds nothing to
// the list.
TEST_F(RgbIrTest, PairsShareNoRaw)
{
    TbxCalibRaw *a = NamedRaw(QStringLiteral("A"));
    TbxCalibRaw *b = NamedRaw(QStringLiteral("B"));
    TbxCalibRaw *c = NamedRaw(QStringLiteral("C"));
    ASSERT_TRUE(Ir()->AddUnit(a, b));
    EXPECT_EQ(Ir()->AddUnit(c, b), nullptr);
    EXPECT_EQ(Ir()->GetLastError(), QStringLiteral("'B' is already imported."));
    EXPECT_EQ(Ir()->AddUnit(a, c), nullptr);
    EXPECT_EQ(Ir()->GetLastError(), QStringLiteral("'A' is already imported."));
    EXPECT_EQ(Ir()->GetUnits().size(), 1);

    // The spies start after the pair was added, so they count the removals alone.
    QSignalSpy removed(Ir(), &IRCalibManager::RemoveUnitSignal);
    QSignalSpy refresh(Ir(), &IRCalibManager::ReFreshConvertRawSel);
    Ir()->RemoveRaw(c);
    Ir()->RemoveRaw(b);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toInt(), 0);
    // C belongs to no pair, so removing it sends only the refresh; removing B sends the refresh
    // and the removal of pair 0. That makes two refreshes against one removal.
    EXPECT_EQ(refresh.count(), 2);
}

TEST_F(RgbIrTest, PageImportsTwoTickedChartsAndSwapsThem)
{
    MakePage();
    DialogAnswers answers;
    const QString twoText = QStringLiteral("Warning: Please select 2 RAWs marked as 'Color Check 24' scene.");

    NamedRaw(QStringLiteral("A"));
    NamedRaw(QStringLiteral("B"));
    // Two ticked charts are already present, so the refusal comes from the infrared position
    // alone, which is checked before the charts are counted.
    Child<QPushButton>(page.get(), "btnImport")->click();
    EXPECT_EQ(answers.Messages(),
              QStringList({"Warning: In order to use RGBIR calibration tool, you need to specify the position of IR "
                           "component in the RAW options."}));
    Raws()->m_rawOptions.irPattern = 2;
    TbxCalibRaw *flat = NamedRaw(QStringLiteral("F"), TbxCalibRaw::SCENE_FLAT);
    TbxCalibRaw *third = NamedRaw(QStringLiteral("C"));
    Child<QPushButton>(page.get(), "btnImport")->click();
    EXPECT_EQ(answers.Messages().last(), twoText) << "three ticked charts";
    // Now A, B and the flat RAW are ticked. The flat scene does not count towards the two charts,
    // so the import goes through.
    third->SetSelected(false);
    flat->SetSelected(true);
    Child<QPushButton>(page.get(), "btnImport")->click();
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("A"));
    EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("B"));
    Child<QPushButton>(page.get(), "btnImport")->click();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Warning: 'A' is already imported."));

    // A click in column 2 exchanges the two RAWs of the row. The pair itself changes, not just its
    // text: B becomes the RAW with infrared.
    ClickCell(0, 2);
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("B"));
    EXPECT_EQ(Ir()->GetUnits().at(0)->GetWithIrRaw()->GetName(), QStringLiteral("B"));
    // Nothing calibrated: no export, no write.
    EXPECT_FALSE(Child<QPushButton>(page.get(), "btnApply")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(page.get(), "btnExport")->isEnabled());

    // The pair's RAW leaves the list: its row goes.
    Ir()->RemoveRaw(Raws()->m_raws.at(1));
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_TRUE(Ir()->GetUnits().isEmpty());
    Child<QPushButton>(page.get(), "btnCalib")->click();
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Warning: You need to import raw pairs in order to do IR calibration."));
    // The refusal for an empty pair list must not leave the busy count raised, or the next
    // calibration would be turned away as already running.
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
}

TEST_F(RgbIrTest, PatchDialogStoresBothRecordsOnOkOnly)
{
    TbxCalibRaw *a = AddRaw(ChartScene("chart_a", 0, false, 160, 128));
    TbxCalibRaw *b = AddRaw(ChartScene("chart_b", 0, true, 160, 128));
    ASSERT_TRUE(a && b);
    IRCalibUnit *unit = Ir()->AddUnit(a, b);
    {
        // The inner scope destroys this dialog before the records are changed, so the second
        // dialog starts from the new values.
        IRCalibROIDlg dialog(unit);
        // The sliders count in thousandths of the stored patch size: 55 stands for 0.055, the
        // value the untouched record of b still has at the end.
        for (const char *name : {"slidXIR", "slidYIR", "slidXNoIR", "slidYNoIR"})
            EXPECT_EQ(Child<QSlider>(&dialog, name)->value(), 55) << name;
        EXPECT_TRUE(Child<QCheckBox>(&dialog, "checkIR")->isChecked());
        EXPECT_TRUE(Child<QCheckBox>(&dialog, "checkNoIR")->isChecked());
        dialog.reject();
    }
    EXPECT_FALSE(a->GetRoi().set);
    EXPECT_FALSE(b->GetRoi().set);

    a->GetRoi().set = true;
    a->GetRoi().patchSize = {0.0426f, 0.031f};
    a->GetRoi().adjustMode = 1;
    IRCalibROIDlg dialog(unit);
    // 0.0426 is 42.6 thousandths and is rounded to 43, where cutting it off would show 42. The Y
    // value of 0.031 gives 31 directly.
    EXPECT_EQ(Child<QSlider>(&dialog, "slidXIR")->value(), 43);
    EXPECT_EQ(Child<QSlider>(&dialog, "slidYIR")->value(), 31);
    EXPECT_FALSE(Child<QCheckBox>(&dialog, "checkIR")->isChecked());
    // OK marks both records as set, including b, whose sliders were never moved. Each keeps its
    // own mode: a stays at 1, the unticked box, and b at 0, the ticked one.
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(a->GetRoi().set);
    EXPECT_TRUE(b->GetRoi().set);
    EXPECT_EQ(a->GetRoi().adjustMode, 1);
    EXPECT_EQ(b->GetRoi().adjustMode, 0);
    EXPECT_NEAR(b->GetRoi().patchSize.x, 0.055f, 1e-6);
}

TEST_F(RgbIrTest, ARenderedPairGivesTheLeakageMapping)
{
    IRCalibUnit *unit = ChartPair(0);
    ASSERT_TRUE(unit);
    // Through the page, on the pool.
    MakePage();
    // The pair was added straight to the manager. Sending the signal of a finished load makes the
    // page take over the pairs held there.
    Ir()->LoadXmlConfigFinish();
    DialogAnswers answers;
    // Raising the count by hand stands in for another running calibration. The click must then
    // only warn; the count is lowered again before the real run.
    Raws()->IncreaseBusy();
    Child<QPushButton>(page.get(), "btnCalib")->click();
    EXPECT_EQ(answers.Messages(),
              QStringList({"Warning: Another calibration process is currently running. Please wait."}));
    Raws()->DecreaseBusy();
    Child<QPushButton>(page.get(), "btnCalib")->click();
    // The count and the disabled button are checked right after the click, before any event is
    // processed. The result arrives only while WaitUntil runs the event loop.
    EXPECT_EQ(Raws()->GetBusyCount(), 1);
    EXPECT_FALSE(Child<QPushButton>(page.get(), "btnImport")->isEnabled());
    // The busy warning is message one, so the second message ends the wait. It comes when the
    // calibration ends, with success or with an error, and the next line tells which.
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() == 2; }, 30000));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: The IR is calibrated successfully."));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
    EXPECT_TRUE(Child<QPushButton>(page.get(), "btnApply")->isEnabled());
    EXPECT_TRUE(Child<QTextEdit>(page.get(), "textEdit")->toPlainText().startsWith(QStringLiteral("IR Matrix Result:")));
    const Eigen::Matrix4d known = KnownMatrix();
    ASSERT_TRUE(unit->GetResult().calibrated);
    // The result keeps three rows of four, so the fourth row of the known mapping, the infrared
    // output, has no stored counterpart. Entries are thousandths, so a known 0.5 is compared as
    // 500 and the tolerance of 20 means 0.02.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(unit->GetResult().matrix[r * 4 + c], known(r, c) * 1000.0, 20.0) << r << ", " << c;
    }
}

TEST_F(RgbIrTest, UnplacedPatchesStopTheRunAtTheirPair)
{
    IRCalibUnit *first = ChartPair(0);
    ASSERT_TRUE(first);
    // The second pair has RAWs without a file. It is put after a good pair to show that the run
    // handles pairs in order and that a failure leaves the earlier result in place.
    Ir()->AddUnit(NamedRaw(QStringLiteral("A")), NamedRaw(QStringLiteral("B")));
    ASSERT_EQ(Ir()->GetUnits().size(), 2);
    // The RAWs without samples are refused before the library reads them.
    EXPECT_FALSE(Ir()->CalibrateTask());
    EXPECT_TRUE(first->GetResult().calibrated);
    EXPECT_FALSE(Ir()->GetUnits().at(1)->GetResult().calibrated);

    // Fresh records: the library refuses the rectangles.
    Ir()->RemoveUnitAt(1);
    // These RAWs have samples, so they pass the check that stopped the named ones. With their
    // records emptied, the refusal comes from the missing rectangles.
    for (TbxCalibRaw *raw : {first->GetWithIrRaw(), first->GetWithoutIrRaw()})
        raw->GetRoi() = CALIB_ROI_S();
    EXPECT_FALSE(Ir()->CalibrateTask());
    EXPECT_EQ(Ir()->GetLastError(), QStringLiteral("Not set ROI."));
}

TEST_F(RgbIrTest, CoefficientsAreStoredInRoundedThousandths)
{
    struct Case {
        double coefficient;
        qint32 stored;
    };
    // The expected values agree with multiplying by 1000, adding 0.5 and cutting towards zero.
    // -0.25 gives -250, then -249.5, stored as -249; -0.0006 gives -0.6, then -0.1, stored as 0;
    // 1.2345 gives 1235. Negative values therefore differ from rounding to nearest.
    for (const Case c : {Case{-0.0006, 0}, Case{-0.25, -249}, Case{0.0005, 1}, Case{0.0004, 0}, Case{-0.0016, -1},
                         Case{1.2345, 1235}}) {
        EXPECT_EQ(IRCalibManager::Thousandths(c.coefficient), c.stored) << c.coefficient;
    }
}

TEST_F(RgbIrTest, AFittedMatrixPastTheStoredRangeKeepsTheOldOne)
{
    double fitted[20] = {};
    // Each entry in thousandths equals its own index, so a stored value tells which entry of the
    // fit it came from. The fit has rows of five, and the first four of each of the first three
    // rows are kept: stored 11 is row 2, column 3, entry 2 * 5 + 3 = 13.
    for (int i = 0; i < 20; ++i)
        fitted[i] = 0.001 * i;
    qint32 matrix[IRCalibUnit::MatrixSize];
    ASSERT_TRUE(IRCalibManager::KeptThousandths(fitted, matrix));
    EXPECT_EQ(matrix[0], 0);
    EXPECT_EQ(matrix[4], 5) << "row 1, column 0 is entry 5 of the fit";
    EXPECT_EQ(matrix[11], 13);
    // Column 4 (the constant) is not kept, so its size does not matter.
    fitted[4] = 1e300;
    EXPECT_TRUE(IRCalibManager::KeptThousandths(fitted, matrix));
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // 2.2e6 becomes 2.2e9 thousandths, above the 32-bit limit of 2147483647, and the negative
    // value passes the lower limit likewise. NaN needs a case of its own because its comparisons
    // with a limit are false.
    for (double wrong : {2.2e6, -2.2e6, kNaN, kInf}) {
        double copy[20];
        std::copy(fitted, fitted + 20, copy);
        // Entry 12 is row 2, column 2, which is kept as stored entry 10. The ten entries before it
        // are valid, so a function that stored while checking would already have changed them.
        copy[12] = wrong;
        qint32 kept[IRCalibUnit::MatrixSize];
        // The sevens stand for the old matrix. Counting all twelve afterwards shows that a refusal
        // writes nothing at all, not even the valid part.
        std::fill(kept, kept + IRCalibUnit::MatrixSize, 7);
        EXPECT_FALSE(IRCalibManager::KeptThousandths(copy, kept)) << wrong;
        EXPECT_EQ(std::count(kept, kept + IRCalibUnit::MatrixSize, 7), IRCalibUnit::MatrixSize) << wrong;
    }
}

TEST_F(RgbIrTest, MatrixTextHoldsTheCalibratedPairs)
{
    IRCalibUnit *one = Ir()->AddUnit(NamedRaw(QStringLiteral("one")), NamedRaw(QStringLiteral("one_cut")));
    IRCalibUnit *two = Ir()->AddUnit(NamedRaw(QStringLiteral("two")), NamedRaw(QStringLiteral("two_cut")));
    IRCalibUnit *three = Ir()->AddUnit(NamedRaw(QStringLiteral("three")), NamedRaw(QStringLiteral("three_cut")));
    // In a matrix of three rows of four, i % 5 == 0 holds for entries 0, 5 and 10, the diagonal.
    // The other entries carry their negative index, so a wrong order of rows or columns shows in
    // the text.
    for (int i = 0; i < 12; ++i) {
        one->GetResult().matrix[i] = i % 5 == 0 ? 1000 : -i;
        three->GetResult().matrix[i] = 100 * i - 550;
    }
    one->GetResult().calibrated = true;
    three->GetResult().calibrated = true;
    // The second pair stays uncalibrated on purpose: the file has to skip it without leaving a
    // heading, and the page has to show it as empty.
    Q_UNUSED(two);
    const QString path = work.Path() + QStringLiteral("/IR_Matrix.txt");
    ASSERT_TRUE(Ir()->ExportMatrixText(path));
    // Each calibrated pair gives five lines: the name of its RAW with infrared, a heading and
    // three rows with cells ten characters wide. Lines end in CR LF, so the two pairs make the ten
    // line ends counted below.
    const QByteArray expected = "Raw file : one\r\n"
                                "IR Matrix Result:\r\n"
                                "      1000        -1        -2        -3\r\n"
                                "        -4      1000        -6        -7\r\n"
                                "        -8        -9      1000       -11\r\n"
                                "Raw file : three\r\n"
                                "IR Matrix Result:\r\n"
                                "      -550      -450      -350      -250\r\n"
                                "      -150       -50        50       150\r\n"
                                "       250       350       450       550\r\n";
    EXPECT_EQ(FileBytes(path), expected);
    EXPECT_EQ(FileBytes(path).count("\r\n"), 10);
    // The folder does not exist and the export does not create it, so the call reports failure.
    EXPECT_FALSE(Ir()->ExportMatrixText(work.Path() + QStringLiteral("/missing/IR.txt")));

    // The page shows the selected pair's result.
    MakePage();
    Ir()->LoadXmlConfigFinish();
    ASSERT_EQ(table->rowCount(), 3);
    DialogAnswers answers;
    ClickCell(0, 1);
    // The page uses its own layout, with cells eight characters wide, plain line feeds and an
    // empty line after the heading, so the text of the file cannot be compared with it directly.
    EXPECT_EQ(Child<QTextEdit>(page.get(), "textEdit")->toPlainText(),
              QStringLiteral("IR Matrix Result:\n\n    1000      -1      -2      -3\n      -4    1000      -6      -7\n"
                             "      -8      -9    1000     -11\n"));
    EXPECT_TRUE(Child<QPushButton>(page.get(), "btnApply")->isEnabled());
    table->setCurrentCell(1, 1);
    ClickCell(1, 1);
    EXPECT_TRUE(Child<QTextEdit>(page.get(), "textEdit")->toPlainText().isEmpty());
    EXPECT_FALSE(Child<QPushButton>(page.get(), "btnApply")->isEnabled());
    // Apply depends on the selected pair, which has no result here. Export covers the whole list
    // and stays enabled, because pairs one and three are calibrated.
    EXPECT_TRUE(Child<QPushButton>(page.get(), "btnExport")->isEnabled());
}

TEST_F(RgbIrTest, ProjectKeepsThePairsUntilAMissingRaw)
{
    TbxCalibRaw *a = NamedRaw(QStringLiteral("A"));
    TbxCalibRaw *b = NamedRaw(QStringLiteral("B"));
    TbxCalibRaw *c = NamedRaw(QStringLiteral("C"));
    TbxCalibRaw *d = NamedRaw(QStringLiteral("D"));
    Ir()->AddUnit(a, b);
    Ir()->AddUnit(c, d);
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement *element = document.NewElement("RGBIR");
    document.InsertEndChild(element);
    Ir()->SaveToXml(element);
    const tinyxml2::XMLElement *unit = element->FirstChildElement("CalibUnit");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->IntAttribute("WithIrRawid"), a->GetRawID());
    EXPECT_EQ(unit->IntAttribute("WithoutIrRawid"), b->GetRawID());

    // A negative identifier is skipped, one without a RAW ends the reading.
    element->DeleteChildren();
    const auto add = [&](int with, int without) {
        tinyxml2::XMLElement *child = document.NewElement("CalibUnit");
        child->SetAttribute("WithIrRawid", with);
        child->SetAttribute("WithoutIrRawid", without);
        element->InsertEndChild(child);
    };
    // Read in order: the entry with -1 is passed over, C with A is loaded, and 999 matches no RAW
    // and ends the reading. B with D is valid but comes after that point, so it is not loaded.
    add(-1, b->GetRawID());
    add(c->GetRawID(), a->GetRawID());
    add(999, d->GetRawID());
    add(b->GetRawID(), d->GetRawID());
    QSignalSpy loaded(Ir(), &IRCalibManager::LoadXmlConfigFinish);
    ASSERT_TRUE(Ir()->LoadFromXml(element));
    EXPECT_EQ(loaded.count(), 1);
    // One pair is left, although two were held before: a successful load replaces the list instead
    // of adding to it.
    ASSERT_EQ(Ir()->GetUnits().size(), 1);
    EXPECT_EQ(Ir()->GetUnits().at(0)->GetWithIrRaw(), c);
    EXPECT_FALSE(Ir()->GetUnits().at(0)->GetResult().calibrated);
    EXPECT_FALSE(Ir()->LoadFromXml(nullptr));

    // An identifier that is no number fails the load naming it.
    element->FirstChildElement()->SetAttribute("WithoutIrRawid", "b");
    // The altered entry is the one with -1, which was skipped in the load before. Its other
    // identifier is still checked, so text that is no number fails the load even there.
    EXPECT_FALSE(Ir()->LoadFromXml(element));
    ASSERT_EQ(Ir()->GetUnits().size(), 1) << "the pairs held stay";
    EXPECT_EQ(Ir()->GetUnits().at(0)->GetWithIrRaw(), c);
    EXPECT_TRUE(Ir()->GetLoadError().startsWith(QStringLiteral("CalibUnit/WithoutIrRawid: \"b\" is not a whole number")))
        << Ir()->GetLoadError().toStdString();
}

// The conversion dialog over a rendered RGB-IR frame named scene1.
class RgbIrConvertTest : public RgbIrTest
{
protected:
    TbxCalibRaw *Scene(int pattern, int bits)
    {
        // The name given here decides the output name the tests look for, scene1_IRRemoved.raw.
        synthcap::SceneSpec scene = ChartScene("scene1", pattern, false, 160, 128);
        synthcap::ChangeBits(scene, bits);
        return AddRaw(scene);
    }

    // What the conversion library gives for the RAW's samples with the dialog's settings.
    QByteArray LibraryOutput(const TbxCalibRaw &raw, quint8 libraryPattern, int bits, const IRCalibConvertDlg &dialog)
    {
        rgbir4x4_cvt_cfg cfg;
        // Fields that are not set below have to be zero, since the structure is a local one and
        // would otherwise hold whatever was on the stack.
        std::memset(&cfg, 0, sizeof cfg);
        cfg.width = raw.GetRawOptions().width;
        cfg.height = raw.GetRawOptions().height;
        cfg.in_pattern = libraryPattern;
        cfg.in_bits = cfg.out_bits = uint32_t(bits);
        cfg.stride = cfg.width;
        cfg.in_blc_enable = 1;
        cfg.out_blc_enable = 1;
        for (int i = 0; i < 4; ++i)
            cfg.channel_black_level[i] = uint16_t(Raws()->GetBlackLevel(i));
        // The dialog limits its matrix cells to -32768 to 32767, so the narrowing to 16 bits loses
        // nothing.
        for (int i = 0; i < 12; ++i)
            cfg.conv_matrix[i] = int16_t(dialog.GetMatrix()[i]);
        for (int i = 0; i < 2; ++i) {
            cfg.exp_ctrl[i] = uint16_t(dialog.GetExpCtrl(i));
            cfg.gain[i] = uint16_t(dialog.GetGain(i));
        }
        const size_t n = size_t(cfg.width) * cfg.height;
        std::vector<uint16_t> in(n), out(n), ir(2 * n);
        // Copies two bytes per sample for the size in the RAW options, so the RAW's buffer has to
        // hold at least that many samples.
        std::memcpy(in.data(), raw.GetRawBuffer().GetData(), n * 2);
        // The library gets the samples on a 12-bit scale. A 10-bit 1023 is shifted up to 4092; a
        // 16-bit 65535 is shifted down to 4095 and loses its four lowest bits.
        for (uint16_t &v : in)
            v = uint16_t(bits <= 12 ? v << (12 - bits) : v >> (bits - 12));
        // A failure gives an empty array, which cannot equal the converted file, so the comparison
        // fails instead of passing by chance.
        if (isp_rgbir4x4_func(in.data(), out.data(), ir.data(), &cfg) != 0)
            return QByteArray();
        QByteArray bytes;
        for (uint16_t v : out) {
            // Undoes the scaling: 4092 becomes 1023 again for 10 bits, while 4095 becomes 65520
            // for 16 bits. The bytes are then appended low byte first, so the expected data does
            // not depend on the machine's byte order.
            const uint16_t back = uint16_t(bits <= 12 ? v >> (12 - bits) : v << (bits - 12));
            bytes.append(char(back & 0xFF));
            bytes.append(char(back >> 8));
        }
        return bytes;
    }

    // Has to run after the RAWs are in the list, since the tests expect the selector to offer them
    // at once. A failed assertion here ends only this helper, not the test that called it.
    void Open()
    {
        MakePage();
        Child<QPushButton>(page.get(), "btnConvert")->click();
        dialog = page->GetConvertDialog();
        ASSERT_TRUE(dialog);
    }

    void Convert() { Child<QPushButton>(dialog, "btnConvert")->click(); }

    IRCalibConvertDlg *dialog = nullptr;
};

TEST_F(RgbIrConvertTest, CellsKeepTheirRanges)
{
    NamedRaw(QStringLiteral("A"));
    Open();
    auto *matrix = Child<QTableWidget>(dialog, "tableConvert");
    auto *exposure = Child<QTableWidget>(dialog, "tableExpCtrl");
    auto *gain = Child<QTableWidget>(dialog, "tableGain");
    EXPECT_EQ(matrix->item(0, 3)->text(), QStringLiteral("-1000"));
    // A number outside the range is pulled to the nearest limit without a message, and both the
    // cell and the stored value change. Row 1, column 2 is entry 1 * 4 + 2 = 6, and row 2, column
    // 0 is entry 8.
    matrix->item(1, 2)->setText(QStringLiteral("40000"));
    EXPECT_EQ(matrix->item(1, 2)->text(), QStringLiteral("32767"));
    EXPECT_EQ(dialog->GetMatrix()[6], 32767);
    matrix->item(2, 0)->setText(QStringLiteral("-40000"));
    EXPECT_EQ(dialog->GetMatrix()[8], -32768);
    exposure->item(0, 0)->setText(QStringLiteral("3000"));
    EXPECT_EQ(exposure->item(0, 0)->text(), QStringLiteral("2048"));
    {
        // A cell that is no number is named and shows the value kept.
        DialogAnswers answers;
        gain->item(0, 1)->setText(QStringLiteral("loud"));
        EXPECT_EQ(answers.Messages(), QStringList({"Warning: The gain cell at row 1, column 2: \"loud\" is not a whole "
                                                   "number from -2147483648 to 2147483647."}));
    }
    EXPECT_EQ(gain->item(0, 1)->text(), QStringLiteral("256"));
    exposure->item(0, 1)->setText(QStringLiteral("10"));
    // Cancel takes back the exposure edits, 2048 and 10, and returns to 1500 and 75. The matrix
    // edits are not taken back, which the last check of this block pins down.
    QMetaObject::invokeMethod(dialog, "OnCancel");
    EXPECT_EQ(dialog->GetExpCtrl(0), 1500);
    EXPECT_EQ(dialog->GetExpCtrl(1), 75);
    EXPECT_EQ(dialog->GetGain(1), 256);
    EXPECT_EQ(dialog->GetMatrix()[6], 32767) << "the matrix stays";

    DialogAnswers answers;
    QMetaObject::invokeMethod(dialog, "OnClickedButtonCvtMatrixImport");
    EXPECT_EQ(answers.Messages(), QStringList({"Notice: RGBIR pair-raw list is emputy"}));
    // The matrix import goes through three states: no pair, a pair without a result, and a
    // calibrated pair. Only the last one changes the cells, which is checked with the recognisable
    // value 777.
    Ir()->AddUnit(Raws()->m_raws.at(0), NamedRaw(QStringLiteral("B")));
    QMetaObject::invokeMethod(dialog, "OnClickedButtonCvtMatrixImport");
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Notice: In Current select RGBIR pair-raw was not be Calibration"));
    Ir()->GetUnits().at(0)->GetResult().matrix[0] = 777;
    Ir()->GetUnits().at(0)->GetResult().calibrated = true;
    QMetaObject::invokeMethod(dialog, "OnClickedButtonCvtMatrixImport");
    EXPECT_EQ(matrix->item(0, 0)->text(), QStringLiteral("777"));
}

TEST_F(RgbIrConvertTest, ConvertedFilesEqualTheLibrarysOutput)
{
    struct Case {
        int pattern;
        int bits;
        quint8 libraryPattern;
    };
    // Patterns 6 and 7 change places between the RAW options and the library, while 0 and 3 stay
    // the same. The depths 12, 10 and 16 cover samples that are not shifted, shifted up and
    // shifted down.
    for (const Case c : {Case{0, 12, 0}, Case{6, 12, 7}, Case{7, 10, 6}, Case{3, 16, 3}}) {
        SCOPED_TRACE(c.pattern);
        TbxCalibRaw *raw = Scene(c.pattern, c.bits);
        ASSERT_TRUE(raw);
        // The four levels differ, 200 to 203, so exchanged channels would change the output.
        for (int i = 0; i < 4; ++i)
            Raws()->SetBlackLevel(i, 200 + i);
        Open();
        DialogAnswers answers;
        // Before a folder is chosen there is no output file.
        Convert();
        EXPECT_EQ(answers.Messages(), QStringList({"Error: Failed to Convert the IR RawFile!"}));
        // Queues the folder as the answer to the next file dialog, which the browse slot opens.
        answers.File(work.Path());
        QMetaObject::invokeMethod(dialog, "OnClickedButtonBrowse");
        EXPECT_EQ(dialog->GetOutputPath(), work.Path() + QStringLiteral("/scene1_IRRemoved.raw"));
        Convert();
        EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Success"));
        const QByteArray written = FileBytes(dialog->GetOutputPath());
        EXPECT_EQ(written.size(), 160 * 128 * 2);
        EXPECT_EQ(written, LibraryOutput(*raw, c.libraryPattern, c.bits, *dialog));
        // Each case writes the same file name. Without the removal, a conversion that wrote
        // nothing could be compared with the file of the case before.
        QFile::remove(dialog->GetOutputPath());
        // The page and its dialog refer to the RAWs, so they go before the list is emptied. The
        // dialog pointer is stale from here until the next Open.
        page.reset();
        Raws()->Reset();
    }
}

TEST_F(RgbIrConvertTest, TheSelectorFollowsTheRawList)
{
    TbxCalibRaw *first = Scene(0, 12);
    ASSERT_TRUE(first);
    // Both scenes are created under the name scene1, so they are renamed to tell the selector's
    // entries apart.
    first->SetName(QStringLiteral("first"));
    TbxCalibRaw *second = Scene(0, 12);
    ASSERT_TRUE(second);
    second->SetName(QStringLiteral("second"));
    Open();
    auto *selector = Child<QComboBox>(dialog, "cbRawSel");
    ASSERT_EQ(selector->count(), 2);
    selector->setCurrentIndex(1);
    EXPECT_EQ(dialog->GetSelectedRawName(), QStringLiteral("second"));
    // Renamed in the list: the selector shows it after a refresh, on the same RAW.
    second->SetName(QStringLiteral("renamed"));
    dialog->RefreshRawSel();
    EXPECT_EQ(selector->currentText(), QStringLiteral("renamed"));
    // The shown RAW leaves the list: the selector falls back to the first.
    Raws()->m_raws.removeOne(second);
    // Taking the pointer out of the list does not free the RAW, so the test deletes it. The
    // refresh runs afterwards and must not touch the RAW it showed before.
    delete second;
    dialog->RefreshRawSel();
    ASSERT_EQ(selector->count(), 1);
    EXPECT_EQ(selector->currentText(), QStringLiteral("first"));

    // A RAW of another size than the RAW options is refused.
    Raws()->m_rawOptions.width = 320;
    DialogAnswers answers;
    answers.File(work.Path());
    QMetaObject::invokeMethod(dialog, "OnClickedButtonBrowse");
    Convert();
    EXPECT_EQ(answers.Messages(), QStringList({"Error: Failed to Convert the IR RawFile!"}));
    // The refusal comes before any output is created: the options say 320 wide and the RAW is 160,
    // and no file may be left behind.
    EXPECT_FALSE(QFile::exists(dialog->GetOutputPath()));
}

// The RGB-IR group on the page "RGBIR" for the platform's names.
bool LoadRgbIrTable(const QString &folder, const QString &codeName, const QString &platform)
{
    FixtureTable table(codeName, platform);
    // The members take 4, 4 and 12 * 2 bytes, the 32 bytes of kGroupBytes. A change to the fields
    // here has to be matched there and in the bytes the board tests expect.
    table.Struct(QStringLiteral("ISP_RGBIR_ATTR_S"), QStringLiteral("0x%1").arg(kAddress, 0, 16),
                 {{QStringLiteral("enInPattern"), QStringLiteral("OSAL_U32")},
                  {QStringLiteral("enIRCvtMatMode"), QStringLiteral("OSAL_U32")},
                  {QStringLiteral("as16CvtMatrix"), QStringLiteral("OSAL_S16"), {12}}});
    table.Page({QStringLiteral("RGBIR"), QString(), {QStringLiteral("ISP_RGBIR_ATTR_S")}, {}});
    return sensorkit::LoadTable(table, folder, QStringLiteral("rgbir_table.xml"));
}

// Adds an emulated board and a debug table to the base fixture. A test calls Prepare first,
// enables the page's controls, opens the link if it needs one, and then clicks Apply.
class RgbIrBoardTest : public RgbIrTest
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        RgbIrTest::SetUp();
        CommProxy::getInstance()->Reset();
    }

    void TearDown() override
    {
        // The link closes first, so no reply arrives while the page is being destroyed. The debug
        // table is emptied last, after the page that uses it has gone.
        link.Close();
        RgbIrTest::TearDown();
        TbxDebugManager::getInstance()->Reset();
    }

    // A page with one calibrated pair, the RAW options' IR pattern 5.
    void Prepare(const QString &codeName = QStringLiteral("KV530"), const QString &platform = QString())
    {
        ASSERT_TRUE(LoadRgbIrTable(work.Path(), codeName, platform));
        MakePage();
        IRCalibUnit *unit = Ir()->AddUnit(NamedRaw(QStringLiteral("A")), NamedRaw(QStringLiteral("B")));
        // The values run from -600 to 500, so negative numbers, zero and positive numbers all go
        // through the 16-bit conversion.
        for (int i = 0; i < 12; ++i)
            unit->GetResult().matrix[i] = 100 * i - 600;
        unit->GetResult().calibrated = true;
        Ir()->LoadXmlConfigFinish();
        Raws()->m_rawOptions.irPattern = 5;
        // Fills the group with a byte that the written data does not contain, so a skipped field
        // and a group that was never written both show.
        board.SetRegister(1, kAddress, QByteArray(kGroupBytes, char(0x11)));
    }

    void Apply() { Child<QPushButton>(page.get(), "btnApply")->click(); }

    bool Idle()
    {
        Communicator *comm = Communicator::GetInstance();
        return WaitUntil([comm]() { return comm->IsReadFinished(); });
    }

    QByteArray Memory(int offset, int length) const { return board.Register(1, kAddress).mid(offset, length); }

    EmulatorLink link;
    // This refers into link, so link has to stay declared before it.
    BoardEmulator &board = link.board;
};

TEST_F(RgbIrBoardTest, TheMatrixReachesTheBoard)
{
    Prepare();
    // A click on a disabled button does nothing in Qt, so the controls have to be enabled before
    // Apply.
    page->EnableControls(true);
    ASSERT_TRUE(link.OpenNetwork());
    DialogAnswers answers;
    Apply();
    EXPECT_EQ(Raws()->GetBusyCount(), 1);
    ASSERT_TRUE(WaitUntil([&]() { return !answers.Messages().isEmpty(); }));
    EXPECT_EQ(answers.Messages(), QStringList({"Information: Successfully applied IR matrix to the board."}));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
    // One 10 and one 11 in this order: the group is read before it is written. The fault test
    // makes command 11 fail and gets the error of the apply step.
    EXPECT_EQ(link.Commands(), (QList<quint32>{10, 11}));
    QByteArray expected;
    // The pattern word carries the 5 from the RAW options unchanged and the mode word is 2. Both
    // are sent low byte first, so 5 becomes 05 00 00 00.
    for (quint32 word : {5u, 2u}) {
        for (int b = 0; b < 4; ++b)
            expected.append(char((word >> (8 * b)) & 0xFF));
    }
    // The cells follow as signed 16-bit values, low byte first: -600 is 0xFDA8 and arrives as A8
    // FD.
    for (int i = 0; i < 12; ++i) {
        const qint16 v = qint16(100 * i - 600);
        expected.append(char(v & 0xFF));
        expected.append(char((v >> 8) & 0xFF));
    }
    EXPECT_EQ(Memory(0, kGroupBytes), expected);
}

TEST_F(RgbIrBoardTest, BoardFaultsEndInAnError)
{
    Prepare();
    page->EnableControls(true);
    DialogAnswers answers;
    Apply();
    EXPECT_EQ(answers.Messages(), QStringList({"Error: Communication is not ready."}));

    ASSERT_TRUE(link.OpenNetwork());
    ExpectReadFaultsWriteNothing(link,
                                 ReadFaults("Error: Failed to read ISP_RGBIR_ATTR_S from the board.",
                                            "Error: Wait answer from board timeout."),
                                 [&]() {
                                     // Messages add up over the whole test, so only those that
                                     // came after this click are handed back. They are taken
                                     // without waiting, since a failed read is reported before the
                                     // click returns.
                                     const int shown = answers.Messages().size();
                                     Apply();
                                     EXPECT_EQ(Raws()->GetBusyCount(), 0);
                                     return answers.Messages().mid(shown).join('\n');
                                 });
    // Since a failed read must stop the apply before the write, the whole group still holds its
    // fill byte.
    EXPECT_EQ(Memory(0, kGroupBytes), QByteArray(kGroupBytes, char(0x11)));

    board.ClearPackets();
    // Here the read succeeds and only the write is refused. That answer comes later through the
    // event loop, so this case has to wait, unlike the read faults.
    board.SetScript(11, EmulatorReply::Status(0xE7));
    const int shown = answers.Messages().size();
    Apply();
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() > shown; }));
    EXPECT_EQ(answers.Messages().mid(shown), QStringList({"Error: Failed to apply IR matrix to the board!"}));
    EXPECT_EQ(Raws()->GetBusyCount(), 0);

    // No matrix.
    EXPECT_FALSE(Ir()->ApplyToBoard(nullptr, nullptr));
    EXPECT_EQ(Ir()->GetLastError(), QStringLiteral("Calibration is not ready."));
}

TEST_F(RgbIrBoardTest, AnotherPlatformFindsNoGroup)
{
    Prepare(QStringLiteral("CHIP4"), QStringLiteral("UD"));
    page->EnableControls(true);
    ASSERT_TRUE(link.OpenNetwork());
    DialogAnswers answers;
    // The table describes the same struct, but for another code name and platform, so the lookup
    // fails. The error comes before anything is sent: the open link sees no command and the busy
    // count is back at zero.
    Apply();
    EXPECT_EQ(answers.Messages(), QStringList({"Error: Can not find ISP_RGBIR_ATTR_S."}));
    EXPECT_TRUE(link.Commands().isEmpty());
    EXPECT_EQ(Raws()->GetBusyCount(), 0);
}

} // namespace
