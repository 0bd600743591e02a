// The checks of the image folder before a calibration run, one generated folder per case, and the
// job configuration written on the way.
#include "calibration/StitchCalibRoute.h"
#include "calibration/TbxStitchCalibrationManager.h"

#include "StitchTestSupport.h"
#include "TestLog.h"
#include "ThreadSignalSpy.h"

#include "util/PathManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A folder of images named as a calibration expects them.
class ImageFolder
{
public:
    ImageFolder() { EXPECT_TRUE(m_dir.isValid()); }
    QString Path() const { return m_dir.path(); }
    // Single-camera images prefix<route>_<n>.jpg for the numbers.
    ImageFolder &Singles(int route, int first, int count, const QString &prefix = QStringLiteral("camera"))
    {
        for (int n = first; n < first + count; ++n)
            Add(QStringLiteral("%1%2_%3.jpg").arg(prefix).arg(route).arg(n, 2, 10, QLatin1Char('0')));
        return *this;
    }
    // Pair images of routes i < j: both twins of every number.
    ImageFolder &Pairs(int i, int j, int count, const QString &prefix = QStringLiteral("camera"))
    {
        for (int k = 0; k < count; ++k) {
            for (int route : {i, j})
                Add(QStringLiteral("%1%2_%3%4_%5.jpg").arg(prefix).arg(route).arg(i).arg(j).arg(k, 2, 10, QLatin1Char('0')));
        }
        return *this;
    }
    ImageFolder &Add(const QString &name, int width = 400, int height = 400)
    {
        EXPECT_TRUE(WriteJpeg(m_dir.filePath(name), width, height)) << name.toStdString();
        return *this;
    }
    ImageFolder &Bytes(const QString &name, const QByteArray &bytes)
    {
        EXPECT_TRUE(WriteBytes(m_dir.filePath(name), bytes));
        return *this;
    }
    ImageFolder &Remove(const QString &name)
    {
        EXPECT_TRUE(QFile::remove(m_dir.filePath(name)));
        return *this;
    }

private:
    QTemporaryDir m_dir;
};

// The lines of a message, one a line.
QString Lines(const QStringList &lines) { return lines.join(QLatin1Char('\n')); }

// A complete folder of two routes: ten singles each and ten pairs.
ImageFolder &Complete(ImageFolder &folder) { return folder.Singles(0, 0, 10).Singles(1, 0, 10).Pairs(0, 1, 10); }

class StitchFolderCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PathManager::GetInstance()->InitPaths();
        manager = TbxStitchCalibrationManager::GetInstance();
        manager->Init();
        // The folders' frames are 400 x 400 pixels.
        for (unsigned r = 0; r < 8; ++r) {
            manager->GetRoute(r)->SetWidth(400);
            manager->GetRoute(r)->SetHeight(400);
        }
        QFile::remove(manager->GetJobConfigPath());
    }
    TbxStitchCalibrationManager *manager = nullptr;
};

