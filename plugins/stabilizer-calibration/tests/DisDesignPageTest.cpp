/*
 * Operates the design calibration dialog through its widgets, from loading a folder to writing the
 * result to the emulated board. Answers for the file dialogs and message boxes are queued in a
 * DialogScript before the click that opens them, and the script also counts boxes nobody expected.
 * The dialog works on the DesignCalibManager singleton, so tests read results there and compare
 * them with the edits, the exported file or the registers. Calibration and board writes run on
 * after the click returns, so the tests wait before they look at the outcome.
 */
#include "DisPageKit.h"
#include "DisTestTables.h"
#include "DisTestViews.h"
#include "DialogScript.h"

#include "common/DisImagePath.h"
#include "design/DesignCalibManager.h"
#include "design/DesignCalibrationDlg.h"

#include "comm/CommRequest.h"

#include <QComboBox>
#include <QFile>

#include <memory>

using namespace camgeomtest;

namespace {

// The link, the register table folder and the work folder come from the base fixture.
class DesignPage : public DisPageTest
{
protected:
    // The page belongs to this class, so the base can destroy it just through this hook.
    void ReleasePage() override { page.reset(); }

    // On a repeated call the new dialog is built before the old one is destroyed. The manager's
    // data is not part of the page and is shared by both.
    void NewPage() { page = std::make_unique<DesignCalibrationDlg>(nullptr); }

    // Four rendered views, one more as "b.JPG" and a stray "x.jpg.bak", loaded and calibrated
    // through the page.
    void LoadAndCalibrate()
    {
        ASSERT_NO_FATAL_FAILURE(RenderViews(photos.path(), DisTestCamera(), 4, 3));
        const BoardViews views(DisTestCamera());
        // The upper-case suffix has to be accepted as a picture, while a name that merely contains
        // ".jpg" has to be passed over.
        ASSERT_TRUE(WriteJpeg(QFile::encodeName(photos.filePath("b.JPG")).toStdString(),
                              views.Render({views.Covering(5).back()}, 99)));
        QFile stray(photos.filePath("x.jpg.bak"));
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
        stray.write("not an image");
        stray.close();

        DialogScript script;
        // Queued before the click, because the file dialog opens and waits for its answer while
        // the click is still being handled.
        script.File(photos.path());
        Click(page.get(), "btnLoadImage");
        EXPECT_EQ(TextOf(page.get(), "editImagePath"), photos.path());
        // Index 1 fits a single distortion coefficient, which is why the second and third are
        // later expected as 0.00000.
        Find<QComboBox>(page.get(), "cbDistCoeffType")->setCurrentIndex(1);
        Click(page.get(), "btnCalibrate");
        // Checked right after the click, while the calibration is still running. What would change
        // its input or use its result is locked; stepping through the pictures stays possible.
        for (const char *name : {"btnCalibrate", "btnLoadImage", "editCbDimWidth", "cbDistCoeffType", "btnMove",
                                 "btnConvertCalibrationData", "btnExportCalibrationData", "btnApplyToBoard"})
            EXPECT_FALSE(IsEnabled(page.get(), name)) << name;
        EXPECT_TRUE(IsEnabled(page.get(), "btnUp"));
        ASSERT_TRUE(WaitIdle(120000));
        EXPECT_EQ(script.Unexpected(), 0);
    }

