// The colour and luminance shading calibrations on flat fields of a physical sensor at its
// extremes (ISO 100 to 6400, 10 to 16 bits, DCG, dim and bright, G corners at a quarter of the
// centre), each light's colour from its temperature (2300 to 7500 K): each set is taken, with its
// photon noise and without, and the noise-free set keeps the light models and the gains of the
// truth.

#include "AcsTestScene.h"
#include "ShadingScenes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using acstest::AcsScene;
using acstest::SceneLight;
using shadingtest::SensorExtreme;

class AcsPhysics : public ::testing::TestWithParam<SensorExtreme>
{
protected:
    acstest::ScratchFolder scratch;
};

// The light's models and the luminance gains of one calibration.
struct AcsResult {
    int colour = -1;
    int luminance = -1;
    std::string out;
    isp_cmos_acs acs = {};
};

AcsResult Calibrate(const AcsScene &scene, const std::vector<SceneLight> &lights)
{
    AcsResult result;
    const isp_acs_calibration_cfg cfg = scene.Render(lights);
    isp_acs_light_coordinate coordinate = {};
    testing::internal::CaptureStdout();
    result.colour = mpi_isp_acs_calibration(&cfg, &result.acs, &coordinate);
    result.luminance = mpi_isp_y_shading_calibration(&cfg, &result.acs);
    result.out = testing::internal::GetCapturedStdout();
    return result;
}

// Both calibrations take the set with the sensor's photon noise, the B of 2300 K at ISO 6400 with
// a few electrons a sample among them, and keep the light models within one where the photons
// allow it. Without the noise, each light's models lie within one of
// those rendered (a dim channel rounded to 10-bit codes moves its ratio by a percent) and the
// luminance gains flatten each G vignetting within 3 % outside the smoothing's border band.
TEST_P(AcsPhysics, TakesEachSetAndKeepsTheModelsAndGains)
{
    const SensorExtreme &extreme = GetParam();
    AcsScene scene(640, 480, 0, scratch.Path());
    for (int &black : scene.blackLevel)
        black = static_cast<int>(shadingtest::Pedestal(extreme.bits));
    scene.sensor.bits = extreme.bits;
    scene.sensor.rawBit = extreme.bits;
    scene.sensor.iso = extreme.iso;
    scene.sensor.exposure = extreme.exposure;
    scene.sensor.noise = shadingtest::PhysicalFlat(extreme, 640, 480, 0).noise;
    scene.sensor.colorimetric = true;
    const double vignetting = 1.0 - extreme.cornerGain;
    const std::vector<SceneLight> lights = {
        {ACS_LIGHT_H, 24, 12, vignetting},  {ACS_LIGHT_A, 20, 8, vignetting},   {ACS_LIGHT_D50, 15, 4, vignetting},
        {ACS_LIGHT_D65, 10, 0, vignetting}, {ACS_LIGHT_TL84, 5, 8, vignetting}, {ACS_LIGHT_D75, 8, 10, vignetting},
        {ACS_LIGHT_CWF, 17, 6, vignetting},
    };
    const AcsResult noisy = Calibrate(scene, lights);
    EXPECT_EQ(noisy.colour, 0) << noisy.out;
    EXPECT_EQ(noisy.luminance, 0) << noisy.out;
    // A model step moves a map by about a percent at the corners; the smoothing of one frame leaves
    // less than that where the corners hold hundreds of electrons a sample (ISO 800 and below at half
    // the range), not at ISO 1600 and above, where one frame's photons bound the models.
    if (extreme.iso <= 800 && extreme.exposure >= 0.5) {
        for (const SceneLight &light : lights) {
            EXPECT_LE(std::abs(noisy.acs.acs_calib_param.light_index[light.slot] - light.rgModel), 1) << light.slot;
            EXPECT_LE(std::abs(noisy.acs.acs_calib_param.light_index[32 + light.slot] - light.bgModel), 1)
                << light.slot;
        }
    }

    scene.sensor.noise.enabled = false;
    const AcsResult result = Calibrate(scene, lights);
    ASSERT_EQ(result.colour, 0) << result.out;
    ASSERT_EQ(result.luminance, 0) << result.out;
    for (const SceneLight &light : lights) {
        EXPECT_LE(std::abs(result.acs.acs_calib_param.light_index[light.slot] - light.rgModel), 1) << light.slot;
        EXPECT_LE(std::abs(result.acs.acs_calib_param.light_index[32 + light.slot] - light.bgModel), 1) << light.slot;
    }
    const int band = scene.width / 2 * 5 / 100 + 1;
    const isp_acs_y_shading_lut &y = result.acs.acs_y_shading_lut;
    for (const auto *table : {y.g_param_high_ct, y.g_param_low_ct}) {
        std::vector<double> flattened;
        for (int i = 0; i < 33; ++i) {
            for (int j = 0; j < 33; ++j) {
                const double u = (scene.width / 2 - 1) * j / 32.0, v = (scene.height / 2 - 1) * i / 32.0;
                if (u <= band || u >= scene.width / 2 - band || v <= band || v >= scene.height / 2 - band)
                    continue;
                flattened.push_back(table[i][j] / 1024.0 * scene.Vignetting(vignetting, u, v));
            }
        }
        ASSERT_FALSE(flattened.empty());
        double mean = 0.0;
        for (double value : flattened)
            mean += value / flattened.size();
        for (double value : flattened)
            EXPECT_NEAR(value / mean, 1.0, 0.03);
    }
}

