// The colour matrix of a rendered pair through the real colour-matrix library: the right camera
// sees the chart through the inverse of a known matrix, and the manager must give it back.
#include "colour/CCMMatlabAvs.h"
#include "colour/TbxStitchColorCorrectionManager.h"

#include "StitchColourSupport.h"

#include "SynthCapture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace synthcap;
using Manager = TbxStitchColorCorrectionManager;

// The correction to recover: rows summing to 1.
const Mat3 kCorrection = {1.2, -0.12, -0.08, -0.06, 1.1, -0.04, -0.05, -0.15, 1.2};

// A white-balanced chart (its greys neutral) on 12-bit RGGB frames without noise or black level.
Capture RenderWith(const Mat3 &cameraMatrix)
{
    SceneSpec scene = BasicScene(SceneKind::Chart24, "cc24");
    scene.noise.enabled = false;
    scene.black.levels = {0.0, 0.0, 0.0, 0.0};
    scene.cameraMatrix = cameraMatrix;
    return MustRender(scene);
}

TEST(StitchColourSolver, TheMatrixOfARenderedPairIsTheTrueCorrection)
{
    // Left: linear sRGB, mixed a little towards grey so that every patch stays inside the gamut.
    const Mat3 towardsGrey = {0.8, 0.1, 0.1, 0.1, 0.8, 0.1, 0.1, 0.1, 0.8};
    const Mat3 left = Mul(towardsGrey, Inverse(SrgbToXyzMatrix()));
    const Capture leftCapture = RenderWith(left);
    const Capture rightCapture = RenderWith(Mul(Inverse(kCorrection), left));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("left")) && QDir(dir.path()).mkpath(QStringLiteral("right")));
    const QString name = QStringLiteral("RAW_640x480_12bits_RGGB_0001.raw");
    const QString leftPath = dir.filePath(QStringLiteral("left/") + name);
    const QString rightPath = dir.filePath(QStringLiteral("right/") + name);
    ASSERT_TRUE(WriteRawFile(leftPath, leftCapture.frames[0]));
    ASSERT_TRUE(WriteRawFile(rightPath, rightCapture.frames[0]));
    ASSERT_TRUE(LoadSide(true, leftPath));
    ASSERT_TRUE(LoadSide(false, rightPath));

    Manager::PatchRects rects{};
    for (int p = 0; p < 24; ++p) {
        const Rect &r = leftCapture.truth.patches[size_t(p)].rect;
        rects[size_t(p)] = {r.left, r.top, r.right + 1, r.bottom + 1};
    }
    Manager *manager = Manager::GetInstance();
    manager->SetBlackLevel(0);
    manager->StartCalibration(false, true, rects, rects);
    ASSERT_TRUE(manager->CcmDone()) << manager->GetErrorInfo().toStdString();
    for (int i = 0; i < 9; ++i) {
        double value = 0.0;
        ASSERT_TRUE(manager->GetMatrix(i / 3, i % 3, value));
        EXPECT_NEAR(value, kCorrection[size_t(i)], 0.02) << "element " << i;
    }
    // The codes are the matrix scaled to rows of 256, in sign-magnitude form.
    for (int r = 0; r < 3; ++r) {
        int sum = 0;
        for (int c = 0; c < 3; ++c) {
            int32_t code = 0;
            ASSERT_TRUE(manager->GetRegisterMatrix(r, c, code));
            const int value = (code & 0x8000) ? -(code & 0x7FFF) : code;
            EXPECT_NEAR(value, kCorrection[size_t(3 * r + c)] * 256.0, 6.0) << r << "," << c;
            sum += value;
        }
        EXPECT_EQ(sum, 256);
    }
}

} // namespace
