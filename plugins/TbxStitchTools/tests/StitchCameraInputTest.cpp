// The camera inputs of the stitching runs: the copies the libraries open, their format codes and
// what a failed load leaves behind.

#include "cameras/StitchImageCamera.h"
#include "cameras/StitchPreviewCamera.h"
#include "cameras/StitchTuningCamera.h"

#include "StitchRunTestSupport.h"
#include "StitchTestSupport.h"

#include "util/PathManager.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace stitchruntest;

namespace {

class StitchCameraInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PathManager::GetInstance()->InitPaths();
        ASSERT_TRUE(dir.isValid());
    }

    QString Source(const QString &name, int width = 320, int height = 260)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteImage(path, width, height)) << path.toStdString();
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(StitchCameraInput, TheCopyTakesTheLowerCaseExtensionOfItsFormat)
{
    struct Case {
        const char *source;
        int format;
        const char *copy;
    };
    const Case cases[] = {{"a.PNG", 3, "camera_image_0.png"}, {"b.Jpg", 2, "camera_image_0.jpg"},
                          {"c.bmp", 1, "camera_image_0.bmp"}, {"d.JPEG", 5, "camera_image_0.jpeg"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        StitchImageCamera camera;
        camera.SetIndex(0);
        ASSERT_TRUE(camera.LoadImage(Source(QLatin1String(c.source))));
        EXPECT_TRUE(camera.IsLoaded());
        EXPECT_EQ(camera.GetFormat(), c.format);
        EXPECT_EQ(camera.GetWidth(), 320);
        EXPECT_EQ(camera.GetHeight(), 260);
        const QString copy = TempFile(QLatin1String(c.copy));
        ASSERT_TRUE(QFile::exists(copy));
        // A re-encoding in the format of its name, which the libraries decode.
        QImage decoded(copy);
        EXPECT_EQ(decoded.size(), QSize(320, 260));
        EXPECT_FALSE(QFile::exists(TempFile(QStringLiteral("camera_image_0.PNG"))));
        QFile::remove(copy);
    }
}

TEST_F(StitchCameraInput, AnUnsupportedExtensionAfterAPngGivesNoFormat)
{
    StitchPreviewCamera camera;
    camera.SetIndex(1);
    ASSERT_TRUE(camera.LoadImage(Source(QStringLiteral("first.png"))));
    EXPECT_EQ(camera.GetFormat(), 3);
    ASSERT_TRUE(camera.LoadImage(Source(QStringLiteral("second.jpeg"))));
    EXPECT_EQ(camera.GetFormat(), 5);
    EXPECT_TRUE(camera.IsLoaded());
    EXPECT_FALSE(QFile::exists(TempFile(QStringLiteral("camera_1.png")))) << "the stale copy stays no input";
}

TEST_F(StitchCameraInput, APathWithoutADotIsRefusedBeforeAnyFileAccess)
{
    StitchTuningCamera camera;
    camera.SetIndex(0);
    EXPECT_FALSE(camera.LoadImage(dir.filePath(QStringLiteral("nodot"))));
    EXPECT_FALSE(camera.IsLoaded());
    EXPECT_EQ(camera.GetFormat(), 5);
}

TEST_F(StitchCameraInput, AFailedReloadKeepsTheImageAndItsCopy)
{
    StitchImageCamera camera;
    camera.SetIndex(2);
    ASSERT_TRUE(camera.LoadImage(Source(QStringLiteral("good.png"))));
    const QString copy = TempFile(QStringLiteral("camera_image_2.png"));
    ASSERT_TRUE(QFile::exists(copy));
    // A regular file that does not decode, and a folder, which the bounded read refuses.
    const QString broken = dir.filePath(QStringLiteral("broken.jpg"));
    ASSERT_TRUE(WriteBytes(broken, "not a picture"));
    const QString folder = dir.filePath(QStringLiteral("folder.png"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));
    for (const QString &path : {broken, folder}) {
        SCOPED_TRACE(path.toStdString());
        QString reason = QStringLiteral("stale");
        EXPECT_FALSE(camera.LoadImage(path, &reason));
        EXPECT_EQ(reason.isEmpty(), path == broken) << reason.toStdString();
        EXPECT_TRUE(camera.IsLoaded());
        EXPECT_EQ(camera.GetFormat(), 3);
        EXPECT_EQ(camera.GetImage().size(), QSize(320, 260));
        EXPECT_TRUE(QFile::exists(copy));
        EXPECT_FALSE(QFile::exists(TempFile(QStringLiteral("camera_image_2.jpg"))));
    }
}

TEST_F(StitchCameraInput, ByteCopiesOfMeshesAndCalibrations)
{
    // Camera 5 of the preview: camera_5 and mesh_5.bin.
    StitchPreviewCamera preview;
    preview.SetIndex(5);
    EXPECT_EQ(preview.GetImageName(), QStringLiteral("camera_5"));
    EXPECT_EQ(preview.GetLutName(), QStringLiteral("mesh_5"));
    ASSERT_TRUE(preview.LoadImage(Source(QStringLiteral("five.bmp"))));
    EXPECT_TRUE(QFile::exists(TempFile(QStringLiteral("camera_5.bmp"))));
    const QString mesh = dir.filePath(QStringLiteral("mesh.bin"));
    const QByteArray meshBytes = QByteArray(70000, '\x5a') + QByteArray("end");
    ASSERT_TRUE(WriteBytes(mesh, meshBytes));
    ASSERT_TRUE(preview.LoadLut(mesh));
    EXPECT_TRUE(preview.IsLutLoaded());
    QFile copy(TempFile(QStringLiteral("mesh_5.bin")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), meshBytes);
    copy.close();

    // An empty file is refused and takes the earlier copy with it.
    const QString empty = dir.filePath(QStringLiteral("empty.bin"));
    ASSERT_TRUE(WriteBytes(empty, QByteArray()));
    EXPECT_FALSE(preview.LoadLut(empty));
    EXPECT_FALSE(preview.IsLutLoaded());
    EXPECT_FALSE(copy.exists());
    EXPECT_FALSE(preview.LoadLut(dir.filePath(QStringLiteral("missing.bin"))));

    // Every tuning camera copies into the one model_tuning.cal: the last copy wins.
    StitchTuningCamera first, second;
    first.SetIndex(0);
    second.SetIndex(1);
    const QString a = dir.filePath(QStringLiteral("a.cal")), b = dir.filePath(QStringLiteral("b.cal"));
    ASSERT_TRUE(WriteBytes(a, "calibration a"));
    ASSERT_TRUE(WriteBytes(b, "calibration b"));
    ASSERT_TRUE(first.LoadCal(a));
    ASSERT_TRUE(second.LoadCal(b));
    EXPECT_TRUE(first.IsCalLoaded());
    QFile cal(TempFile(QStringLiteral("model_tuning.cal")));
    ASSERT_TRUE(cal.open(QIODevice::ReadOnly));
    EXPECT_EQ(cal.readAll(), QByteArray("calibration b"));
}

} // namespace
