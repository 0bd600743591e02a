// Mesh shading calibration on flat fields of a physical sensor at its extremes (ISO 100 to 6400,
// 10 to 16 bits, DCG, dim and bright, corners at a quarter of the centre): each is taken and its
// mesh flattens the rendered field. Then the rules that refuse a flat field on the nearest
// fields on both sides of their cuts.

#include "mlsc_calib.h"

#include "MeshTestConfig.h"
#include "ShadingScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using shadingtest::SensorExtreme;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

mlsc_calib_cfg Config(const synthcap::SceneSpec &scene)
{
    mlsc_calib_cfg cfg = {};
    cfg.bayer = static_cast<uint32_t>(scene.format.bayer);
    cfg.raw_bit = static_cast<uint32_t>(scene.format.bits);
    cfg.img_width = static_cast<uint16_t>(scene.format.width);
    cfg.img_height = static_cast<uint16_t>(scene.format.height);
    cfg.mesh_scale = 1;
    for (int c = 0; c < 4; ++c)
        cfg.black_level[c] = static_cast<uint16_t>(scene.black.levels[c]);
    return cfg;
}

int Calibrate(const std::vector<uint16_t> &frame, const mlsc_calib_cfg &cfg, mlsc_calib_table &table,
              std::string &out)
{
    testing::internal::CaptureStdout();
    const int status = mpi_isp_mlsc_calibration(frame.data(), &cfg, &table);
    out = testing::internal::GetCapturedStdout();
    return status;
}

class MeshPhysics : public ::testing::TestWithParam<SensorExtreme>
{
};

// The relative standard error of a node's level where the field is `level` DN above black: a
// trimmed mean of the 20 x 20 samples of its window (taken as 300 independent ones).
double NodeError(const synthcap::CaptureTruth &truth, double level)
{
    return shadingtest::WindowError(truth, level, 300.0);
}