TEST_F(StitchFolderCheck, EachFaultOfTheFolderGivesItsMessage)
{
    struct Case {
        const char *name;
        std::function<void(ImageFolder &)> fill;
        int routes;
        QString error; // empty: the folder passes
    };
    const QString tooSmall = QStringLiteral("The image size is too small. Please select another folder");
    const Case cases[] = {
        {"complete", [](ImageFolder &f) { Complete(f); }, 2, QString()},
        {"a missing prefix", [](ImageFolder &f) { f.Singles(0, 0, 10); }, 2,
         QStringLiteral("Route count does not match the files in the directory.")},
        {"a small jpg", [](ImageFolder &f) { Complete(f).Add(QStringLiteral("other.jpg"), 399, 800); }, 2,
         tooSmall + QStringLiteral("\nother.jpg is 399 x 800 pixels, smaller than 400 x 400.")},
        {"a large jpg", [](ImageFolder &f) { Complete(f).Add(QStringLiteral("other.jpg"), 400, 8193); }, 2,
         tooSmall + QStringLiteral("\nother.jpg is 400 x 8193 pixels, larger than 8192 x 8192.")},
        {"an unreadable jpg", [](ImageFolder &f) { Complete(f).Bytes(QStringLiteral("camera1_99.jpg"), "not a picture"); }, 2,
         tooSmall + QStringLiteral("\ncamera1_99.jpg cannot be read as an image.")},
        {"one-digit numbers",
         [](ImageFolder &f) {
             Complete(f);
             for (int n = 0; n < 10; ++n)
                 f.Remove(QStringLiteral("camera0_%1.jpg").arg(n, 2, 10, QLatin1Char('0'))).Add(QStringLiteral("camera0_%1.jpg").arg(n));
         },
         2, QStringLiteral("camera0 is non-existent!")},
        {"9 singles", [](ImageFolder &f) { Complete(f).Remove(QStringLiteral("camera1_04.jpg")); }, 2,
         QStringLiteral("The total files of camera1 is less than 10, the result may be inaccurate!\n"
                        "The file name No. of camera1 must be two digits, for example: camera1_01.jpg.\n"
                        "camera1_04.jpg is non-existent!")},
        {"numbers 150..159", [](ImageFolder &f) { f.Singles(0, 150, 10).Singles(1, 0, 10).Pairs(0, 1, 10); }, 2, QString()},
        {"numbers 200..209", [](ImageFolder &f) { f.Singles(0, 200, 10).Singles(1, 0, 10).Pairs(0, 1, 10); }, 2,
         QStringLiteral("camera0 is non-existent!")},
        {"a missing twin", [](ImageFolder &f) { Complete(f).Remove(QStringLiteral("camera1_01_03.jpg")); }, 2,
         QStringLiteral("camera1_01_03.jpg is non-existent!")},
        {"9 pairs", [](ImageFolder &f) { f.Singles(0, 0, 10).Singles(1, 0, 10).Pairs(0, 1, 9); }, 2,
         QStringLiteral("The total files of camera0_01 is less than 10, the result may be inaccurate!\n"
                        "The file name No. of camera0_01 must be two digits,for example: camera0_01_01.jpg.")},
        {"no pairs", [](ImageFolder &f) { f.Singles(0, 0, 10).Singles(1, 0, 10); }, 2,
         QStringLiteral("camera0_xx_xx.jpg is non-existent!\ncamera1_xx_xx.jpg is non-existent!")},
        {"route count 2 with camera2 files", [](ImageFolder &f) { Complete(f).Singles(2, 0, 3).Pairs(1, 2, 2); }, 2, QString()},
        {"three routes, the last in pairs only with lower routes",
         [](ImageFolder &f) { Complete(f).Singles(2, 0, 10).Pairs(1, 2, 10); }, 3, QString()},
        {"upper-case suffix is no image",
         [](ImageFolder &f) {
             f.Singles(0, 0, 10).Pairs(0, 1, 10);
             for (int n = 0; n < 10; ++n)
                 f.Add(QStringLiteral("camera1_%1.JPG").arg(n, 2, 10, QLatin1Char('0')));
         },
         2, QStringLiteral("camera1 is non-existent!")},
        // Every frame that keeps the folder from a calibration is named with what is wrong with it.
        {"five missing twins",
         [](ImageFolder &f) {
             Complete(f).Singles(2, 0, 10).Pairs(1, 2, 10);
             for (const char *name :
                  {"camera1_01_00.jpg", "camera0_01_04.jpg", "camera1_01_09.jpg", "camera2_12_02.jpg", "camera1_12_07.jpg"})
                 f.Remove(QLatin1String(name));
         },
         3,
         Lines({"camera1_01_00.jpg is non-existent!", "camera0_01_04.jpg is non-existent!",
                "camera1_01_09.jpg is non-existent!", "camera2_12_02.jpg is non-existent!",
                "camera1_12_07.jpg is non-existent!"})},
        {"random bytes and a frame of another size",
         [](ImageFolder &f) {
             Complete(f).Add(QStringLiteral("camera0_05.jpg"), 320, 240);
             for (const char *name : {"camera0_01.jpg", "camera0_01_03.jpg", "camera1_07.jpg", "camera1_01_08.jpg", "notes.jpg"})
                 f.Bytes(QLatin1String(name), QByteArray::fromHex("8f3e01c7d2aa5b09e4f1763c"));
         },
         2,
         Lines({tooSmall, "camera0_01.jpg cannot be read as an image.", "camera0_01_03.jpg cannot be read as an image.",
                "camera0_05.jpg is 320 x 240 pixels, smaller than 400 x 400.",
                "camera1_01_08.jpg cannot be read as an image.", "camera1_07.jpg cannot be read as an image.",
                "notes.jpg cannot be read as an image.",
                "The total files of camera0_01 is less than 10, the result may be inaccurate!\n"
                "The file name No. of camera0_01 must be two digits,for example: camera0_01_01.jpg."})},
        {"two routes without images",
         [](ImageFolder &f) {
             f.Singles(1, 0, 10).Add(QStringLiteral("camera0_01_00.jpg")).Add(QStringLiteral("camera2_x.jpg"));
         },
         3,
         Lines({"camera0 is non-existent!", "camera2 is non-existent!", "camera1_01_00.jpg is non-existent!",
                "camera0_xx_xx.jpg is non-existent!", "camera1_xx_xx.jpg is non-existent!",
                "camera2_xx_xx.jpg is non-existent!"})},
        // A frame cut to half its bytes, one of another size than its route, a missing frame of
        // a short single set and a missing twin: all named at once, each with its reason.
        {"every kind of fault at once",
         [](ImageFolder &f) {
             Complete(f).Add(QStringLiteral("camera1_06.jpg"), 640, 480).Remove(QStringLiteral("camera0_01_07.jpg"));
             f.Remove(QStringLiteral("camera0_04.jpg"));
             QFile frame(QDir(f.Path()).filePath(QStringLiteral("camera0_01_02.jpg")));
             ASSERT_TRUE(frame.open(QIODevice::ReadWrite));
             ASSERT_TRUE(frame.resize(frame.size() / 2));
         },
         2,
         Lines({"camera0_01_02.jpg is truncated: its JPEG data ends before the image does.",
                "The total files of camera0 is less than 10, the result may be inaccurate!\n"
                "The file name No. of camera0 must be two digits, for example: camera0_01.jpg.",
                "camera0_04.jpg is non-existent!", "camera0_01_07.jpg is non-existent!",
                "camera1_06.jpg is 640 x 480 pixels, but the Width and Height of route 1 are 400 x 400."})},
        {"frames of another size than their routes",
         [](ImageFolder &f) {
             Complete(f);
             TbxStitchCalibrationManager::GetInstance()->GetRoute(0)->SetWidth(3000);
             TbxStitchCalibrationManager::GetInstance()->GetRoute(1)->SetHeight(720);
         },
         2,
         Lines({"The frames of route 0 are 400 x 400 pixels, but its Width and Height are 3000 x 400.",
                "The frames of route 1 are 400 x 400 pixels, but its Width and Height are 400 x 720."})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImageFolder folder;
        c.fill(folder);
        manager->SetBaseDirectory(folder.Path());
        manager->SetRouteCount(c.routes);
        DrainLog();
        EXPECT_EQ(manager->PrepareCalibration(), c.error.isEmpty());
        EXPECT_EQ(manager->TakeLastError().toStdString(), c.error.toStdString());
        if (c.error.isEmpty()) {
            EXPECT_EQ(DrainLog(), QStringList(QStringLiteral(
                                      "Calibration start with parameters: Route number: %1, chess board [9, 6] with size 50\n")
                                                  .arg(c.routes)));
        }
    }
}

TEST_F(StitchFolderCheck, WithoutAFolderNothingIsChecked)
{
    manager->SetBaseDirectory(QString());
    EXPECT_FALSE(manager->PrepareCalibration());
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("You need to choose a base directory that contains all image files."));
    EXPECT_TRUE(manager->TakeLastError().isEmpty());
    EXPECT_FALSE(QFile::exists(manager->GetJobConfigPath()));
}

