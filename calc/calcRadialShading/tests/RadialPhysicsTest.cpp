// Radial shading calibration on flat fields of a physical sensor at its extremes (ISO 100 to
// 6400, 10 to 16 bits, DCG, dim and bright, corners at a quarter of the centre): each is taken
// and its profile flattens the rendered field. Then the rules that refuse a flat field on the
// nearest fields on both sides of their cuts.

#include "rlsc_calib.h"

#include "ShadingScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using shadingtest::SensorExtreme;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

rlsc_calib_cfg Config(const synthcap::SceneSpec &scene)
{
    rlsc_calib_cfg cfg = {};
    cfg.bayer = static_cast<uint32_t>(scene.format.bayer);
    cfg.raw_bit = static_cast<uint32_t>(scene.format.bits);
    cfg.img_width = static_cast<uint16_t>(scene.format.width);
    cfg.img_height = static_cast<uint16_t>(scene.format.height);
    cfg.radial_scale = 3;
    for (int c = 0; c < 4; ++c)
        cfg.blc_offset[c] = static_cast<uint16_t>(scene.black.levels[c]);
    return cfg;
}

int Calibrate(const std::vector<uint16_t> &frame, const rlsc_calib_cfg &cfg, rlsc_calib_table &table, std::string &out)
{
    testing::internal::CaptureStdout();
    const int status = mpi_isp_rlsc_calibration(frame.data(), &cfg, &table);
    out = testing::internal::GetCapturedStdout();
    return status;
}

class RadialPhysics : public ::testing::TestWithParam<SensorExtreme>
{
};

// Taken, and the noise-free field corrected by its profile lies within 1.5 % of the centre in
// every block of 16 x 16 cells, plus four standard errors of the profile there and at the centre:
// the profile is measured on one noisy frame, the outer nodes on four windows of 3 x 3 cells
// (taken as 36 samples), whose photon count bounds it.
TEST_P(RadialPhysics, FlattensTheRenderedField)
{
    const synthcap::SceneSpec scene = shadingtest::PhysicalFlat(GetParam(), kWidth, kHeight, 2);
    const synthcap::Capture capture = synthcap::MustRender(scene);
    const rlsc_calib_cfg cfg = Config(scene);
    rlsc_calib_table table = {};
    std::string out;
    ASSERT_EQ(Calibrate(capture.frames[0], cfg, table, out), 0) << out;
    const std::vector<uint16_t> ideal = shadingtest::IdealFrame(capture);
    std::vector<uint16_t> corrected(ideal.size());
    ASSERT_EQ(mpi_isp_rlsc_correction(ideal.data(), corrected.data(), &cfg, &table), 0);

    const int cols = kWidth / 2, rows = kHeight / 2, block = 16;
    const auto error = [&](double level) { return shadingtest::WindowError(capture.truth, level, 36.0); };
    for (int c = 0; c < 4; ++c) {
        const int cx = cols / 2 - block / 2, cy = rows / 2 - block / 2;
        const double centre = shadingtest::BlockMean(corrected, capture.truth, c, cx, cy, cx + block, cy + block);
        const double centreLevel = shadingtest::BlockMean(ideal, capture.truth, c, cx, cy, cx + block, cy + block);
        for (int y0 = 0; y0 + block <= rows; y0 += block) {
            for (int x0 = 0; x0 + block <= cols; x0 += block) {
                const double mean = shadingtest::BlockMean(corrected, capture.truth, c, x0, y0, x0 + block, y0 + block);
                const double level = shadingtest::BlockMean(ideal, capture.truth, c, x0, y0, x0 + block, y0 + block);
                EXPECT_NEAR(mean / centre, 1.0, 0.015 + 4.0 * std::hypot(error(level), error(centreLevel)))
                    << "channel " << c << " block " << x0 << "," << y0;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SensorExtremes, RadialPhysics, ::testing::ValuesIn(shadingtest::SensorExtremes()),
                         shadingtest::ExtremeName);

// Each rule on the nearest fields on both sides of its cut, every window's and the centre's.
TEST(RadialPhysicsCuts, EachRuleOnTheNearestFieldsOfItsCut)
{
    shadingtest::ExpectCutsAtTheirPhysicalPlaces(
        kWidth, kHeight,
        [](const std::vector<uint16_t> &frame, const synthcap::SceneSpec &scene, std::string &out) {
            rlsc_calib_table table = {};
            return Calibrate(frame, Config(scene), table, out);
        },
        "no usable signal in the R channel", "no flat field in the R channel");
}

} // namespace