    QTemporaryDir photos;
    std::unique_ptr<DesignCalibrationDlg> page;
};

TEST_F(DesignPage, LoadAndCalibrateShowTheLibrarysResult)
{
    // The table comes before the page, because the page sets up its fields from the chip while it
    // is built.
    ASSERT_TRUE(LoadTable(tables, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S")));
    NewPage();
    ASSERT_NO_FATAL_FAILURE(LoadAndCalibrate());
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    // The page lists what the library calibrates: b.JPG is in, x.jpg.bak is not.
    const QStringList images = manager->GetImageList();
    // Four rendered views and b.JPG.
    EXPECT_EQ(images.size(), 5);
    EXPECT_TRUE(images.contains(photos.filePath("b.JPG")));
    EXPECT_FALSE(images.contains(photos.filePath("x.jpg.bak")));

    const camera_calib_intrinsic_param *result = manager->GetIntrinsicParam();
    const camera_calib_measurement *measurement = manager->GetMeasurement();
    // The result has to lie within 1% of the camera the views were rendered with, so the texts
    // below are not merely compared with themselves.
    EXPECT_NEAR(result->focal_lengths[0], DisTestCamera().Fx(), 0.01 * DisTestCamera().Fx());
    // Expected texts use the page's precision: two decimals for focal lengths and principal point,
    // five for coefficients and errors. The point count is 5 pictures with 9 x 6 points, 270 in
    // total.
    const struct {
        const char *edit;
        QString text;
    } shown[] = {
        {"editFocalLengthX", QString::number(result->focal_lengths[0], 'f', 2)},
        {"editFocalLengthY", QString::number(result->focal_lengths[1], 'f', 2)},
        {"editPrincipalPointX", QString::number(result->dPrincipalPoint[0], 'f', 2)},
        {"editPrincipalPointY", QString::number(result->dPrincipalPoint[1], 'f', 2)},
        {"editDistCoeff0", QString::number(result->dist_coeffs[0], 'f', 5)},
        {"editDistCoeff1", QStringLiteral("0.00000")},
        {"editDistCoeff2", QStringLiteral("0.00000")},
        {"editImageWidth", QStringLiteral("1280")},
        {"editImageHeight", QStringLiteral("720")},
        {"editMaxReprojError", QString::number(measurement->max_reproj_error, 'f', 5)},
        {"editAvrReprojError", QString::number(measurement->avr_reproj_error, 'f', 5)},
        {"editTotalMatchedPoints", QString::number(5 * 9 * 6)},
    };
    for (const auto &field : shown)
        EXPECT_EQ(TextOf(page.get(), field.edit), field.text) << field.edit;
    EXPECT_TRUE(IsEnabled(page.get(), "btnMove"));
    EXPECT_TRUE(IsEnabled(page.get(), "btnConvertCalibrationData"));
    // Export and apply need a converted attribute, which a calibration alone does not give.
    EXPECT_FALSE(IsEnabled(page.get(), "btnExportCalibrationData"));
    EXPECT_FALSE(IsEnabled(page.get(), "btnApplyToBoard"));
    EXPECT_TRUE(IsEnabled(page.get(), "btnCalibrate"));

    // Stepping through the list.
    DialogScript steps;
    // The list starts at its first picture, so Up gives a box and leaves the index at 0; Down then
    // moves it to 1.
    steps.Box("This is the first picture.", QMessageBox::Ok);
    Click(page.get(), "btnUp");
    Click(page.get(), "btnDown");
    EXPECT_EQ(manager->GetCurrentIndex(), 1);
    EXPECT_TRUE(steps.Done());
}

TEST_F(DesignPage, ConvertTakesTheChipTypeOfTheTable)
{
    ASSERT_TRUE(LoadTable(tables, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S", "CHIP2")));
    NewPage();
    ASSERT_NO_FATAL_FAILURE(LoadAndCalibrate());
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    // Apply needs UI feature 20; a button once enabled stays so.
    const struct {
        const char *codeName;
        int chipType;
        bool apply;
    } chips[] = {{"CHIP2", 0, false}, {"KV510", 1, true}, {"KV530", 2, true}};
    // The order of the chips matters: CHIP2 has to come first, since after KV510 the apply button
    // would already be on and its "false" could not be seen.
    for (const auto &chip : chips) {
        // The table changes under the open page, so the conversion must read the chip at the click
        // and not when the page was built.
        ASSERT_TRUE(LoadTable(tables, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S", chip.codeName)));
        DialogScript script;
        Click(page.get(), "btnConvertCalibrationData");
        EXPECT_EQ(manager->GetChipType(), chip.chipType) << chip.codeName;
        EXPECT_TRUE(IsEnabled(page.get(), "btnExportCalibrationData")) << chip.codeName;
        EXPECT_EQ(IsEnabled(page.get(), "btnApplyToBoard"), chip.apply) << chip.codeName;
        EXPECT_EQ(script.Unexpected(), 0) << chip.codeName;
    }
    // A chip the conversion does not know: no call, no box.
    ASSERT_TRUE(LoadTable(tables, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S", "CHIP7")));
    // A copy, not a pointer, since a pointer would follow a change and the comparison would prove
    // nothing.
    const camera_calib_dis_param before = *manager->GetDisParam();
    DialogScript script;
    Click(page.get(), "btnConvertCalibrationData");
    // Still the 2 of KV530, the last chip that was converted.
    EXPECT_EQ(manager->GetChipType(), 2);
    EXPECT_EQ(manager->GetDisParam()->focal_len_x, before.focal_len_x);
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(DesignPage, ExportAndApplyReachTheFileAndTheBoard)
{
    // The whole path runs once for each of the two register layouts, with a page, a calibration
    // and a connection of its own.
    for (const char *platform : {"", "V8"}) {
        const bool v8 = QLatin1String(platform) == QLatin1String("V8");
        ASSERT_TRUE(LoadTable(tables, v8 ? AttributeTable("V8", "VI LDC", "vi_ldc_v2")
                                         : AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S")));
        NewPage();
        ASSERT_NO_FATAL_FAILURE(LoadAndCalibrate());
        DialogScript script;
        const QString text = work.FilePath(QStringLiteral("design.txt"));
        // Two answers in the order they are asked for: the file name, then the box that reports
        // the export.
        script.File(text).Box("Successfully exported Design Calibration data file.", QMessageBox::Ok);
        Click(page.get(), "btnConvertCalibrationData");
        Click(page.get(), "btnExportCalibrationData");
        QFile exported(text);
        ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
        EXPECT_EQ(exported.readAll().count('\n'), 46);

        // Opened after the export, which therefore has to work without a board.
        ASSERT_TRUE(link.OpenNetwork());
        script.Box("Successfully applied to the board.", QMessageBox::Ok);
        Click(page.get(), "btnApplyToBoard");
        // The write is still under way here, so the page is locked. The success box appears when
        // the write is done, and waiting for it makes the next check valid.
        EXPECT_FALSE(IsEnabled(page.get(), "btnCalibrate"));
        ASSERT_TRUE(WaitUntil([&] { return script.Done(); }));
        EXPECT_TRUE(IsEnabled(page.get(), "btnCalibrate"));
        const camera_calib_dis_param *dis = DesignCalibManager::GetInstance()->GetDisParam();
        const QByteArray converted(reinterpret_cast<const char *>(dis), int(sizeof(*dis)));
        // The same bytes in both cases, with the four zeros behind them for V8 and in front of
        // them otherwise.
        const QByteArray expected = v8 ? converted + QByteArray(4, '\0') : QByteArray(4, '\0') + converted;
        EXPECT_TRUE(link.board.Register(1, 0x5000, DesignCalibManager::kBoardBufferSize) == expected) << platform;
        EXPECT_EQ(script.Unexpected(), 0);
        link.Close();
    }
}

TEST_F(DesignPage, ApplyFailuresGiveTheirTexts)
{
    ASSERT_TRUE(LoadTable(tables, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S")));
    NewPage();
    ASSERT_NO_FATAL_FAILURE(LoadAndCalibrate());
    Click(page.get(), "btnConvertCalibrationData");
    DialogScript script;
    // No link has been opened yet. The refusal is immediate, so the box is answered within the
    // click and nothing has to be waited for.
    script.Box("Communication is not ready.", QMessageBox::Ok);
    Click(page.get(), "btnApplyToBoard");
    EXPECT_TRUE(IsEnabled(page.get(), "btnCalibrate"));

    ASSERT_TRUE(link.OpenNetwork());
    // Queued ahead of the click, so that the emulator answers the coming write with it. This
    // failure arrives with the reply, hence the wait below.
    link.board.QueueReply(EmulatorReply::Status(0xE7)); // the board refuses the write
    script.Box("Failed to apply to the board!", QMessageBox::Ok);
    Click(page.get(), "btnApplyToBoard");
    ASSERT_TRUE(WaitUntil([&] { return script.Done(); }));
    EXPECT_TRUE(IsEnabled(page.get(), "btnCalibrate"));

    // A write of the group that is still pending: this one is not queued.
    link.board.SetHoldReplies(true);
    // With the replies held back, this write of the same group stays pending, and the page's own
    // write is turned down within the click. The request must outlive its write, so the test waits
    // for it further down.
    auto other = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, nullptr, true, true);
    ASSERT_TRUE(DesignCalibManager::GetInstance()->ApplyToBoard(other.get()));
    script.Box("Failed to apply to the board!", QMessageBox::Ok);
    Click(page.get(), "btnApplyToBoard");
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(IsEnabled(page.get(), "btnCalibrate"));
    link.board.SetHoldReplies(false);
    link.board.ReleaseHeld();
    TbxRegGroup *group = DesignCalibManager::GetInstance()->FindDesignGroup();
    ASSERT_NE(group, nullptr);
    // The held write is let through to its end before the next step: first the group has to be
    // finished, then the request idle, so that it can be destroyed when the test returns.
    ASSERT_TRUE(WaitUntil([&] { return CommProxy::getInstance()->IsFinish(*group); }));
    ASSERT_TRUE(WaitUntil([&] { return other->GetState() == CommRequest::STATE_IDLE; }));

    // Platform 2 names no group.
    DesignCalibManager::GetInstance()->SetPlatform(2);
    script.Box("can not find dis design group", QMessageBox::Ok);
    Click(page.get(), "btnApplyToBoard");
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(DesignPage, EditsShowTheStoredValues)
{
    ASSERT_TRUE(LoadTable(tables, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S", "KV510")));
    NewPage();
    // Dimensions are limited to 3 to 1024: 2 becomes 3, 2000 becomes 1024 and 8 stays. The 8 comes
    // last because the checks below expect it as the stored value.
    const struct {
        const char *typed, *shown;
    } dims[] = {{"2", "3"}, {"2000", "1024"}, {"8", "8"}};
    for (const auto &dim : dims) {
        EXPECT_EQ(Type(page.get(), "editCbDimWidth", dim.typed), QLatin1String(dim.shown)) << dim.typed;
        EXPECT_EQ(Type(page.get(), "editCbDimHeight", dim.typed), QLatin1String(dim.shown)) << dim.typed;
    }
    EXPECT_EQ(DesignCalibManager::GetInstance()->GetCbDimWidth(), 8u);
    EXPECT_TRUE(IsEnabled(page.get(), "editDistRatio"));
    // The field keeps the typed 1.7 while the manager holds 1.0. The stored value shows up once a
    // bad text is refused, then with four decimals.
    EXPECT_EQ(Type(page.get(), "editDistRatio", QStringLiteral("1.7")), QStringLiteral("1.7"));
    EXPECT_FLOAT_EQ(DesignCalibManager::GetInstance()->GetDistRatio(), 1.0f);
    {
        // A text that is no number keeps the stored value, with the field's name.
        DialogScript script;
        // "-5" is refused as text and not raised to the minimum of 3, so the field goes back to 8.
        script.Box(QStringLiteral("CbDimWidth: \"-5\" is not a whole number from 0 to 4294967295."), QMessageBox::Ok);
        script.Box(QStringLiteral("CbDimHeight: \"abc\" is not a whole number"), QMessageBox::Ok);
        script.Box(QStringLiteral("Dist Ratio: \"0.5x\" is not a finite number."), QMessageBox::Ok);
        EXPECT_EQ(Type(page.get(), "editCbDimWidth", QStringLiteral("-5")), QStringLiteral("8"));
        EXPECT_EQ(Type(page.get(), "editCbDimHeight", QStringLiteral("abc")), QStringLiteral("8"));
        EXPECT_EQ(Type(page.get(), "editDistRatio", QStringLiteral("0.5x")), QStringLiteral("1.0000"));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(DesignCalibManager::GetInstance()->GetCbDimHeight(), 8u);
    EXPECT_FLOAT_EQ(DesignCalibManager::GetInstance()->GetDistRatio(), 1.0f);

    DialogScript script;
    script.Box("Load Image first", QMessageBox::Ok);
    Click(page.get(), "btnCalibrate");
    // No worker may have been started when there is no picture to calibrate.
    EXPECT_FALSE(TbxStabilizerCalibrationManager::GetInstance()->IsBusy());
    EXPECT_TRUE(script.Done());
    ASSERT_FALSE(script.Requests().empty());
    EXPECT_EQ(script.Requests().back().title, QStringLiteral("error"));

    // The field is switched when the page is built, so each chip gets a new page. KV510 above
    // leaves it enabled.
    for (const char *codeName : {"KV530", "CHIP14"}) {
        ASSERT_TRUE(LoadTable(tables, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S", codeName)));
        NewPage();
        EXPECT_FALSE(IsEnabled(page.get(), "editDistRatio")) << codeName;
    }
}

TEST_F(DesignPage, LongFolderPathIsRefused)
{
    NewPage();
    DialogScript script;
    // The 300 letters alone exceed the limit, wherever the temporary folder lies. The folder need
    // not exist, since the length is what gets reported.
    const QString longPath = photos.path() + "/" + QString(300, QLatin1Char('d'));
    script.File(longPath).Box("The path is too long (at most 259 bytes).", QMessageBox::Ok);
    Click(page.get(), "btnLoadImage");
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Unexpected(), 0);
    // The refused path must leave no pictures in the manager, which is shared and outlives the
    // page.
    EXPECT_TRUE(DesignCalibManager::GetInstance()->GetImageList().isEmpty());
}

} // namespace
