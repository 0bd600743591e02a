#pragma once

// Checker charts with lateral chromatic aberration, rendered by the synthetic-capture
// library: R and B imaged farther out than G by dR(r) = redShift r / (W / 2) and
// dB(r) = blueShift r / (W / 2) (a magnification about the frame centre, redShift pixels at
// the left and right edges), edges softened by the lens, default sensor noise.

#include "SynthCapture.h"

#include <cstdint>
#include <vector>

namespace gcactest {

struct CheckerScene {
    int width = 512;
    int height = 384;
    int bayer = 0;
    int square = 24;
    double phaseX = 5.0;    // square corner this far right of the centre column
    double blurSigma = 1.0; // lens blur, pixels
    double redShift = 2.0;
    double blueShift = 1.5;
    int black = 64;
    bool noise = true;
    // A physical sensor instead of the default noise: read noise of half the black level at
    // ISO 6400, the white squares' G at `exposure` of the range.
    bool physical = false;
    int iso = 100;
    double exposure = 0.8;

    double CentreX() const { return width / 2.0; }
    synthcap::SceneSpec Spec() const;
    synthcap::Capture Render() const;
};

// The true horizontal displacement of R (colour 0) or B (2) at pixel x of the middle row,
// outward positive on each side.
double TrueDisplacementX(const synthcap::CaptureTruth &truth, int colour, int x);

// Position where a profile crosses level between columns from and to (linear between
// samples); negative when there is none.
double CrossingNear(const std::vector<double> &profile, int from, int to, double level);

} // namespace gcactest
