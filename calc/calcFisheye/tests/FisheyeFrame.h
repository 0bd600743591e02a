#pragma once

// 8-bit semi-planar 4:2:0 frames of a circular fisheye, rendered by the rig renderer: the image
// circle of known centre and radius, a soft edge (the optics' blur) and sensor noise.

#include <rigrender/RigRender.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fisheyetest {

struct DiscFrame {
    int width = 1280;
    int height = 720;
    double cx = 662.5; // image circle centre, pixels
    double cy = 365.5;
    double radius = 330.0;
    double blur = 1.0;  // Gaussian sigma of the optics, pixels
    double noise = 2.0; // Gaussian sigma of the sensor noise, 8-bit units
    uint64_t seed = 1;
    double level = 120.0;            // the scene's grey inside the circle, 8-bit
    double hfovDeg = 190.0;          // the lens' field of view
    double rimGain = 1.0;            // vignetting: the level at the circle's rim over the centre's
    rigrender::LensType lens = rigrender::LensType::CircularFisheye;

    size_t LumaBytes() const { return static_cast<size_t>(width) * height; }
    size_t FrameBytes() const { return LumaBytes() * 3 / 2; }
    int ChromaRowBytes() const { return width; }
};

/* Luma rows, then the interleaved chroma rows: the frame file of the fisheye tool. */
inline std::vector<uint8_t> RenderDisc(const DiscFrame &f)
{
    rigrender::CameraSpec spec;
    spec.width = f.width;
    spec.height = f.height;
    spec.lens = f.lens;
    spec.linearity = -0.5;
    spec.hfovDeg = f.hfovDeg;
    spec.circleRadiusPx = f.radius;
    spec.principalDx = f.cx - (f.width - 1) / 2.0;
    spec.principalDy = f.cy - (f.height - 1) / 2.0;
    rigrender::RenderSettings settings;
    settings.samples = 2;
    settings.blurSigma = f.blur;
    settings.noiseSigma = f.noise;
    settings.seed = f.seed;
    // An empty scene: the image circle shows the grey background, black outside it; vignetting
    // falls with the squared distance from the circle's centre to rimGain at its rim.
    rigrender::Scene scene;
    scene.background = {f.level, f.level, f.level};
    cv::Mat bgr = rigrender::renderImage(rigrender::Rig::fromSpecs({spec}), 0, scene, settings);
    if (f.rimGain != 1.0) {
        for (int y = 0; y < bgr.rows; ++y) {
            for (int x = 0; x < bgr.cols; ++x) {
                const double rho2 = ((x - f.cx) * (x - f.cx) + (y - f.cy) * (y - f.cy)) / (f.radius * f.radius);
                bgr.at<cv::Vec3b>(y, x) *= 1.0 - (1.0 - f.rimGain) * rho2;
            }
        }
    }
    return rigrender::encodeYuv(bgr, 2);
}

inline bool WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

inline std::vector<uint8_t> ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace fisheyetest
