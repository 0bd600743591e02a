/*
 * Works the product calibration page through its widgets and checks the shown texts, the scripted
 * dialogs, the manager's results and the bytes that reach the emulated board. A test loads a
 * register table first and makes the window after it, because the limits and enabled fields of the
 * page depend on the table's code name. Dialog answers are queued in a DialogScript before the
 * click that needs them. A calibration goes on after its click returns, so the tests wait for the
 * busy count to reach zero before they read results from the singleton managers.
 */
#include "DisPageKit.h"
#include "DisTestTables.h"
#include "DisTestViews.h"
#include "DialogScript.h"

#include "design/DesignCalibManager.h"
#include "product/ProductCalibManager.h"
#include "product/ProductCalibrationDlg.h"
#include "window/TbxStabilizerCalibrationDlg.h"


#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QTabWidget>

#include <memory>

using namespace camgeomtest;

namespace {

// An 800 x 600 camera of focal length 417 px.
KnownCamera UnitCamera()
{
    KnownCamera camera;
    camera.width = 800;
    camera.height = 600;
    // The page starts an 800 x 600 photograph at 500 px, so a calibration has to move well away
    // from its start value to reach 417.
    camera.focal = 417.0;
    return camera;
}

// A photograph of a tilted chessboard by the camera at path.
void RenderUnit(const KnownCamera &camera, const QString &path)
{
    // A failed ASSERT only leaves this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop their test as well.
    const BoardViews views(camera);
    const rigrender::Chessboard board = views.BoardAt(400.0, 300.0, 0.55, 40.0, 45.0, 5.0);
    ASSERT_TRUE(views.Fits(board, 10.0));
    ASSERT_TRUE(WriteJpeg(QFile::encodeName(path).toStdString(), views.Render({board}, 7)));
}

// Owns the window; page is a plain pointer into it and is valid only until the window is replaced
// or released.
class ProductPage : public DisPageTest
{
protected:
    // The base TearDown calls this before it closes the link and resets the proxies, so the page
    // is gone before they change.
    void ReleasePage() override { window.reset(); }

    // Call it again after loading another table. The new window is built before the assignment
    // destroys the old one, and page has to be fetched anew because the old pointer dies with the
    // old window.
    void NewWindow()
    {
        window = std::make_unique<TbxStabilizerCalibrationDlg>(nullptr);
        window->InitPages();
        page = window->GetProductPage();
    }

