/*
 * Turns a checker description into a synthetic capture and supplies the reference values the tests
 * compare with. Spec builds the scene and Render renders it. TrueDisplacementX reads the resulting
 * truth, while CrossingNear locates edges in a sampled profile.
 */
#include "CheckerScene.h"

#include <cmath>

namespace gcactest {

synthcap::SceneSpec CheckerScene::Spec() const
{
    synthcap::SceneSpec scene = synthcap::BasicScene(synthcap::SceneKind::Checker, "checker");
    scene.name = "checker";
    scene.format.width = width;
    scene.format.height = height;
    scene.format.bayer = bayer;
    scene.checker.square = square;
    scene.checker.blurSigma = blurSigma;
    scene.checker.originX = width / 2.0 + phaseX;
    scene.noise.enabled = noise;
    if (physical) {
        // Replaces the whole noise record, including the enabled flag set above.
        scene.noise = synthcap::PhotonSensor::WithReadSigma(12, 6400, black / 2.0).Noise();
        scene.iso = iso;
        scene.exposure = exposure;
    }
    scene.black.bowl = 0.0;
    scene.black.obRows = 0;
    for (int c = 0; c < 4; ++c)
        scene.black.levels[c] = black;
    const double norm = synthcap::HalfDiagonal(width, height);
    scene.aberration.enabled = redShift != 0.0 || blueShift != 0.0;
    // Rescales from half width to half diagonal: at 512 x 384 a redShift of 2 becomes 2 * 320 /
    // 256 = 2.5.
    scene.aberration.red = {redShift * norm / (width / 2.0)};
    scene.aberration.blue = {blueShift * norm / (width / 2.0)};
    return scene;
}

synthcap::Capture CheckerScene::Render() const
{
    return synthcap::MustRender(Spec());
}

double TrueDisplacementX(const synthcap::CaptureTruth &truth, int colour, int x)
{
    const double dx = x + 0.5 - truth.format.width / 2.0;
    // Also keeps r above zero when dx is 0, so the division below is defined.
    const double dy = 0.5; // the middle row's centre lies half a pixel below the frame centre
    const double r = std::hypot(dx, dy);
    const double d = colour == 0 ? truth.DisplacementR(r) : truth.DisplacementB(r);
    // The sign follows dx: an outward shift is negative left of the centre.
    return d * dx / r;
}

double CrossingNear(const std::vector<double> &profile, int from, int to, double level)
{
    for (int i = std::max(from, 0); i < to && i + 1 < static_cast<int>(profile.size()); ++i) {
        const double a = profile[i] - level;
        const double b = profile[i + 1] - level;
        if (a == 0.0)
            return i;
        // With a = -100 and b = 300 the crossing is at i + 0.25.
        if ((a < 0) != (b < 0))
            return i + a / (a - b);
    }
    return -1.0;
}

} // namespace gcactest