TEST_F(StitchFolderCheck, TheJobConfigurationIsWrittenBeforeTheSetChecksAndRefusedTextWritesNothing)
{
    ImageFolder folder;
    folder.Singles(0, 0, 10).Singles(1, 0, 10);
    manager->SetBaseDirectory(folder.Path());
    manager->SetRouteCount(2);
    manager->SetSquareSize(37.5f);
    EXPECT_FALSE(manager->PrepareCalibration()); // no pairs
    QFile job(manager->GetJobConfigPath());
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    const QByteArray text = job.readAll();
    job.close();
    EXPECT_TRUE(text.startsWith(QStringLiteral("base_directory: '%1'\r\noutput_filename: '%2'\r\n")
                                    .arg(folder.Path(), TbxStitchCalibrationManager::ResultPath())
                                    .toUtf8()));
    EXPECT_EQ(text.count("board_scale: 37.5}"), 3);

    // A refused prefix leaves the last file as it was and names the field.
    ASSERT_TRUE(QFile::remove(manager->GetJobConfigPath()));
    ImageFolder odd;
    odd.Singles(0, 0, 10, QStringLiteral("c.m")).Singles(1, 0, 10);
    manager->SetBaseDirectory(odd.Path());
    manager->GetRoute(0)->SetPrefix(QStringLiteral("c.m"));
    EXPECT_FALSE(manager->PrepareCalibration());
    EXPECT_EQ(manager->TakeLastError(),
              QStringLiteral("The file name prefix of route 0 contains \".\", which is not allowed in a file name prefix."));
    EXPECT_FALSE(QFile::exists(manager->GetJobConfigPath()));
}

