/*
 * Renders one RAW frame per light with known colour and luminance fall-off, and returns a
 * calibration configuration that points at the files. Render hands each light to WriteRaw, which
 * samples the analytic surfaces into a gain map, has the synthetic-capture library render it and
 * writes the result into the scene's folder. WriteRaw also records which green channel lies in
 * which row of a cell, and Render needs that afterwards to put the black levels in order.
 * ScratchFolder supplies a temporary folder for such files.
 */
#include "AcsTestScene.h"

#include "SynthCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace acstest {

AcsScene::AcsScene(int w, int h, int b, std::string dir)
    : width(w), height(h), bayer(b), folder(std::move(dir))
{
    // An even plane has no middle element, so the one left of and above the middle is taken: (39,
    // 29) for a 160 x 120 frame. The surfaces are 1.0 exactly there, and it must stay the element
    // at which the calibration normalises.
    centreU = width / 4 - 1;
    centreV = height / 4 - 1;
    // Scales RhoSquared to 1 at element (0, 0). The opposite corner is one element farther away
    // and comes out slightly above 1.
    cornerSquared = centreU * centreU + centreV * centreV;
}

double AcsScene::RhoSquared(double u, double v) const
{
    return ((u - centreU) * (u - centreU) + (v - centreV) * (v - centreV)) / cornerSquared;
}

double AcsScene::ProfRg(double u, double v) const
{
    // The linear term tilts the surface, so left and right differ and a mirrored map would show
    // up. For 160 x 120, element (0, 0) gives about 0.71.
    return 1.0 - 0.25 * RhoSquared(u, v) + 0.05 * (u - centreU) / std::sqrt(cornerSquared);
}

double AcsScene::ProfBg(double u, double v) const
{
    return 1.0 - 0.2 * RhoSquared(u, v) - 0.04 * (v - centreV) / std::sqrt(cornerSquared);
}

double AcsScene::QRg(double u, double v) const
{
    return 1.0 - 0.4 * RhoSquared(u, v);
}

double AcsScene::QBg(double u, double v) const
{
    // The tilt multiplies the squared radius instead of being added, so it vanishes at the centre
    // along with the fall-off.
    return 1.0 - 0.5 * RhoSquared(u, v) * (1.0 + 0.3 * (u - centreU) / std::sqrt(cornerSquared));
}

double AcsScene::Vignetting(double amount, double u, double v) const
{
    return 1.0 - amount * RhoSquared(u, v);
}

double AcsScene::LightCct(int slot)
{
    // Indexed by slot number without a range check, so the order must follow the light slots.
    static const double kCct[ACS_LIGHT_NUM] = {2300, 2856, 5003, 6504, 4000, 7500, 4150, 3000, 3500, 7000};
    return kCct[slot];
}

std::string AcsScene::RawPath(int slot) const
{
    return folder + "/light" + std::to_string(slot) + ".raw";
}

