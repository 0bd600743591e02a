#pragma once

// Flat fields for the lens-shading tests, rendered by the synthetic-capture library: a
// sensor signal given directly per colour, a radial gain surface per channel
// (1 + c rho^2, rho the distance from the channel's centre over half the frame diagonal),
// black levels per channel and the default photon-transfer noise. Header-only.

#include "SynthCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace shadingtest {

struct FlatChannel {
    double fallOff = -0.45; // c of 1 + c rho^2
    double centreX = -1.0;  // pixels; -1: the frame centre
    double centreY = -1.0;
    double black = 200.0;
};

struct FlatScene {
    int width = 640;
    int height = 480;
    int bayer = 0;
    int bits = 12;
    bool noise = true;
    std::uint64_t seed = 1;
    std::array<double, 3> signal{0.8, 1.0, 0.65}; // R, G, B relative to the G of the exposure
    std::array<FlatChannel, 4> channel{};        // R, Gr, Gb, B

    synthcap::SceneSpec Spec() const
    {
        synthcap::SceneSpec scene = synthcap::BasicScene(synthcap::SceneKind::Flat, "flat");
        scene.name = "flat";
        scene.format.width = width;
        scene.format.height = height;
        scene.format.bayer = bayer;
        synthcap::ChangeBits(scene, bits);
        scene.useFlatSignal = true;
        scene.flatSignal = {signal[0], signal[1], signal[2], 0.0};
        scene.exposure = 0.8;
        scene.seed = seed;
        scene.noise.enabled = noise;
        scene.gain.kind = synthcap::GainModel::Kind::Radial;
        for (int c = 0; c < 4; ++c) {
            scene.gain.radial[c] = {channel[c].centreX, channel[c].centreY, {channel[c].fallOff}};
            scene.black.levels[c] = channel[c].black;
        }
        scene.black.bowl = 0.0;
        scene.black.obRows = 0;
        return scene;
    }

    synthcap::Capture Render() const { return synthcap::MustRender(Spec()); }
};

// A valid extreme of a sensor and exposure for the shading calibrations: a flat field of a
// Poisson-Gaussian sensor (10000 electrons at full scale at ISO 100) with a pedestal of 64 DN at
// 12 bits (in proportion at other depths), read noise of half the pedestal at ISO 6400, the
// centre's G at `exposure` of the full scale and every channel falling radially to
// `cornerGain` of its centre at the frame's corners.
struct SensorExtreme {
    const char *name;
    int bits;
    int iso;
    int dcgIso;
    double exposure;
    double cornerGain;
};

inline double Pedestal(int bits)
{
    return 64.0 * std::ldexp(1.0, bits - 12);
}

inline FlatScene PhysicalFlatScene(const SensorExtreme &extreme, int width, int height, int bayer)
{
    FlatScene scene;
    scene.width = width;
    scene.height = height;
    scene.bayer = bayer;
    scene.bits = extreme.bits;
    scene.seed = static_cast<std::uint64_t>(extreme.iso) * 32 + static_cast<std::uint64_t>(extreme.bits);
    for (int c = 0; c < 4; ++c) {
        scene.channel[c].fallOff = extreme.cornerGain - 1.0;
        scene.channel[c].black = Pedestal(extreme.bits);
    }
    return scene;
}

inline synthcap::SceneSpec PhysicalFlat(const SensorExtreme &extreme, int width, int height, int bayer)
{
    synthcap::SceneSpec spec = PhysicalFlatScene(extreme, width, height, bayer).Spec();
    spec.exposure = extreme.exposure;
    spec.iso = extreme.iso;
    spec.noise = synthcap::PhotonSensor::WithReadSigma(extreme.bits, 6400, Pedestal(extreme.bits) / 2.0,
                                                       extreme.dcgIso)
                     .Noise();
    return spec;
}

// The name of an extreme, for the tests' parameter names.
inline std::string ExtremeName(const ::testing::TestParamInfo<SensorExtreme> &info)
{
    return info.param.name;
}

// ISO 100 to 6400, 10 to 16 bits, DCG, dim and bright, corners at a quarter of the centre. Bright
// at ISO 6400 is 80 % of the range: 156 electrons fill it there, and at 90 % the shot noise puts
// a tenth of the samples at white.
inline const std::vector<SensorExtreme> &SensorExtremes()
{
    static const std::vector<SensorExtreme> extremes = {
        {"Iso100Bits12Bright", 12, 100, 0, 0.95, 0.25},   {"Iso6400Bits12Dim", 12, 6400, 0, 0.1, 0.25},
        {"Iso800Bits10", 10, 800, 0, 0.5, 0.25},          {"Iso3200Bits14Dim", 14, 3200, 0, 0.1, 0.25},
        {"Iso1600Bits16Dcg", 16, 1600, 800, 0.5, 0.25},   {"Iso6400Bits16DcgBright", 16, 6400, 800, 0.8, 0.25},
        {"Iso200Bits12NoVignetting", 12, 200, 0, 0.5, 1.0},
    };
    return extremes;
}