INSTANTIATE_TEST_SUITE_P(SensorExtremes, AcsPhysics, ::testing::ValuesIn(shadingtest::SensorExtremes()),
                         shadingtest::ExtremeName);

// The colour calibration of flat fields without shading under the seven required lights: its
// status, and what it printed into out.
int CalibrateFlatSet(const AcsScene &scene, std::string &out)
{
    std::vector<SceneLight> lights;
    for (int slot :
         {ACS_LIGHT_H, ACS_LIGHT_A, ACS_LIGHT_D50, ACS_LIGHT_D65, ACS_LIGHT_TL84, ACS_LIGHT_D75, ACS_LIGHT_CWF})
        lights.push_back({slot, 0, 0, 0.0});
    const isp_acs_calibration_cfg cfg = scene.Render(lights, true);
    isp_cmos_acs acs = {};
    isp_acs_light_coordinate coordinate = {};
    testing::internal::CaptureStdout();
    const int status = mpi_isp_acs_calibration(&cfg, &acs, &coordinate);
    out = testing::internal::GetCapturedStdout();
    return status;
}

// Centre samples spreading (10 to 90 %) over half the range above black are noise over the whole
// range: flat fields of read noise at 0.9 of that spread are taken, at 1.1 refused.
TEST(AcsPhysicsCuts, NoiseOverHalfTheRangeIsNoFlatField)
{
    for (const double share : {0.9, 1.1}) {
        SCOPED_TRACE(share);
        acstest::ScratchFolder scratch;
        AcsScene scene(160, 120, 0, scratch.Path());
        scene.sensor.rawBit = 12;
        scene.sensor.exposure = 0.5;
        const double range = 4095.0 - scene.blackLevel[0];
        const double sigma = share * range / 2.0 / 2.5631;
        scene.sensor.noise = synthcap::NoiseModel();
        scene.sensor.noise.low.bConstant = sigma * sigma;
        scene.sensor.noise.high = scene.sensor.noise.low;
        std::string out;
        const int status = CalibrateFlatSet(scene, out);
        EXPECT_EQ(status, share < 1.0 ? 0 : -1) << out;
        EXPECT_EQ(out.find("is no flat field") != std::string::npos, share > 1.0) << out;
    }
}

// A centre window with more than a tenth of its samples at white is saturated (its trimmed mean
// keeps clipped samples): at ISO 6400, 16 bits, grey flat fields at 80 % of the range (0.3 % at
// white) are taken, at 95 % (a quarter at white) refused.
TEST(AcsPhysicsCuts, ATenthOfTheCentreAtWhiteIsSaturated)
{
    for (const double exposure : {0.8, 0.95}) {
        SCOPED_TRACE(exposure);
        acstest::ScratchFolder scratch;
        AcsScene scene(160, 120, 0, scratch.Path());
        const SensorExtreme extreme{"", 16, 6400, 0, exposure, 1.0};
        for (int &black : scene.blackLevel)
            black = static_cast<int>(shadingtest::Pedestal(16));
        scene.sensor.bits = scene.sensor.rawBit = 16;
        scene.sensor.iso = 6400;
        scene.sensor.exposure = exposure;
        scene.sensor.noise = shadingtest::PhysicalFlat(extreme, 160, 120, 0).noise;
        std::string out;
        const int status = CalibrateFlatSet(scene, out);
        const bool taken = exposure < 0.9;
        EXPECT_EQ(status, taken ? 0 : -1) << out;
        EXPECT_EQ(out.find("is saturated at the frame centre") != std::string::npos, !taken) << out;
    }
}

} // namespace
