#pragma once

#include "RigViews.h"
#include "TestWait.h"

#include "design/DesignCalibManager.h"

#include <QFile>
#include "ThreadSignalSpy.h"
#include <QString>

#include <gtest/gtest.h>

// The camera of the rendered photograph folders: the smallest image size the DIS conversion
// takes, a little barrel distortion.
inline camgeomtest::KnownCamera DisTestCamera()
{
    camgeomtest::KnownCamera camera;
    camera.width = 1280;
    camera.height = 720;
    camera.focal = 900.0;
    camera.k1 = -0.06;
    return camera;
}

// Writes `count` views covering the image as "view_NN.jpg" into folder; seed varies the noise.
inline void RenderViews(const QString &folder, const camgeomtest::KnownCamera &camera, int count, int seed)
{
    const camgeomtest::BoardViews views(camera);
    const std::vector<rigrender::Chessboard> boards = views.Covering(count);
    for (size_t i = 0; i < boards.size(); ++i) {
        const QString name = QStringLiteral("%1/view_%2.jpg").arg(folder).arg(int(i), 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(camgeomtest::WriteJpeg(QFile::encodeName(name).toStdString(),
                                           views.Render({boards[i]}, uint64_t(seed) + i)));
    }
}

// Renders four views into folder and runs the design calibration on them (coefficient 0 only).
inline void CalibrateDesign(const QString &folder)
{
    ASSERT_NO_FATAL_FAILURE(RenderViews(folder, DisTestCamera(), 4, 3));
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    ASSERT_TRUE(manager->SetImageFolder(folder));
    ASSERT_TRUE(manager->LoadImageFolder(folder));
    manager->SetDistCoeffType(1);
    ThreadSignalSpy finished(manager, SIGNAL(DesignCalibFinish(int, QString)));
    manager->StartCalibration();
    ASSERT_TRUE(WaitUntil([&] { return finished.count() >= 1; }, 120000));
    ASSERT_EQ(finished.at(0).at(0).toInt(), 0) << finished.at(0).at(1).toString().toStdString();
}
