#pragma once

#include "RigViews.h"

#include <QFile>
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
