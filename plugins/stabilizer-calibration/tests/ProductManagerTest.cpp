/*
 * Drives the product calibration manager without its page: limits of typed values, guesses from a
 * photograph, a complete calibration run on a rendered board, and the conversion for a chip. Start
 * values come from three sources, which are typing, a photograph and a hand-over, and the tests
 * check which one wins. The run works on another thread, so its end is awaited through a signal.
 * Chip-dependent tests first load an attribute table, because the chip name in it selects the
 * limits.
 */
#include "TestWait.h"
#include "product/ProductCalibManager.h"

#include "common/DisLensAttribute.h"
#include "common/DisImagePath.h"

#include "DisTestTables.h"

#include "model/TbxDebugManager.h"
#include "DisTestViews.h"
#include "WorkFolder.h"

#include "ThreadSignalSpy.h"
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

using namespace camgeomtest;

namespace {

class ProductManager : public ::testing::Test
{
protected:
    // A loaded table stays in the debug manager after the test that loaded it, so it is dropped
    // here and cannot set the chip for the next test.
    void TearDown() override { TbxDebugManager::getInstance()->Reset(); }

    ProductCalibManager *manager = ProductCalibManager::GetInstance();
    QTemporaryDir folder;
};

TEST_F(ProductManager, StartParametersAreClamped)
{
    EXPECT_FLOAT_EQ(manager->GetFocalLength(0), 64.0f);
    EXPECT_FLOAT_EQ(manager->GetPrincipalPoint(1), 1000.0f);
    // Focal lengths are held to 64 to 23420 and principal points to 0 to 8192: 10 becomes 64, and
    // 9000 becomes 8192.
    manager->SetFocalLength(10.0f, 0);
    EXPECT_FLOAT_EQ(manager->GetFocalLength(0), 64.0f);
    manager->SetFocalLength(30000.0f, 1);
    EXPECT_FLOAT_EQ(manager->GetFocalLength(1), 23420.0f);
    // Only indexes 0 and 1 are axes. A write to index 2 is ignored and a read of it gives 0.
    manager->SetFocalLength(500.0f, 2);
    EXPECT_FLOAT_EQ(manager->GetFocalLength(2), 0.0f);
    manager->SetPrincipalPoint(-5.0f, 0);
    EXPECT_FLOAT_EQ(manager->GetPrincipalPoint(0), 0.0f);
    manager->SetPrincipalPoint(9000.0f, 1);
    EXPECT_FLOAT_EQ(manager->GetPrincipalPoint(1), 8192.0f);
    // A value that is no number leaves the start value as it was.
    for (const float notANumber : {std::nanf(""), INFINITY}) {
        manager->SetFocalLength(notANumber, 1);
        EXPECT_FLOAT_EQ(manager->GetFocalLength(1), 23420.0f);
        manager->SetPrincipalPoint(notANumber, 1);
        EXPECT_FLOAT_EQ(manager->GetPrincipalPoint(1), 8192.0f);
    }
    manager->SetCbDimWidth(2);
    EXPECT_EQ(manager->GetCbDimWidth(), 3u);
    manager->SetCbDimHeight(5000);
    EXPECT_EQ(manager->GetCbDimHeight(), 1024u);
    manager->SetDistRatio(-1.0f);
    EXPECT_FLOAT_EQ(manager->GetDistRatio(), 0.0f);
    // The type counts the coefficients to use and the mask has one bit for each: type 2 gives
    // binary 11, which is 3, and type 0 gives 0.
    manager->SetDistCoeffType(2);
    EXPECT_EQ(manager->GetDistortionMask(), 3u);
    manager->SetDistCoeffType(0);
    EXPECT_EQ(manager->GetDistortionMask(), 0u);
}

TEST_F(ProductManager, CoefficientBoundsFollowTheChip)
{
    // With this chip each coefficient is cut to a bound of its own: 2.5 becomes 1.0 at index 0,
    // -0.9 becomes -0.5 at index 1, and 0.5 becomes 0.1 at index 2.
    ASSERT_TRUE(LoadTable(folder, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S", "KV530")));
    manager->SetDistCoeff(2.5f, 0);
    EXPECT_FLOAT_EQ(manager->GetDistCoeff(0), 1.0f);
    manager->SetDistCoeff(0.5f, 2);
    EXPECT_FLOAT_EQ(manager->GetDistCoeff(2), 0.1f);
    manager->SetDistCoeff(-0.9f, 1);
    EXPECT_FLOAT_EQ(manager->GetDistCoeff(1), -0.5f);
    // The same 2.5 passes unchanged once the table names another chip, so the bounds are looked up
    // when a value is set.
    ASSERT_TRUE(LoadTable(folder, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S", "CHIP3")));
    manager->SetDistCoeff(2.5f, 0);
    EXPECT_FLOAT_EQ(manager->GetDistCoeff(0), 2.5f);
}

// A photograph guesses every start value still open: the focal length of a 90-degree diagonal
// field of view and the image's centre, on both axes; a value the user typed or a hand-over
// gave is kept, and a second photograph guesses again what the first one guessed.
TEST_F(ProductManager, APhotographGuessesTheStartValuesStillOpen)
{
    // Each photograph overwrites the same file, so the manager must read the contents again
    // although the path has not changed. A failed save skips the load and returns false.
    const auto load = [&](int width, int height) {
        const QString path = folder.filePath(QStringLiteral("photo.jpg"));
        QImage photo(width, height, QImage::Format_RGB32);
        photo.fill(Qt::gray);
        return photo.save(path, "JPG") && manager->LoadImage(path);
    };
    const auto starts = [&] {
        return std::vector<float>{manager->GetFocalLength(0), manager->GetFocalLength(1),
                                  manager->GetPrincipalPoint(0), manager->GetPrincipalPoint(1)};
    };
    using Values = std::vector<float>;
    // At 90 degrees the focal length is half the diagonal, rounded to a whole number: 800 x 600
    // has a diagonal of 1000 and gives 500. For 60 x 40 the half diagonal of about 36 is raised to
    // 64. For 18000 x 12000 the centre 9000 is cut to 8192, while 6000 fits.
    const struct {
        int width, height;
        Values expected;
    } photographs[] = {
        {800, 600, {500.0f, 500.0f, 400.0f, 300.0f}},
        {1920, 1080, {1101.0f, 1101.0f, 960.0f, 540.0f}},
        {3000, 2000, {1803.0f, 1803.0f, 1500.0f, 1000.0f}},
        {60, 40, {64.0f, 64.0f, 30.0f, 20.0f}},           // the smallest focal length a user can type
        {18000, 12000, {10817.0f, 10817.0f, 8192.0f, 6000.0f}}, // the largest principal point
    };
    for (const auto &p : photographs) {
        SCOPED_TRACE(testing::Message() << p.width << " x " << p.height);
        // Each row begins from reset values, so its result does not depend on the row before.
        manager->Reset();
        ASSERT_TRUE(load(p.width, p.height));
        EXPECT_EQ(starts(), p.expected);
    }

    // Typed values stay over the next photographs; the others follow each photograph.
    manager->Reset();
    manager->SetFocalLength(416.0f, 1);
    manager->SetPrincipalPoint(900.0f, 0);
    ASSERT_TRUE(load(1920, 1080));
    EXPECT_EQ(starts(), (Values{1101.0f, 416.0f, 900.0f, 540.0f}));
    // The photograph had guessed 1101 here, so typing the same number does not pin it, and the
    // next photograph turns it into 500. The 416 and 900 differed from what was shown and stay.
    manager->SetFocalLength(1101.0f, 0); // leaving an edit as it shows the guess keeps it a guess
    ASSERT_TRUE(load(800, 600));
    EXPECT_EQ(starts(), (Values{500.0f, 416.0f, 900.0f, 300.0f}));

    // A hand-over is a start record of its own: no photograph replaces it.
    camera_calib_intrinsic_param handed{};
    handed.focal_lengths[0] = handed.focal_lengths[1] = 905.0;
    handed.dPrincipalPoint[0] = 641.0;
    handed.dPrincipalPoint[1] = 359.0;
    // The hand-over replaces typed and guessed values alike. The 1920 x 1080 photograph that
    // follows would have guessed 1101, 960 and 540, yet none of these appears.
    ASSERT_TRUE(manager->SetStartIntrinsics(handed));
    ASSERT_TRUE(load(1920, 1080));
    EXPECT_EQ(starts(), (Values{905.0f, 905.0f, 641.0f, 359.0f}));
}

TEST_F(ProductManager, OneTiltedViewRefinesTheFocalLengthsAndHoldsTheDistortion)
{
    const WorkFolder work;
    const KnownCamera camera = DisTestCamera();
    const BoardViews views(camera);
    // One view leaves focal length and principal point weakly separated: the result depends
    // on the pose by a few percent. This pose (tilted 30 degrees) pins the focal lengths.
    const rigrender::Chessboard board = views.BoardAt(camera.width / 2.0, camera.height / 2.0, 0.45, 30.0, 60.0, 5.0);
    ASSERT_TRUE(views.Fits(board, 10.0));
    const QString path = folder.filePath(QStringLiteral("unit.jpg"));
    ASSERT_TRUE(WriteJpeg(QFile::encodeName(path).toStdString(), views.Render({board}, 5)));
    ASSERT_TRUE(manager->LoadImage(path));

    camera_calib_intrinsic_param start{};
    // The start is 2 percent off and the result must come within 0.5 percent, so returning the
    // start values unchanged would fail the test. The principal point and the first coefficient
    // start at their true values.
    start.focal_lengths[0] = camera.Fx() * 1.02;
    start.focal_lengths[1] = camera.Fy() * 1.02;
    start.dPrincipalPoint[0] = camera.Cx();
    start.dPrincipalPoint[1] = camera.Cy();
    start.dist_coeffs[0] = camera.k1;
    ASSERT_TRUE(manager->SetStartIntrinsics(start));
    manager->SetDistCoeffType(1);
    manager->SetCbDimWidth(9);
    manager->SetCbDimHeight(6);

    // The spy has to exist before the run starts, or a quick end could be missed.
    ThreadSignalSpy finished(manager, SIGNAL(ProductCalibFinish(int, QString)));
    manager->StartCalibration();
    EXPECT_TRUE(manager->IsRunning());
    // A hand-over during the run is kept until the run has ended.
    camera_calib_intrinsic_param handed = start;
    // 777 differs clearly from the running start value, so the checks can tell the waiting
    // hand-over from the one in use: the old value is read during the run and 777 after it.
    handed.focal_lengths[0] = 777.0;
    ASSERT_TRUE(manager->SetStartIntrinsics(handed));
    EXPECT_DOUBLE_EQ(manager->GetStartIntrinsics()->focal_lengths[0], start.focal_lengths[0]);
    ASSERT_TRUE(WaitUntil([&] { return finished.count() >= 1; }, 60000));
    // Delivers what is still queued for this thread, so that the end of the run is fully handled
    // before its effects are checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(manager->IsRunning());
    EXPECT_DOUBLE_EQ(manager->GetStartIntrinsics()->focal_lengths[0], 777.0);

    // The signal carries a result code, where 0 means success, and a text that is printed if the
    // check fails.
    ASSERT_EQ(finished.at(0).at(0).toInt(), 0) << finished.at(0).at(1).toString().toStdString();
    const camera_calib_intrinsic_param *result = manager->GetResultIntrinsics();
    EXPECT_NEAR(result->focal_lengths[0], camera.Fx(), 0.005 * camera.Fx());
    EXPECT_NEAR(result->focal_lengths[1], camera.Fy(), 0.005 * camera.Fy());
    // Compared exactly, not within a tolerance: the run must hand the coefficient through
    // untouched, and the one never given stays 0.
    EXPECT_DOUBLE_EQ(result->dist_coeffs[0], camera.k1);
    EXPECT_DOUBLE_EQ(result->dist_coeffs[1], 0.0);

    const QString text = folder.filePath(QStringLiteral("product.txt"));
    ASSERT_TRUE(manager->ExportCalibData(text));
    QFile exported(text);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray bytes = exported.readAll();
    // The file is read without text translation, so these checks also fix the line ends as single
    // line feeds.
    EXPECT_TRUE(bytes.startsWith("[Product Calibration Results]\n"));
    EXPECT_TRUE(bytes.endsWith("MaxDU = \"0\"\n"));
}

TEST_F(ProductManager, ConversionNeedsAKnownChip)
{
    // A marker text shows whether a call touched the message: an unknown chip fails without
    // changing it, while a refusal by the library replaces it.
    manager->SetLastMessage(QStringLiteral("before"));
    ASSERT_TRUE(LoadTable(folder, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S", "CHIP7")));
    EXPECT_FALSE(manager->ConvertDisParam());
    EXPECT_EQ(manager->GetLastMessage(), QStringLiteral("before"));
    ASSERT_TRUE(LoadTable(folder, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S", "KV530")));
    // Nothing calibrated yet: the library refuses the zero intrinsics with its own text.
    EXPECT_FALSE(manager->ConvertDisParam());
    // The chip type is set even though the conversion itself failed.
    EXPECT_EQ(manager->GetChipType(), 2);
    EXPECT_FALSE(manager->GetLastMessage().isEmpty());
    EXPECT_NE(manager->GetLastMessage(), QStringLiteral("before"));
}

} // namespace

namespace {

TEST_F(ProductManager, ARefusedImageSizeSaysTheSizesTheChipTakes)
{
    // The first row is too wide, 5000 against 4096, with a valid height. The second is too small
    // both ways, 1000 against 1280 and 700 against 720.
    const struct {
        const char *chip;
        quint32 width, height;
        const char *taken;
    } cases[] = {
        {"KV510", 5000, 3000, "5000 x 3000; the chip takes 1280 x 720 to 4096 x 4096."},
        {"KV530", 1000, 700, "1000 x 700; the chip takes 1280 x 720 to 8192 x 8192."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chip);
        ASSERT_TRUE(LoadTable(folder, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S", c.chip)));
        camera_calib_intrinsic_param intrinsics{};
        intrinsics.image_width = c.width;
        intrinsics.image_height = c.height;
        intrinsics.focal_lengths[0] = intrinsics.focal_lengths[1] = 1000.0;
        intrinsics.dPrincipalPoint[0] = c.width / 2.0;
        intrinsics.dPrincipalPoint[1] = c.height / 2.0;
        camera_calib_dis_param dis{};
        int chipType = -1;
        QString message;
        EXPECT_FALSE(DisLensAttribute::Convert(intrinsics, 0.5f, dis, chipType, message));
        // The text is compared letter by letter, spelling included, so a change to the message
        // needs the same change here.
        EXPECT_EQ(message, QStringLiteral("Invalid image height or widith: the image is ") + QLatin1String(c.taken));
    }
}

} // namespace