// Taken, and the noise-free field corrected by its mesh lies within 2 % of the centre in every
// block of 32 x 32 cells and within 4 % in the outer ring of mesh intervals (where the mesh
// extrapolates a gain of up to 4 from its last nodes), plus four standard errors of the nodes of
// the block and the centre: the mesh is measured on one noisy frame, whose photon count bounds
// it (5 % at the dim corners of ISO 6400, 0.2 % at ISO 100).
TEST_P(MeshPhysics, FlattensTheRenderedField)
{
    const synthcap::SceneSpec scene = shadingtest::PhysicalFlat(GetParam(), kWidth, kHeight, 1);
    const synthcap::Capture capture = synthcap::MustRender(scene);
    const mlsc_calib_cfg cfg = Config(scene);
    mlsc_calib_table table = {};
    std::string out;
    ASSERT_EQ(Calibrate(capture.frames[0], cfg, table, out), 0) << out;
    const std::vector<uint16_t> ideal = shadingtest::IdealFrame(capture);
    std::vector<uint16_t> corrected(ideal.size());
    ASSERT_EQ(mpi_isp_mlsc_correction(ideal.data(), corrected.data(), &cfg, &table), 0);

    const int cellCols = kWidth / 2, cellRows = kHeight / 2, block = 32;
    const int ringX = table.x_grid_width[0], ringY = table.y_grid_width[0];
    for (int c = 0; c < 4; ++c) {
        const int cx = cellCols / 2 - block / 2, cy = cellRows / 2 - block / 2;
        const double centre = shadingtest::BlockMean(corrected, capture.truth, c, cx, cy, cx + block, cy + block);
        const double centreLevel = shadingtest::BlockMean(ideal, capture.truth, c, cx, cy, cx + block, cy + block);
        for (int y0 = 0; y0 + block <= cellRows; y0 += block) {
            for (int x0 = 0; x0 + block <= cellCols; x0 += block) {
                const bool inRing =
                    x0 < ringX || y0 < ringY || x0 + block > cellCols - ringX || y0 + block > cellRows - ringY;
                const double mean = shadingtest::BlockMean(corrected, capture.truth, c, x0, y0, x0 + block, y0 + block);
                const double level = shadingtest::BlockMean(ideal, capture.truth, c, x0, y0, x0 + block, y0 + block);
                const double noise = std::hypot(NodeError(capture.truth, level), NodeError(capture.truth, centreLevel));
                EXPECT_NEAR(mean / centre, 1.0, (inRing ? 0.04 : 0.02) + 4.0 * noise)
                    << "channel " << c << " block " << x0 << "," << y0;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SensorExtremes, MeshPhysics, ::testing::ValuesIn(shadingtest::SensorExtremes()),
                         shadingtest::ExtremeName);

// A fisheye's image circle (radius 440 of a 1280 x 960 frame, black outside) whose rim falls to a
// quarter of its centre, bright at ISO 100 and dim at ISO 6400: taken, and the noise-free circle
// corrected by its mesh lies within 3 % of the centre inside 0.8 of the radius, plus four
// standard errors of the nodes there and at the centre.
TEST(MeshPhysicsFisheye, FlattensTheImageCircleAtTheExtremes)
{
    const double radius = 440.0;
    for (const SensorExtreme &extreme : {SensorExtreme{"bright", 12, 100, 0, 0.95, 0.25},
                                         SensorExtreme{"dim", 12, 6400, 0, 0.1, 0.25}}) {
        SCOPED_TRACE(extreme.name);
        synthcap::SceneSpec scene = shadingtest::PhysicalFlat(extreme, 1280, 960, 2);
        scene.gain.radiusNorm = radius; // the fall-off reaches the corner gain at the circle's rim
        const synthcap::Capture capture = synthcap::MustRender(scene);
        std::vector<uint16_t> frame = capture.frames[0];
        std::vector<uint16_t> ideal = shadingtest::IdealFrame(capture);
        for (int y = 0; y < 960; ++y) {
            for (int x = 0; x < 1280; ++x) {
                if (std::hypot(x + 0.5 - 640.0, y + 0.5 - 480.0) <= radius)
                    continue;
                const auto black = static_cast<uint16_t>(capture.truth.BlackAt(capture.truth.Channel(x, y), x, y));
                frame[static_cast<size_t>(y) * 1280 + x] = ideal[static_cast<size_t>(y) * 1280 + x] = black;
            }
        }
        mlsc_calib_cfg cfg = Config(scene);
        cfg.fish_eye_flag = 1;
        cfg.center_x = 640;
        cfg.center_y = 480;
        cfg.radius = static_cast<uint16_t>(radius);
        mlsc_calib_table table = {};
        std::string out;
        ASSERT_EQ(Calibrate(frame, cfg, table, out), 0) << out;
        std::vector<uint16_t> corrected(ideal.size());
        ASSERT_EQ(mpi_isp_mlsc_correction(ideal.data(), corrected.data(), &cfg, &table), 0);
        const int block = 16;
        const double limit = 0.8 * radius / 2.0; // in cells
        for (int c = 0; c < 4; ++c) {
            const double centre = shadingtest::BlockMean(corrected, capture.truth, c, 312, 232, 328, 248);
            const double centreLevel = shadingtest::BlockMean(ideal, capture.truth, c, 312, 232, 328, 248);
            for (int y0 = 0; y0 + block <= 480; y0 += block) {
                for (int x0 = 0; x0 + block <= 640; x0 += block) {
                    const double dx = std::max(std::abs(x0 - 320.0), std::abs(x0 + block - 320.0));
                    const double dy = std::max(std::abs(y0 - 240.0), std::abs(y0 + block - 240.0));
                    if (std::hypot(dx, dy) > limit)
                        continue;
                    const double mean = shadingtest::BlockMean(corrected, capture.truth, c, x0, y0, x0 + block,
                                                               y0 + block);
                    const double level = shadingtest::BlockMean(ideal, capture.truth, c, x0, y0, x0 + block,
                                                                y0 + block);
                    const double noise =
                        std::hypot(NodeError(capture.truth, level), NodeError(capture.truth, centreLevel));
                    EXPECT_NEAR(mean / centre, 1.0, 0.03 + 4.0 * noise) << "channel " << c << " block " << x0 << ","
                                                                         << y0;
                }
            }
        }
    }
}

// Each rule on the nearest fields on both sides of its cut, the brightest window's.
TEST(MeshPhysicsCuts, EachRuleOnTheNearestFieldsOfItsCut)
{
    shadingtest::ExpectCutsAtTheirPhysicalPlaces(
        320, 240,
        [](const std::vector<uint16_t> &frame, const synthcap::SceneSpec &scene, std::string &out) {
            mlsc_calib_table table = {};
            return Calibrate(frame, Config(scene), table, out);
        },
        "no usable signal in the R channel", "no flat field in the R channel");
}

// The radial noise-reduction gains' rules on the same fields, their centre window's.
TEST(MeshPhysicsCuts, TheRadialGainRulesOnTheNearestFieldsOfTheirCuts)
{
    shadingtest::ExpectCutsAtTheirPhysicalPlaces(
        320, 240,
        [](const std::vector<uint16_t> &frame, const synthcap::SceneSpec &scene, std::string &out) {
            rlsc_gain_cfg cfg = meshtest::RadialConfig(static_cast<uint32_t>(scene.format.bits));
            cfg.blc_enable = 1;
            for (int c = 0; c < 4; ++c)
                cfg.black_level[c] = static_cast<uint32_t>(scene.black.levels[c]);
            mlsc_calib_table table = {};
            testing::internal::CaptureStdout();
            const int status = rlsc_generate_gain_info(frame.data(), &cfg, &table);
            out = testing::internal::GetCapturedStdout();
            return status;
        },
        "no usable signal in the R channel", "no flat field in the R channel");
}

} // namespace