TEST_F(StitchFolderCheck, ARunThatFailsItsChecksEndsOnceWithoutStarting)
{
    ImageFolder folder;
    folder.Singles(0, 0, 10);
    manager->SetBaseDirectory(folder.Path());
    manager->SetRouteCount(2);
    ThreadSignalSpy started(manager, SIGNAL(MSG_CALIBRATE_START()));
    ThreadSignalSpy finished(manager, SIGNAL(MsgCalibrateFinish(bool)));
    EXPECT_TRUE(manager->Calibrate());
    ASSERT_TRUE(finished.count() == 1 || finished.wait(10000));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("Route count does not match the files in the directory."));
}

TEST_F(StitchFolderCheck, RouteSettingsAndTheChessboardAreClamped)
{
    StitchCalibRoute route(3);
    struct Case {
        void (StitchCalibRoute::*set)(uint32_t);
        uint32_t (StitchCalibRoute::*get)() const;
        uint32_t in, out;
    };
    const Case cases[] = {
        {&StitchCalibRoute::SetWidth, &StitchCalibRoute::GetWidth, 100, 400},
        {&StitchCalibRoute::SetWidth, &StitchCalibRoute::GetWidth, 9000, 8192},
        {&StitchCalibRoute::SetHeight, &StitchCalibRoute::GetHeight, 0, 400},
        {&StitchCalibRoute::SetHeight, &StitchCalibRoute::GetHeight, 1080, 1080},
        {&StitchCalibRoute::SetFov, &StitchCalibRoute::GetFov, 10, 20},
        {&StitchCalibRoute::SetFov, &StitchCalibRoute::GetFov, 400, 360},
    };
    for (const Case &c : cases) {
        (route.*c.set)(c.in);
        EXPECT_EQ((route.*c.get)(), c.out) << c.in;
    }
    StitchCalibRoute copy(5);
    route.SetPrefix(QStringLiteral("cam"));
    route.SetLensType(2);
    copy.CopyFrom(route);
    EXPECT_EQ(copy.GetIndex(), 5u);
    EXPECT_EQ(copy.GetPrefix(), QStringLiteral("cam"));
    EXPECT_EQ(copy.GetLensType(), 2);
    EXPECT_EQ(copy.GetFov(), 360u);

    for (const auto &c : {std::pair<int, int>{1, 2}, {25, 20}, {-3, 2}, {9, 9}}) {
        manager->SetChessboardCountX(c.first);
        manager->SetChessboardCountY(c.first);
        EXPECT_EQ(manager->GetChessboardCountX(), c.second);
        EXPECT_EQ(manager->GetChessboardCountY(), c.second);
    }
    for (const auto &c : {std::pair<float, float>{5, 10}, {600, 500}, {37.5f, 37.5f}}) {
        manager->SetSquareSize(c.first);
        EXPECT_EQ(manager->GetSquareSize(), c.second);
    }
    EXPECT_EQ(manager->GetRoute(7)->GetIndex(), 7u);
    EXPECT_EQ(manager->GetRoute(8), nullptr);
}

} // namespace
