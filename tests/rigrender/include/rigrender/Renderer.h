#pragma once

// Renders what one camera of a rig sees of a scene.

#include "rigrender/Rig.h"
#include "rigrender/Scene.h"

#include <opencv2/core.hpp>

#include <cstdint>

namespace rigrender {

struct RenderSettings
{
    // Supersamples per pixel: samples x samples everywhere, edgeSamples x edgeSamples where
    // the first samples differ by more than edgeThreshold (8-bit units) in a channel.
    int samples = 4;
    int edgeSamples = 8;
    double edgeThreshold = 2.0;
    // Optical blur (Gaussian, deviation in pixels) and sensor noise (Gaussian, deviation in
    // 8-bit units, from the seeded generator); 0 turns either off.
    double blurSigma = 1.0;
    double noiseSigma = 1.0;
    std::uint64_t seed = 1;
    int threads = 0; // 0: the processor count, at most 8

    // No blur and no noise: the supersampled scene alone.
    static RenderSettings clean();
};

// The image of camera k: 8-bit BGR, width x height. Pixels without a viewing ray (outside a
// circular fisheye's image circle) are black. The output depends on the settings and the
// seed only, not on the thread count. Throws std::out_of_range for a bad camera index.
cv::Mat renderImage(const Rig &rig, int camera, const Scene &scene, const RenderSettings &settings = {});

} // namespace rigrender
