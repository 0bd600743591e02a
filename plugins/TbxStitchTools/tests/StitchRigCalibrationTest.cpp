// A rendered two-camera fisheye rig calibrated through the calibration page with the real
// panorama calibration library; the exported file must hold the rig's true relative rotation.
#include "calibration/TbxStitchCalibrationDlg.h"
#include "calibration/TbxStitchCalibrationManager.h"
#include "shell/TbxStitchToolsDlg.h"

#include "MessageParts.h"
#include "StitchTestSupport.h"
#include "TestLog.h"
#include "TestWait.h"
#include "ThreadSignalSpy.h"

#include "interface/helix360_cal_file.h"
#include "util/PathManager.h"

#include <rigrender/JobFolder.h>
#include <rigrender/Rig.h>

#include <Eigen/Dense>
#include <Eigen/SVD>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace rigrender;

constexpr double kPi = 3.14159265358979323846;

// The first two cameras of the three-fisheye rig (yaw 0 and 120 degrees, 190-degree lenses).
Rig TwoFisheyes()
{
    const std::vector<CameraSpec> specs = Rig::fisheye3().specs();
    return Rig::fromSpecs({specs[0], specs[1]});
}

// The rotation that turns the estimated camera's rays of a pixel grid into the true camera's.
Eigen::Matrix3d EstimatedToTrue(const CameraModel &estimated, const CameraModel &truth, int width, int height)
{
    Eigen::Matrix3d covariance = Eigen::Matrix3d::Zero();
    for (int y = height / 8; y < height; y += height / 4) {
        for (int x = width / 8; x < width; x += width / 4) {
            Vec3 a, b;
            if (!estimated.backProject({double(x), double(y)}, &a) || !truth.backProject({double(x), double(y)}, &b))
                continue;
            covariance += Eigen::Vector3d(b.x, b.y, b.z) * Eigen::Vector3d(a.x, a.y, a.z).transpose();
        }
    }
    const Eigen::JacobiSVD<Eigen::Matrix3d> svd(covariance, Eigen::ComputeFullU | Eigen::ComputeFullV);
    Eigen::Matrix3d sign = Eigen::Matrix3d::Identity();
    sign(2, 2) = (svd.matrixU() * svd.matrixV().transpose()).determinant() < 0 ? -1.0 : 1.0;
    return svd.matrixU() * sign * svd.matrixV().transpose();
}

double AngleDeg(const Eigen::Matrix3d &rotation)
{
    return std::acos(std::clamp((rotation.trace() - 1.0) / 2.0, -1.0, 1.0)) * 180.0 / kPi;
}

class StitchRigCalibration : public ::testing::Test
{
protected:
    // Renders the folder and sets the page up for it.
    void Render()
    {
        PathManager::GetInstance()->InitPaths();
        ASSERT_TRUE(dir.isValid());
        job.folder = dir.filePath(QStringLiteral("images")).toStdString();
        // The renderer's default job: as many frames as the page's checks want.
        const Status status = writeJobFolder(rig, job, &rendered);
        ASSERT_TRUE(status.ok) << status.error;
        ASSERT_TRUE(rendered.pairsWithoutFrames.empty());
        ASSERT_TRUE(window.Init());
        page = window.CalibrationPage();
        answers.Select(QString::fromStdString(job.folder));
        page->findChild<QPushButton *>(QStringLiteral("btnBrowse"))->click();
        auto *table = page->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
        table->item(0, 1)->setText(QStringLiteral("800")); // "Use the same option" copies it to route 1
        table->item(0, 2)->setText(QStringLiteral("600"));
        table->item(0, 3)->setText(QStringLiteral("190"));
    }

    const Rig rig = TwoFisheyes();
    QTemporaryDir dir;
    JobOptions job;
    JobResult rendered;
    StitchAnswers answers;
    TbxStitchToolsDlg window;
    TbxStitchCalibrationDlg *page = nullptr;
    TbxStitchCalibrationManager *manager = TbxStitchCalibrationManager::GetInstance();
};