    QTemporaryDir photos;
    std::unique_ptr<TbxStabilizerCalibrationDlg> window;
    ProductCalibrationDlg *page = nullptr;
};

TEST_F(ProductPage, EditsShowTheClampedStartValues)
{
    ASSERT_TRUE(LoadTable(tables, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S", "KV530")));
    NewWindow();
    EXPECT_EQ(TextOf(page, "editFocalLengthX"), QStringLiteral("64.00"));
    EXPECT_EQ(TextOf(page, "editPrincipalPointX"), QStringLiteral("1000.00"));
    // The cases run in order on one page and leave their values behind. The refused entries below
    // build on that: editPrincipalPointY still shows 8192.00 from the typed 9000, and
    // editCbDimWidth still shows 3 from the typed 2.
    const struct {
        const char *edit, *typed, *shown;
    } cases[] = {
        {"editFocalLengthX", "10", "64.00"},         {"editFocalLengthY", "30000", "23420.00"},
        {"editPrincipalPointX", "-5", "0.00"},       {"editPrincipalPointY", "9000", "8192.00"},
        {"editDistCoeff0", "2.5", "1.00000"},        {"editDistCoeff2", "0.5", "0.10000"},
        {"editCbDimWidth", "2", "3"},                {"editCbDimHeight", "5000", "1024"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Type(page, c.edit, QLatin1String(c.typed)), QLatin1String(c.shown)) << c.edit << " " << c.typed;
    {
        // A text that is no number keeps the start value, with the field's name.
        const struct {
            const char *edit, *typed, *shown, *message;
        } refused[] = {
            {"editFocalLengthX", "abc", "64.00", "FocalLengthX: \"abc\" is not a finite number."},
            {"editPrincipalPointY", "inf", "8192.00", "PrincipalPointY: \"inf\" is not a finite number."},
            {"editDistCoeff1", "", "0.00000", "DistCoeff1: \"\" is not a finite number."},
            {"editCbDimWidth", "-1", "3", "CbDimWidth: \"-1\" is not a whole number from 0 to 4294967295."},
        };
        // The boxes are queued in the order in which the edits will raise them. The block ends
        // this script before the next one is made for the file dialog.
        DialogScript script;
        for (const auto &c : refused)
            script.Box(QLatin1String(c.message), QMessageBox::Ok);
        for (const auto &c : refused)
            EXPECT_EQ(Type(page, c.edit, QLatin1String(c.typed)), QLatin1String(c.shown)) << c.edit << " " << c.typed;
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Unexpected(), 0);
    }
    // Read under code name KV530; the same edit is enabled below under CHIP3.
    EXPECT_FALSE(IsEnabled(page, "editDistRatio"));

    ASSERT_TRUE(LoadTable(tables, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S", "CHIP3")));
    NewWindow();
    // Under KV530 the same 2.5 was cut to 1.00000, so this shows that the limit follows the code
    // name of the loaded table.
    EXPECT_EQ(Type(page, "editDistCoeff0", QStringLiteral("2.5")), QStringLiteral("2.50000"));
    EXPECT_TRUE(IsEnabled(page, "editDistRatio"));
    // The ratio keeps the typed text until the next refresh.
    EXPECT_EQ(Type(page, "editDistRatio", QStringLiteral("2")), QStringLiteral("2"));
    // The manager already holds the limited value 1.0 while the edit still reads 2. Editing
    // another field refreshes the page and brings the edit to 1.0000.
    EXPECT_FLOAT_EQ(ProductCalibManager::GetInstance()->GetDistRatio(), 1.0f);
    Type(page, "editCbDimWidth", QStringLiteral("9"));
    EXPECT_EQ(TextOf(page, "editDistRatio"), QStringLiteral("1.0000"));

    DialogScript script;
    script.File(QString()); // cancelled: nothing changes
    // The cancelled file choice has to leave the page without an image, which is what makes the
    // calibrate button raise this box.
    script.Box("Load Image first", QMessageBox::Ok);
    Click(page, "btnLoadImage");
    Click(page, "btnCalibrate");
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Unexpected(), 0);
}

// A photograph loaded on a new page gives the start values: an 800 x 600 chessboard of a lens
// of focal length 417 px calibrates from them, and a 1920 x 1080 photograph centres the point.
TEST_F(ProductPage, ALoadedPhotographGivesTheStartValuesTheCalibrationTakes)
{
    ASSERT_TRUE(LoadTable(tables, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S", "KV510")));
    const KnownCamera camera = UnitCamera();
    const QString unit = photos.filePath(QStringLiteral("unit.jpg"));
    ASSERT_NO_FATAL_FAILURE(RenderUnit(camera, unit));
    // Plain gray is enough, since this picture is only loaded and not calibrated: the start values
    // checked for it depend on its size.
    QImage wide(1920, 1080, QImage::Format_RGB32);
    wide.fill(Qt::gray);
    const QString widePath = photos.filePath(QStringLiteral("wide.jpg"));
    ASSERT_TRUE(wide.save(widePath, "JPG"));

    NewWindow();
    DialogScript script;
    script.File(widePath);
    Click(page, "btnLoadImage");
    // The start focal length matches half the image diagonal: 1920 x 1080 has a diagonal of about
    // 2202.9, half of it is 1101.45, shown as 1101.00. The principal point is half the width and
    // half the height.
    EXPECT_EQ(TextOf(page, "editFocalLengthX"), QStringLiteral("1101.00"));
    EXPECT_EQ(TextOf(page, "editFocalLengthY"), QStringLiteral("1101.00"));
    EXPECT_EQ(TextOf(page, "editPrincipalPointX"), QStringLiteral("960.00"));
    EXPECT_EQ(TextOf(page, "editPrincipalPointY"), QStringLiteral("540.00"));

    script.File(unit).Box("The Product calibrated successfully.", QMessageBox::Ok);
    Click(page, "btnLoadImage");
    // The second photograph replaces the values of the first: the diagonal of 800 x 600 is 1000,
    // so the focal length starts at 500.
    EXPECT_EQ(TextOf(page, "editFocalLengthX"), QStringLiteral("500.00"));
    EXPECT_EQ(TextOf(page, "editPrincipalPointX"), QStringLiteral("400.00"));
    EXPECT_EQ(TextOf(page, "editPrincipalPointY"), QStringLiteral("300.00"));
    Click(page, "btnCalibrate");
    ASSERT_TRUE(WaitIdle(60000));
    // The idle count alone does not prove that the success box was answered, so the script is
    // waited for separately.
    ASSERT_TRUE(WaitUntil([&] { return script.Done(); })) << script.Unexpected();
    EXPECT_EQ(script.Unexpected(), 0);
    const camera_calib_intrinsic_param *result = ProductCalibManager::GetInstance()->GetResultIntrinsics();
    // One view pins the focal lengths to a few percent (the pose takes up the rest).
    EXPECT_NEAR(result->focal_lengths[0], camera.Fx(), 0.03 * camera.Fx());
    // For a focal length of 417 the tolerance is 12.51 px, so the result must lie between 404.49
    // and 429.51. The start value of 500 would not pass.
    EXPECT_NEAR(result->focal_lengths[1], camera.Fy(), 0.03 * camera.Fy());
}

// A calibration that ends after its window was closed with the window manager shows no box; its
// result is on the page when the window is shown again.
TEST_F(ProductPage, ACalibrationEndingAfterTheWindowClosedTellsNothing)
{
    ASSERT_TRUE(LoadTable(tables, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S", "KV510")));
    const QString unit = photos.filePath(QStringLiteral("unit.jpg"));
    ASSERT_NO_FATAL_FAILURE(RenderUnit(UnitCamera(), unit));
    NewWindow();
    window->show();
    // Only the file choice is scripted. A success box after the close would be counted as
    // unexpected.
    DialogScript script;
    script.File(unit);
    Click(page, "btnLoadImage");
    Click(page, "btnCalibrate");
    // Closing hides the window but does not destroy it, so page stays usable and the run goes on.
    ASSERT_TRUE(window->close());
    ASSERT_TRUE(WaitIdle(60000));
    // Handles events still queued at the end of the run, so that a late box would show up before
    // the script is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Unexpected(), 0);
    window->show();
    EXPECT_TRUE(IsEnabled(page, "btnConvertCalibrationData"));
    EXPECT_FALSE(TextOf(page, "editDistFocalLengthX").isEmpty());
}

TEST_F(ProductPage, MovedDesignResultIsRefinedConvertedAndApplied)
{
    // The design result, calibrated on four rendered views.
    ASSERT_NO_FATAL_FAILURE(CalibrateDesign(photos.path()));
    DesignCalibManager *design = DesignCalibManager::GetInstance();
    const camera_calib_intrinsic_param *designResult = design->GetIntrinsicParam();

    ASSERT_TRUE(LoadTable(tables, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S", "KV510")));
    NewWindow();
    // Hands the design result to the product page and brings that page, tab 1, to the front.
    window->OnNotifyMove();
    EXPECT_EQ(Find<QTabWidget>(window.get(), "tabPages")->currentIndex(), 1);
    const QString focalX = QString::number(designResult->focal_lengths[0], 'f', 2);
    EXPECT_EQ(TextOf(page, "editFocalLengthX"), focalX);
    EXPECT_EQ(TextOf(page, "editPrincipalPointY"), QString::number(designResult->dPrincipalPoint[1], 'f', 2));
    EXPECT_EQ(TextOf(page, "editDistCoeff0"), QString::number(designResult->dist_coeffs[0], 'f', 5));

    DialogScript script;
    script.File(design->GetImageList().first()).Box("The Product calibrated successfully.", QMessageBox::Ok);
    Click(page, "btnLoadImage");
    Find<QComboBox>(page, "cbDistCoeffType")->setCurrentIndex(1);
    // Moves the start value by one percent, 900 to 891 for example, so the text differs from the
    // design value. Without that the checks around the second hand-over could not tell whether it
    // had been shown.
    Type(page, "editFocalLengthX", QString::number(designResult->focal_lengths[0] * 0.99, 'f', 2));
    Click(page, "btnCalibrate");
    EXPECT_FALSE(IsEnabled(page, "editFocalLengthX"));
    EXPECT_FALSE(IsEnabled(page, "btnLoadImage"));
    // A hand-over during the run is shown once the run has ended.
    window->OnNotifyMove();
    // The run is still counted here, so the edit must keep the moved value; the design value
    // appears only after the wait.
    EXPECT_NE(TextOf(page, "editFocalLengthX"), focalX);
    ASSERT_TRUE(WaitIdle(60000));
    ASSERT_TRUE(WaitUntil([&] { return script.Done(); }));
    EXPECT_EQ(TextOf(page, "editFocalLengthX"), focalX);
    const camera_calib_intrinsic_param *result = ProductCalibManager::GetInstance()->GetResultIntrinsics();
    // Result fields show six significant digits, while the start values show a fixed number of
    // decimals.
    EXPECT_EQ(TextOf(page, "editDistFocalLengthX"), QString::number(result->focal_lengths[0], 'g', 6));
    EXPECT_EQ(TextOf(page, "editImageWidth"), QStringLiteral("1280"));
    EXPECT_TRUE(IsEnabled(page, "btnConvertCalibrationData"));
    EXPECT_FALSE(IsEnabled(page, "btnExportCalibrationData"));

    Click(page, "btnConvertCalibrationData");
    EXPECT_EQ(ProductCalibManager::GetInstance()->GetChipType(), 1);
    const camera_calib_dis_param *dis = ProductCalibManager::GetInstance()->GetDisParam();
    // Takes a copy of the parameter bytes, to be compared with the board's registers after both
    // transfers.
    const QByteArray converted(reinterpret_cast<const char *>(dis), int(sizeof(*dis)));
    ASSERT_TRUE(link.OpenNetwork());
    script.Box("Successfully applied to the board.", QMessageBox::Ok);
    Click(page, "btnApplyToBoard");
    ASSERT_TRUE(WaitUntil([&] { return script.Done(); }));
    // The one-byte flag first; the group's last three bytes stay zero.
    EXPECT_TRUE(link.board.Register(1, 0x5000, 2164) == QByteArray(1, '\0') + converted + QByteArray(3, '\0'));
    // The form is unlocked again once the transfer has ended.
    EXPECT_TRUE(IsEnabled(page, "btnCalibrate"));

    link.Close();
    ASSERT_TRUE(LoadTable(tables, AttributeTable("V8", "VI LDC", "vi_ldc_v2", "KV510")));
    // There is no second conversion: the same parameter bytes are sent again, now in the layout of
    // platform 1.
    ProductCalibManager::GetInstance()->SetPlatform(1);
    ASSERT_TRUE(link.OpenNetwork());
    script.Box("Successfully applied to the board.", QMessageBox::Ok);
    Click(page, "btnApplyToBoard");
    ASSERT_TRUE(WaitUntil([&] { return script.Done(); }));
    // This layout has no leading flag, so the parameters start at 0x5000 itself. Their 2160 bytes
    // and four zeros fill the 2164 bytes of the group; before, it was 1 + 2160 + 3.
    EXPECT_TRUE(link.board.Register(1, 0x5000, 2164) == converted + QByteArray(4, '\0'));
    EXPECT_EQ(script.Unexpected(), 0);
}

} // namespace
