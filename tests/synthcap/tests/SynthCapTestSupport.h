#pragma once

#include "SynthCapture.h"

#include <array>
#include <vector>

namespace synthcap {
namespace testing {

// A scene of the given kind without noise.
inline SceneSpec Clean(SceneKind kind)
{
    SceneSpec scene = BasicScene(kind, "test");
    scene.noise.enabled = false;
    return scene;
}

// Mean sample of each channel over a rectangle of a frame, averaged over frames.
inline Vec4 ChannelMeans(const Capture &capture, const Rect &rect)
{
    Vec4 sum{};
    Vec4 count{};
    for (const std::vector<std::uint16_t> &frame : capture.frames) {
        for (int y = rect.top; y <= rect.bottom; ++y) {
            for (int x = rect.left; x <= rect.right; ++x) {
                const int c = capture.format.Channel(x, y);
                sum[c] += frame[static_cast<size_t>(y) * capture.format.width + x];
                count[c] += 1.0;
            }
        }
    }
    Vec4 mean{};
    for (int c = 0; c < 4; ++c)
        mean[c] = count[c] > 0 ? sum[c] / count[c] : 0.0;
    return mean;
}

inline Rect WholeFrame(const SensorFormat &f) { return {0, 0, f.width - 1, f.height - 1}; }

// Position of the edge in samples first..last of a row profile: the
// centroid of the differences, each placed on the border between its two
// samples (sample i covers [i, i + 1)).
inline double EdgeCentroid(const std::vector<double> &row, int first, int last)
{
    double weighted = 0.0;
    double total = 0.0;
    for (int i = first; i < last; ++i) {
        const double d = row[i + 1] - row[i];
        weighted += (i + 1) * d;
        total += d;
    }
    return weighted / total;
}

} // namespace testing
} // namespace synthcap