// The rendered field without noise, rounded: what a calibration's gains have to flatten.
inline std::vector<std::uint16_t> IdealFrame(const synthcap::Capture &capture)
{
    std::vector<std::uint16_t> frame(capture.ideal.size());
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint16_t>(std::lround(capture.ideal[i]));
    return frame;
}

// The relative standard error of a mean of `samples` independent samples where the field is
// `level` DN above black.
inline double WindowError(const synthcap::CaptureTruth &truth, double level, double samples)
{
    return std::sqrt(truth.Variance(level) / samples) / level;
}

// A calibration tried on a frame of a scene: its status and what it printed.
using CalibrationRun = std::function<int(const std::vector<std::uint16_t> &frame, const synthcap::SceneSpec &scene,
                                         std::string &out)>;

// The flat-field rules of the shading calibrations on the nearest fields on both sides of their
// cuts. A window at the black level holds no signal and one at white is clipped: uniform frames
// one code inside are taken (10 and 16 bits), their R channel refused at both. A window whose
// samples spread (10 to 90 %) beyond its level has a signal-to-noise ratio below 2.6, fewer than
// 7 electrons even without read noise: at ISO 6400, 12 bits, a grey flat field at 8 % of the range
// (ratio 3.3) is taken, one at 3 % (ratio 1.9) is refused with `noFlatText`.
inline void ExpectCutsAtTheirPhysicalPlaces(int width, int height, const CalibrationRun &calibrate,
                                            const std::string &noSignalText, const std::string &noFlatText)
{
    for (int bits : {10, 16}) {
        const auto black = static_cast<std::uint16_t>(Pedestal(bits));
        const auto white = static_cast<std::uint16_t>((1 << bits) - 1);
        for (const std::uint16_t value : {std::uint16_t(black + 1), std::uint16_t(white - 1), black, white}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, uniform at " + std::to_string(value));
            const synthcap::SceneSpec scene = PhysicalFlat({"", bits, 100, 0, 0.5, 1.0}, width, height, 0);
            const std::vector<std::uint16_t> frame(static_cast<std::size_t>(width) * height, value);
            std::string out;
            const bool inside = value != black && value != white;
            EXPECT_EQ(calibrate(frame, scene, out), inside ? 0 : -1) << out;
            EXPECT_EQ(out.find(noSignalText) != std::string::npos, !inside) << out;
        }
    }
    // A window with more than a tenth of its samples at white is clipped (its trimmed mean keeps
    // clipped samples): at ISO 6400, 16 bits, a grey field at 80 % of the range (0.3 % at white)
    // is taken, one at 95 % (a quarter at white) refused with "the R channel is clipped".
    const std::string clippedText = "the R channel is clipped";
    const struct {
        int bits;
        double exposure;
        bool taken;
        const std::string &text;
    } fields[] = {{12, 0.08, true, noFlatText}, {12, 0.03, false, noFlatText},
                  {16, 0.8, true, clippedText}, {16, 0.95, false, clippedText}};
    for (const auto &field : fields) {
        SCOPED_TRACE(std::to_string(field.bits) + " bits at " + std::to_string(field.exposure));
        synthcap::SceneSpec scene = PhysicalFlat({"", field.bits, 6400, 0, field.exposure, 1.0}, width, height, 0);
        scene.flatSignal = {1.0, 1.0, 1.0, 0.0};
        const synthcap::Capture capture = synthcap::MustRender(scene);
        std::string out;
        EXPECT_EQ(calibrate(capture.frames[0], scene, out), field.taken ? 0 : -1) << out;
        EXPECT_EQ(out.find(field.text) != std::string::npos, !field.taken) << out;
    }
}

// Mean of channel c's samples less the true black over the cells [x0, x1) x [y0, y1)
// (a cell is a 2 x 2 block of pixels).
inline double BlockMean(const std::vector<std::uint16_t> &frame, const synthcap::CaptureTruth &truth, int c, int x0,
                        int y0, int x1, int y1)
{
    const int width = truth.format.width;
    double sum = 0.0;
    int count = 0;
    for (int y = 2 * y0; y < 2 * y1; ++y) {
        for (int x = 2 * x0; x < 2 * x1; ++x) {
            if (truth.Channel(x, y) != c)
                continue;
            sum += frame[static_cast<size_t>(y) * width + x] - truth.BlackAt(c, x, y);
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

// Diagnostics with the source line of every "LINE: <n>" replaced by "%d".
inline std::string WithoutLineNumbers(const std::string &text)
{
    return std::regex_replace(text, std::regex("LINE: [0-9]+"), "LINE: %d");
}

// A frame of noise over the whole range of 12 bits: no flat field.
inline std::vector<std::uint16_t> NoiseFrame(int width, int height, std::uint32_t seed)
{
    std::vector<std::uint16_t> frame(static_cast<std::size_t>(width) * height);
    for (std::uint16_t &v : frame) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<std::uint16_t>((seed >> 8) % 4096);
    }
    return frame;
}

} // namespace shadingtest
