/*
 * Tests the design calibration manager without a board: its limits, its messages, stepping through
 * a folder, and a whole calibration with export. All tests use the same manager instance, so
 * settings and images carry over from one to the next. They rely on running in the order written:
 * the first expects untouched defaults, and the folder errors expect that no image has been loaded
 * yet. The last test renders photographs with a known camera, so the calibrated values can be
 * compared with the true ones.
 */
#include "TestWait.h"
#include "design/DesignCalibManager.h"

#include "common/DisImagePath.h"
#include "common/DisLensAttribute.h"

#include "DisTestViews.h"
#include "WorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include "ThreadSignalSpy.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace camgeomtest;

namespace {

// Rendered views, one more photograph as "b.JPG" and a stray "x.jpg.bak".
void RenderFolder(const QString &folder, const KnownCamera &camera, int count)
{
    // The extra photograph is the last of count + 1 views, so it adds a further pose. With a count
    // of 5 the folder holds 6 usable photographs, and the stray file must not be counted.
    RenderViews(folder, camera, count, 7);
    const BoardViews views(camera);
    ASSERT_TRUE(WriteJpeg(QFile::encodeName(folder + "/b.JPG").toStdString(),
                          views.Render({views.Covering(count + 1).back()}, 99)));
    QFile stray(folder + "/x.jpg.bak");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("not an image");
}

TEST(DesignManager, SettingsAreClamped)
{
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    EXPECT_EQ(manager->GetCbDimWidth(), 9u);
    EXPECT_EQ(manager->GetCbDimHeight(), 6u);
    // Pairs of entered and stored values: 2 and 0 rise to 3, 5000 falls to 1024, while the limit
    // 1024 itself and 7 pass unchanged.
    const struct {
        quint32 entered, stored;
    } dims[] = {{2, 3}, {0, 3}, {5000, 1024}, {1024, 1024}, {7, 7}};
    for (const auto &dim : dims) {
        manager->SetCbDimWidth(dim.entered);
        manager->SetCbDimHeight(dim.entered);
        EXPECT_EQ(manager->GetCbDimWidth(), dim.stored) << dim.entered;
        EXPECT_EQ(manager->GetCbDimHeight(), dim.stored) << dim.entered;
    }
    manager->SetDistRatio(1.5f);
    EXPECT_FLOAT_EQ(manager->GetDistRatio(), 1.0f);
    manager->SetDistRatio(-0.2f);
    EXPECT_FLOAT_EQ(manager->GetDistRatio(), 0.0f);
    manager->SetDistRatio(0.4f);
    EXPECT_FLOAT_EQ(manager->GetDistRatio(), 0.4f);

    manager->SetDistCoeffType(2);
    EXPECT_EQ(manager->GetDistortionMask(), 3u);
    // Unlike the dimensions and the ratio, the type is kept as entered, here 7, and the mask is 3
    // as it was for type 2.
    manager->SetDistCoeffType(7);
    EXPECT_EQ(manager->GetDistCoeffType(), 7);
    EXPECT_EQ(manager->GetDistortionMask(), 3u);
    manager->SetDistCoeffType(0);
    EXPECT_EQ(manager->GetDistortionMask(), 0u);
}

TEST(DesignManager, ChipTypesByCodeName)
{
    EXPECT_EQ(DisLensAttribute::ChipTypeOf(QStringLiteral("KV530")), 2);
    EXPECT_EQ(DisLensAttribute::ChipTypeOf(QStringLiteral("KV510")), 1);
    EXPECT_EQ(DisLensAttribute::ChipTypeOf(QStringLiteral("CHIP2")), 0);
    EXPECT_EQ(DisLensAttribute::ChipTypeOf(QStringLiteral("CHIP7")), DisLensAttribute::kNoChipType);
    // The code name is matched with regard to case.
    EXPECT_EQ(DisLensAttribute::ChipTypeOf(QStringLiteral("kv530")), DisLensAttribute::kNoChipType);
}

TEST(DesignManager, WithoutATableNothingIsConvertedOrWritten)
{
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    // The marker text shows that a conversion without a known chip fails without setting a
    // message, so a caller cannot rely on GetLastMessage in this case.
    manager->SetLastMessage(QStringLiteral("before"));
    EXPECT_FALSE(manager->ConvertDisParam());
    EXPECT_EQ(manager->GetLastMessage(), QStringLiteral("before"));
    EXPECT_EQ(manager->GetChipType(), DisLensAttribute::kNoChipType);
    EXPECT_FALSE(manager->ApplyToBoard(nullptr));
    EXPECT_EQ(manager->GetLastMessage(), QStringLiteral("Communication is not ready."));
}

TEST(DesignManager, FolderErrorsAndLongPaths)
{
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    EXPECT_FALSE(manager->IsImageLoaded());
    EXPECT_EQ(manager->GetLastMessage(), QStringLiteral("Load Image first"));
    EXPECT_FALSE(manager->NextImage());
    EXPECT_EQ(manager->GetLastMessage(), QStringLiteral("Please load image first."));

    QTemporaryDir folder;
    manager->SetLastMessage(QString());
    EXPECT_FALSE(manager->LoadImageFolder(folder.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(manager->GetLastMessage(),
              QStringLiteral("The folder '%1' does not exist.").arg(folder.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(manager->LoadImageFolder(folder.path()));
    EXPECT_EQ(manager->GetLastMessage(), QStringLiteral("Not under this path '.jpg' file.\n%1").arg(folder.path()));

    // The slash and 259 letters make 260 characters, one too many. Cut to 259 the path is accepted
    // although no such folder exists, so SetImageFolder checks the length and leaves existence to
    // LoadImageFolder.
    const QString longPath = QStringLiteral("/") + QString(259, QLatin1Char('d'));
    EXPECT_FALSE(manager->SetImageFolder(longPath));
    EXPECT_EQ(manager->GetLastMessage(), DisImagePath::TooLongText());
    EXPECT_TRUE(manager->SetImageFolder(longPath.left(259)));
}

TEST(DesignManager, RenderedFolderIsListedSteppedCalibratedAndExported)
{
    const WorkFolder work; // the library's debug images go below its "tmp"
    QTemporaryDir folder;
    const KnownCamera camera = DisTestCamera();
    RenderFolder(folder.path(), camera, 5);
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    ASSERT_TRUE(manager->SetImageFolder(folder.path()));
    ASSERT_TRUE(manager->LoadImageFolder(folder.path()));

    QStringList names;
    for (const QString &path : manager->GetImageList())
        names << QFileInfo(path).fileName();
    // The extension matches in upper case too, but has to be at the end of the name.
    EXPECT_TRUE(names.contains(QStringLiteral("b.JPG")));
    EXPECT_FALSE(names.contains(QStringLiteral("x.jpg.bak")));
    EXPECT_EQ(names.size(), 6);
    EXPECT_TRUE(manager->IsImageLoaded());
    EXPECT_EQ(manager->GetCurrentImage().size(), QSize(camera.width, camera.height));

    // A refused step leaves the index at 0. From there five steps reach the last of the six
    // pictures, and the sixth is refused.
    EXPECT_FALSE(manager->PrevImage());
    EXPECT_EQ(manager->GetLastMessage(), QStringLiteral("This is the first picture."));
    EXPECT_EQ(manager->GetCurrentIndex(), 0);
    for (int i = 1; i < names.size(); ++i)
        EXPECT_TRUE(manager->NextImage());
    EXPECT_FALSE(manager->NextImage());
    EXPECT_EQ(manager->GetLastMessage(), QStringLiteral("This is the last picture."));

    // Set again because the first test leaves both dimensions at 7 and the type at 0. The rendered
    // board needs 9 by 6.
    manager->SetCbDimWidth(9);
    manager->SetCbDimHeight(6);
    manager->SetDistCoeffType(1);
    ThreadSignalSpy finished(manager, SIGNAL(DesignCalibFinish(int, QString)));
    manager->StartCalibration();
    EXPECT_TRUE(manager->IsRunning());
    ASSERT_TRUE(WaitUntil([&] { return finished.count() >= 1; }, 120000));
    ASSERT_EQ(finished.at(0).at(0).toInt(), 0) << finished.at(0).at(1).toString().toStdString();
    // Delivers what is still queued for this thread, so that the manager has taken the end of the
    // run before it is asked about it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(manager->IsRunning());
    // The library's report reaches the manager in the GUI thread, with the signal.
    EXPECT_EQ(manager->GetLastMessage(), finished.at(0).at(1).toString());
    const camera_calib_intrinsic_param *result = manager->GetIntrinsicParam();
    // The focal lengths may be off by 1 percent of the true value, the principal point by 5.
    EXPECT_NEAR(result->focal_lengths[0], camera.Fx(), 0.01 * camera.Fx());
    EXPECT_NEAR(result->focal_lengths[1], camera.Fy(), 0.01 * camera.Fy());
    EXPECT_NEAR(result->dPrincipalPoint[0], camera.Cx(), 5.0);
    EXPECT_NEAR(result->dist_coeffs[0], camera.k1, 0.02);
    EXPECT_EQ(result->image_width, quint32(camera.width));
    // The corners of the board were matched in all photographs: 9 * 6 corners in 6 pictures make
    // 324 points.
    EXPECT_EQ(manager->GetMeasurement()->total_match_pts, 9u * 6u * 6u);

    const QString text = folder.filePath(QStringLiteral("design.txt"));
    ASSERT_TRUE(manager->ExportCalibData(text));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count('\n'), 46);
    EXPECT_TRUE(bytes.contains(QStringLiteral("ImageWidth = \"%1\"\n").arg(camera.width).toUtf8()));
}

} // namespace