TEST_F(StitchRigCalibration, TheRenderedFolderPassesTheChecksAndGivesTheJobOfItsRoutes)
{
    ASSERT_NO_FATAL_FAILURE(Render());
    QStringList names = TbxStitchCalibrationManager::ListJpgFiles(QString::fromStdString(job.folder));
    EXPECT_EQ(names.size(), 40);
    for (const char *name : {"camera0_00.jpg", "camera1_09.jpg", "camera0_01_00.jpg", "camera1_01_09.jpg"})
        EXPECT_TRUE(names.contains(QLatin1String(name))) << name;
    EXPECT_TRUE(manager->PrepareCalibration()) << manager->TakeLastError().toStdString();
    QFile written(manager->GetJobConfigPath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    JobDescription expected;
    expected.baseDirectory = job.folder;
    expected.outputFilename = QFile::encodeName(TbxStitchCalibrationManager::ResultPath()).toStdString();
    expected.routes = jobRoutes(rig, "camera");
    EXPECT_EQ(written.readAll().toStdString(), jobConfigText(expected));
}

TEST_F(StitchRigCalibration, ThePageCalibratesARenderedRigAndExportsItsRotation)
{
    ASSERT_NO_FATAL_FAILURE(Render());
    ThreadSignalSpy started(manager, SIGNAL(MSG_CALIBRATE_START()));
    ThreadSignalSpy finished(manager, SIGNAL(MsgCalibrateFinish(bool)));
    const QString exported = dir.filePath(QStringLiteral("rig.cal"));
    answers.Select(exported); // the save dialog that opens after the run
    DrainLog();
    page->findChild<QPushButton *>(QStringLiteral("btnCalib"))->click();
    ASSERT_TRUE(WaitUntil([&] { return page->IsCalibrated(); }, 540000)) << answers.Boxes().join('\n').toStdString();
    // The rendered job holds pair frames whose board lies too far out in one camera: the page
    // names each frame whose board the library did not find, and where its image is.
    ASSERT_EQ(answers.Boxes().size(), 1);
    const QString warning = answers.Boxes().first();
    const QDir images(QDir::current().absoluteFilePath(QStringLiteral("tmp")));
    EXPECT_TRUE(Names(warning, {QStringLiteral("Warning: The 9 x 6 chessboard was not found in "), images.path()}));
    QRegularExpressionMatchIterator frames =
        QRegularExpression(QStringLiteral("(\\w+) camera (\\d+) frame (\\d+)")).globalMatch(warning);
    QStringList failedImages;
    while (frames.hasNext()) {
        const QRegularExpressionMatch frame = frames.next();
        failedImages << QStringLiteral("%1_vid_%2_%3_failed.jpg").arg(frame.captured(1), frame.captured(2), frame.captured(3));
    }
    ASSERT_FALSE(failedImages.isEmpty()) << warning.toStdString();
    EXPECT_TRUE(warning.contains(QStringLiteral(" found in %1 frames: ").arg(failedImages.size()))) << warning.toStdString();
    for (const QString &image : failedImages)
        EXPECT_TRUE(images.exists(image)) << image.toStdString();
    EXPECT_EQ(started.count(), 1);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(DrainLog().contains(QStringLiteral("Calibration finished with return code 0.\n")));

    const QRegularExpression twoDecimals(QStringLiteral("^-?\\d+\\.\\d\\d$"));
    for (const char *name : {"labMaxi", "labAverage", "labTotalMat", "labTotalDis", "labMin"})
        EXPECT_TRUE(twoDecimals.match(page->findChild<QLabel *>(QLatin1String(name))->text()).hasMatch()) << name;
    EXPECT_LT(manager->GetResult().mean_reprojection_error, 0.5);
    EXPECT_GT(manager->GetResult().matched_point_count, 0.0);

    ASSERT_TRUE(QFile::exists(exported));
    panocalib::helix360_cal_file calibration(1000.0f);
    ASSERT_EQ(calibration.load(QFile::encodeName(exported).constData()), 0);
    ASSERT_EQ(calibration.camera_models().size(), 2u);
    Eigen::Matrix3d toTruth[2];
    for (int k = 0; k < 2; ++k) {
        std::map<int, double> values;
        for (const auto &entry : calibration.camera_models()[size_t(k)])
            values[int(entry.first)] = entry.second;
        toTruth[k] = EstimatedToTrue(CameraModel::fromMap(values), rig.cameras[size_t(k)].model, 800, 600);
    }
    // The calibration may place the rig in a frame of its own; the cameras' relative turn is the truth's.
    EXPECT_LT(AngleDeg(toTruth[0].transpose() * toTruth[1]), 0.2);
}

} // namespace

namespace {

// The fields a new page opens with (3000 x 3000, 200 degrees) on the renderer's 800 x 600 job:
// the run names the routes whose frames are of another size before the library is called.
TEST_F(StitchRigCalibration, FieldsOfAnotherSizeThanTheFramesAreNamedBeforeTheRun)
{
    ASSERT_NO_FATAL_FAILURE(Render());
    auto *table = page->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    table->item(0, 1)->setText(QStringLiteral("3000"));
    table->item(0, 2)->setText(QStringLiteral("3000"));
    table->item(0, 3)->setText(QStringLiteral("200"));
    ThreadSignalSpy started(manager, SIGNAL(MSG_CALIBRATE_START()));
    page->findChild<QPushButton *>(QStringLiteral("btnCalib"))->click();
    ASSERT_TRUE(WaitUntil([&] { return !answers.Boxes().isEmpty(); }, 60000));
    EXPECT_EQ(answers.Boxes(),
              QStringList(QStringLiteral("Error: The frames of route 0 are 800 x 600 pixels, but its Width and Height are "
                                         "3000 x 3000.\nThe frames of route 1 are 800 x 600 pixels, but its Width and "
                                         "Height are 3000 x 3000.")));
    EXPECT_EQ(started.count(), 0);
}

// A frame that the page's checks take but the library cannot read: the library's own line about
// it reaches the error box, with the platform's separators.
TEST_F(StitchRigCalibration, WhatTheLibraryPrintsAboutAFrameReachesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(Render());
    const QString frame = QDir(QString::fromStdString(job.folder)).filePath(QStringLiteral("camera0_00.jpg"));
    ASSERT_TRUE(WriteBytes(frame, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"600\">"
                                  "<rect width=\"800\" height=\"600\" fill=\"grey\"/></svg>"));
    ThreadSignalSpy finished(manager, SIGNAL(MsgCalibrateFinish(bool)));
    page->findChild<QPushButton *>(QStringLiteral("btnCalib"))->click();
    ASSERT_TRUE(WaitUntil([&] { return !answers.Boxes().isEmpty(); }, 540000));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    const QString box = answers.Boxes().first();
    EXPECT_TRUE(box.startsWith(QStringLiteral("Error: The algroithm got error. Error Num is "))) << box.toStdString();
    const QStringList lines = box.split(QLatin1Char('\n'));
    const auto named = std::find_if(lines.begin(), lines.end(), [&](const QString &line) {
        return line.contains(QStringLiteral("camera0_00.jpg"));
    });
    ASSERT_NE(named, lines.end()) << box.toStdString();
    EXPECT_EQ(*named, QStringLiteral("Error opening image file ") + frame);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const QString &line) { return line.contains(".jpg"); }), 1)
        << box.toStdString();
    EXPECT_FALSE(box.contains(QLatin1Char('\\'))) << box.toStdString();
}

} // namespace