void AcsScene::WriteRaw(const SceneLight &light, bool flat) const
{
    // Model 0 has strength -0.5, so t = -0.15. A negative t turns the fall-off into a rise: with Q
    // = 0.6 the factor is 1 + 0.15 * 0.4 = 1.06.
    const double tRg = RgStrength(light.rgModel) * kStrengthUnit;
    const double tBg = BgStrength(light.bgModel) * kStrengthUnit;
    synthcap::SceneSpec scene = synthcap::BasicScene(synthcap::SceneKind::Flat, "acs");
    scene.name = "light" + std::to_string(light.slot);
    scene.format.width = width;
    scene.format.height = height;
    scene.format.bayer = bayer;
    scene.format.bits = sensor.bits;
    scene.noise = sensor.noise;
    scene.iso = sensor.iso;
    scene.exposure = sensor.exposure;
    // Each slot gets its own fixed seed, so noise differs between lights but repeats from run to
    // run.
    scene.seed = static_cast<std::uint64_t>(light.slot + 1);
    scene.black.bowl = 0.0;
    scene.black.obRows = 0;
    for (int c = 0; c < 4; ++c)
        scene.black.levels[c] = blackLevel[c];
    // Per-light white balance: the centre normalisation takes it out again.
    scene.useFlatSignal = !sensor.colorimetric;
    scene.flatSignal = flat ? synthcap::Vec4{1.0, 1.0, 1.0, 0.0}
                            : synthcap::Vec4{0.6 + 0.05 * light.slot, 1.0, 1.4 - 0.05 * light.slot, 0.0};
    if (sensor.colorimetric) {
        scene.light.clear();
        scene.cct = LightCct(light.slot);
    }
    if (!flat) {
        // The surfaces as gain maps with a node every 8 pixels; plane element (u, v) is
        // centred on pixel position (2u + 1, 2v + 1).
        synthcap::GainModel &gain = scene.gain;
        gain.kind = synthcap::GainModel::Kind::Map;
        gain.mapCols = width / 8 + 1;
        gain.mapRows = height / 8 + 1;
        for (int c = 0; c < 4; ++c)
            gain.map[c].resize(static_cast<size_t>(gain.mapCols) * gain.mapRows);
        for (int i = 0; i < gain.mapRows; ++i) {
            for (int j = 0; j < gain.mapCols; ++j) {
                // Node j lies at pixel 8j, and solving 2u + 1 = 8j gives u = (8j - 1) / 2. Node 0
                // is therefore at -0.5, half an element outside the plane.
                const double u = (8.0 * j - 1.0) / 2.0;
                const double v = (8.0 * i - 1.0) / 2.0;
                const double g = Vignetting(light.vignetting, u, v);
                const size_t at = static_cast<size_t>(i) * gain.mapCols + j;
                // The vignetting g multiplies all four channels, so it cancels in R/G and B/G and
                // leaves only the colour surfaces there.
                gain.map[0][at] = g * (QRg(u, v) * tRg + 1.0 - tRg) * ProfRg(u, v);
                gain.map[1][at] = g;
                gain.map[2][at] = g;
                gain.map[3][at] = g * (QBg(u, v) * tBg + 1.0 - tBg) * ProfBg(u, v);
            }
        }
    }
    const synthcap::Capture capture = synthcap::MustRender(scene);
    // A clipped sample would no longer follow the gain surface. A failed ASSERT returns from this
    // function only, so Render carries on with the test marked as failed.
    for (const synthcap::PatchTruth &patch : capture.truth.patches)
        ASSERT_FALSE(patch.clipped);
    synthcap::WrittenFiles files;
    std::string error;
    ASSERT_TRUE(synthcap::WriteCapture(capture, folder, files, error)) << error;
    ASSERT_EQ(files.raw, RawPath(light.slot));
    // Black levels of the calibration by role: R, the G of the upper row, the G of the lower row, B.
    for (int x = 0; x < 2; ++x) {
        // With R first in the cell the upper green is channel 1 and the lower 2; with B first they
        // swap.
        const int upper = capture.truth.Channel(x, 0);
        const int lower = capture.truth.Channel(x, 1);
        if (upper == 1 || upper == 2)
            upperGreen = upper;
        if (lower == 1 || lower == 2)
            lowerGreen = lower;
    }
}

isp_acs_calibration_cfg AcsScene::Render(const std::vector<SceneLight> &lights, bool flat) const
{
    isp_acs_calibration_cfg cfg = {};
    cfg.bayer = bayer;
    cfg.raw_bit = sensor.rawBit;
    cfg.img_width = width;
    cfg.img_height = height;
    cfg.grid_num_x = 33;
    cfg.grid_num_y = 33;
    // These four values must agree with RgStrength and BgStrength, or the rendered lights no
    // longer match their model numbers.
    cfg.model_ar_min = -0.5;
    cfg.model_ar_step = 0.1;
    cfg.model_ab_min = 0.0;
    cfg.model_ab_step = 0.15;
    cfg.y_light_type[0] = ACS_LIGHT_A;
    cfg.y_light_type[1] = ACS_LIGHT_D50;
    for (const SceneLight &light : lights) {
        WriteRaw(light, flat);
        cfg.light_valid[light.slot] = 1;
        snprintf(cfg.raw_path[light.slot], sizeof(cfg.raw_path[light.slot]), "%s", RawPath(light.slot).c_str());
    }
    // Has to follow the loop, because WriteRaw sets upperGreen and lowerGreen.
    cfg.black_level[0] = blackLevel[0];
    cfg.black_level[1] = blackLevel[upperGreen];
    cfg.black_level[2] = blackLevel[lowerGreen];
    cfg.black_level[3] = blackLevel[3];
    return cfg;
}

ScratchFolder::ScratchFolder()
{
    static std::atomic<int> counter{0};
    // The process id separates parallel test runs and the counter separates objects within one
    // run. Leftovers under the same name are deleted before the folder is created.
    path = (std::filesystem::temp_directory_path() /
            ("tunebench-acs-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
               .string();
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // The overload with an error code does not throw on a failed removal, which would end the
    // program from inside a destructor.
    std::filesystem::remove_all(path, ignored);
}

} // namespace acstest
