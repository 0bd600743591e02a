/*
 * Operates the LDC v3 dialog through its widgets: first the limits and texts of its input fields,
 * then the way of a lens table from file through conversion and export to the emulated board.
 * Dialog answers are queued before the click that needs them. Conversion and board write finish
 * after the click, so the tests wait for them. Values are read back from the Ldcv3CalibManager
 * singleton that the page works on.
 */
#include "DisPageKit.h"
#include "DisTestTables.h"
#include "DialogScript.h"

#include "ldcv3/Ldcv3CalibManager.h"
#include "ldcv3/Ldcv3CalibrationDlg.h"


#include <QFile>
#include <QtEndian>

#include <memory>

using namespace camgeomtest;

namespace {

// Adds the LDC v3 page to the shared page fixture, which supplies the link, the table and the work
// folder.
class Ldcv3Page : public DisPageTest
{
protected:
    // Lets the base fixture destroy a page that it does not own itself.
    void ReleasePage() override { page.reset(); }

    void NewPage() { page = std::make_unique<Ldcv3CalibrationDlg>(nullptr); }

    std::unique_ptr<Ldcv3CalibrationDlg> page;
};

TEST_F(Ldcv3Page, SizeLimitsFollowTheChipAndThePixelSizeShowsOneDecimal)
{
    const struct {
        const char *codeName;
        // The minimum differs for width and height, while one maximum serves both.
        const char *minWidth, *minHeight, *maxSide;
    } chips[] = {{"CHIP14", "120", "88", "8192"}, {"KV530", "1280", "720", "4096"}};
    Ldcv3CalibManager *manager = Ldcv3CalibManager::GetInstance();
    for (const auto &chip : chips) {
        ASSERT_TRUE(LoadTable(tables, AttributeTable("V8", "VI LDC", "vi_ldc_v3", chip.codeName)));
        NewPage();
        // A new page starts at the chip's minimum and does not just limit the old size: the first
        // pass leaves a width of 8192, which would otherwise show as 4096 for KV530 and not as
        // 1280.
        EXPECT_EQ(TextOf(page.get(), "edImageWidth"), QLatin1String(chip.minWidth));
        EXPECT_EQ(TextOf(page.get(), "edImageHeight"), QLatin1String(chip.minHeight));
        EXPECT_EQ(Type(page.get(), "edImageWidth", QStringLiteral("100000")), QLatin1String(chip.maxSide));
        EXPECT_EQ(Type(page.get(), "edImageHeight", QStringLiteral("100000")), QLatin1String(chip.maxSide));
        EXPECT_EQ(Type(page.get(), "edImageHeight", QStringLiteral("5")), QLatin1String(chip.minHeight));
        // A text that is no whole number keeps the size, with the field's name.
        DialogScript script;
        script.Box(QStringLiteral("ImageWidth: \"abc\" is not a whole number"), QMessageBox::Ok);
        script.Box(QStringLiteral("ImageHeight: \"1.5\" is not a whole number"), QMessageBox::Ok);
        // The width was last limited to the maximum and the height to the minimum, so these are
        // the values a refused text has to bring back.
        EXPECT_EQ(Type(page.get(), "edImageWidth", QStringLiteral("abc")), QLatin1String(chip.maxSide));
        EXPECT_EQ(Type(page.get(), "edImageHeight", QStringLiteral("1.5")), QLatin1String(chip.minHeight));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(manager->GetImageWidth(), QByteArray(chip.maxSide).toInt());
    }
    EXPECT_EQ(TextOf(page.get(), "edPixelSize"), QStringLiteral("0.0"));
    EXPECT_EQ(Type(page.get(), "edPixelSize", QStringLiteral("2.94")), QStringLiteral("2.9"));
    // Rounding affects just the display: the field shows 2.9 and the manager keeps 2.94.
    EXPECT_DOUBLE_EQ(manager->GetPixelSize(), 2.94);
    // Pixel sizes are limited to 0 to 10, so 12 becomes 10.0 and -1 becomes 0.0.
    EXPECT_EQ(Type(page.get(), "edPixelSize", QStringLiteral("12")), QStringLiteral("10.0"));
    EXPECT_EQ(Type(page.get(), "edPixelSize", QStringLiteral("-1")), QStringLiteral("0.0"));
    // A value inside the range, different from both limits, so that the refusals below show it was
    // kept and not reset.
    Type(page.get(), "edPixelSize", QStringLiteral("2.5"));
    {
        DialogScript script;
        script.Box(QStringLiteral("PixelSize: \"x\" is not a finite number."), QMessageBox::Ok);
        // Number parsers may accept "nan", so it is tested apart from plain letters; it must not
        // reach the manager.
        script.Box(QStringLiteral("PixelSize: \"nan\" is not a finite number."), QMessageBox::Ok);
        EXPECT_EQ(Type(page.get(), "edPixelSize", QStringLiteral("x")), QStringLiteral("2.5"));
        EXPECT_EQ(Type(page.get(), "edPixelSize", QStringLiteral("nan")), QStringLiteral("2.5"));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_DOUBLE_EQ(manager->GetPixelSize(), 2.5);
    EXPECT_FALSE(IsEnabled(page.get(), "btnExportCalibData"));
    EXPECT_FALSE(IsEnabled(page.get(), "btnApplyToBoard"));

    DialogScript script;
    script.Box("Load Src Text first", QMessageBox::Ok);
    Click(page.get(), "btnCalibrate");
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(IsEnabled(page.get(), "btnCalibrate"));
}

TEST_F(Ldcv3Page, LensTableIsConvertedExportedAndAppliedAndAFailureHoldsNothing)
{
    ASSERT_TRUE(LoadTable(tables, Ldcv3Table()));
    NewPage();
    const QString lens = work.FilePath(QStringLiteral("lens.txt"));
    // Uses CRLF line ends, where the board test writes LF, so both kinds are covered.
    ASSERT_TRUE(WriteLensTable(lens, MakeLensTable(1.8, -0.1, 0.005, 60.0, 40), "\r\n"));
    DialogScript script;
    script.File(lens);
    Click(page.get(), "btnBrowser");
    EXPECT_EQ(TextOf(page.get(), "edSrcFile"), lens);
    // The image size is not typed. The page's starting size of 1280 x 720 gives the centre of
    // 64000 and 36000 (640 and 360, x 100) expected below.
    Type(page.get(), "edPixelSize", QStringLiteral("2.0"));
    Click(page.get(), "btnCalibrate");
    EXPECT_FALSE(IsEnabled(page.get(), "btnCalibrate"));
    EXPECT_TRUE(IsEnabled(page.get(), "btnBrowser"));
    ASSERT_TRUE(WaitIdle(30000));
    Ldcv3CalibManager *manager = Ldcv3CalibManager::GetInstance();
    const camera_calib_dis_param *dis = manager->GetDisParam();
    // A focal length of 1.8 mm over a pixel of 2.0 µm is 900 pixels, x 100 gives 90000; the
    // tolerance is half a pixel.
    EXPECT_NEAR(dis->focal_len_x, 90000, 50);
    EXPECT_EQ(TextOf(page.get(), "edFocalLengthX"), QString::number(dis->focal_len_x));
    EXPECT_EQ(TextOf(page.get(), "edCoorShiftX"), QStringLiteral("64000"));
    EXPECT_EQ(TextOf(page.get(), "edDistRatio0"), QStringLiteral("100000"));
    EXPECT_EQ(TextOf(page.get(), "edDistRatio3"), QString::number(dis->src_calibration_ratio[3]));

    const QString text = work.FilePath(QStringLiteral("ldcv3.txt"));
    script.File(text).Box("Successfully exported Ldcv3 Calibration data file.", QMessageBox::Ok);
    Click(page.get(), "btnExportCalibData");
    QFile exported(text);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported.readAll().count('\n'), 35);

    ASSERT_TRUE(link.OpenNetwork());
    script.Box("Successfully applied to the board.", QMessageBox::Ok);
    Click(page.get(), "btnApplyToBoard");
    // The box appears when the write has ended, so the registers can be read after this.
    ASSERT_TRUE(WaitUntil([&] { return script.Done(); }));
    ASSERT_FALSE(script.Requests().empty());
    EXPECT_EQ(script.Requests().back().title, QStringLiteral("information"));
    // Bytes that are not set below are expected to be zero on the board.
    QByteArray expected(108, '\0');
    auto put = [&](int offset, qint32 value) { qToLittleEndian<qint32>(value, expected.data() + offset); };
    expected[0] = 1;
    // These eleven values fill offsets 4 to 44 in steps of four; the fields after them leave gaps
    // and are set singly.
    const qint32 values[] = {100, 100, 100, dis->focal_len_x, dis->focal_len_y, 64000, 36000, 100000,
                             dis->src_calibration_ratio[1], dis->src_calibration_ratio[2], dis->src_calibration_ratio[3]};
    for (int i = 0; i < int(std::size(values)); ++i)
        put(4 + 4 * i, values[i]);
    put(64, 3200000);
    put(68, 100000);
    put(100, 3200000);
    put(104, 32768);
    EXPECT_TRUE(link.board.Register(1, 0x5000, 108) == expected);

    // Three rows: the conversion fails and Export and Apply stay off.
    QFile shortTable(lens);
    ASSERT_TRUE(shortTable.open(QIODevice::WriteOnly | QIODevice::Truncate));
    shortTable.write("1,10\n2,20\n3,30\n");
    shortTable.close();
    // Four rows are the minimum, so three are just too few.
    script.Box("Data ItemNum range error should be [4, 1000]", QMessageBox::Ok);
    Click(page.get(), "btnCalibrate");
    ASSERT_TRUE(WaitIdle(30000));
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(IsEnabled(page.get(), "btnCalibrate"));
    // Both buttons were on after the first conversion, so the failure has to switch them off
    // again, and the old result has to leave the fields.
    EXPECT_FALSE(IsEnabled(page.get(), "btnExportCalibData"));
    EXPECT_FALSE(IsEnabled(page.get(), "btnApplyToBoard"));
    EXPECT_TRUE(TextOf(page.get(), "edFocalLengthX").isEmpty());
    EXPECT_EQ(script.Unexpected(), 0);
}

} // namespace
