#pragma once

#include "CaptureTruth.h"
#include "SceneDescription.h"

#include <cstdint>
#include <string>
#include <vector>

namespace synthcap {

// One rendered capture in memory.
struct Capture
{
    std::string name; // file base name
    SensorFormat format;
    // frames[f][y * width + x]: samples in the low bits (below 2^bits).
    std::vector<std::vector<std::uint16_t>> frames;
    // The noise-free sample values (black included, before rounding), the same for every frame.
    std::vector<double> ideal;
    CaptureTruth truth;
    // ROI text of the chart's inner patch rectangles ("[l, t, r, b]\r\n" a
    // patch), empty for scenes without a chart.
    std::string roiText;
    // The target image file (BMP or JPEG bytes) and its decoded R, G, B pixels, when one was made.
    std::vector<std::uint8_t> targetFile;
    std::vector<std::uint8_t> targetRgb;
};

// Renders a scene: frames, noise-free values and truth. False with the
// reason for a scene that cannot be rendered.
bool Render(const SceneSpec &scene, Capture &out, std::string &error);

// The noise-free signal (DN above black, gain of the colour's first channel
// included) of one colour (0 R, 1 G, 2 B, 3 IR) at every sample position,
// row by row: the plane from which the mosaic takes its samples (IR only
// for RGB-IR sensors).
bool RenderPlane(const SceneSpec &scene, int colour, std::vector<double> &plane, std::string &error);

} // namespace synthcap
