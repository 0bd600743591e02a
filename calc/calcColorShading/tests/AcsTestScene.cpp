#include "AcsTestScene.h"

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
    centreU = width / 4 - 1;
    centreV = height / 4 - 1;
    cornerSquared = centreU * centreU + centreV * centreV;
}

double AcsScene::RhoSquared(double u, double v) const
{
    return ((u - centreU) * (u - centreU) + (v - centreV) * (v - centreV)) / cornerSquared;
}

double AcsScene::ProfRg(double u, double v) const
{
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
    return 1.0 - 0.5 * RhoSquared(u, v) * (1.0 + 0.3 * (u - centreU) / std::sqrt(cornerSquared));
}

double AcsScene::Vignetting(double amount, double u, double v) const
{
    return 1.0 - amount * RhoSquared(u, v);
}

std::string AcsScene::RawPath(int slot) const
{
    return folder + "/light" + std::to_string(slot) + ".raw";
}

void AcsScene::WriteRaw(const SceneLight &light, bool flat) const
{
    const double tRg = RgStrength(light.rgModel) * kStrengthUnit;
    const double tBg = BgStrength(light.bgModel) * kStrengthUnit;
    // Per-light white balance: the centre normalisation takes it out again.
    const double redGain = 0.6 + 0.05 * light.slot;
    const double blueGain = 1.4 - 0.05 * light.slot;
    std::vector<uint16_t> frame(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = x / 2;
            const double v = y / 2;
            const int channelCode = bayer ^ (((y & 1) << 1) | (x & 1)); // 0 R, 1 Gr, 2 Gb, 3 B
            double value = 12000.0;
            if (!flat) {
                const double g = 12000.0 * Vignetting(light.vignetting, u, v);
                value = g;
                if (channelCode == 0)
                    value = g * redGain * (QRg(u, v) * tRg + 1.0 - tRg) * ProfRg(u, v);
                else if (channelCode == 3)
                    value = g * blueGain * (QBg(u, v) * tBg + 1.0 - tBg) * ProfBg(u, v);
            }
            // Black levels go by role: R, the G of the upper row, the G of the lower row, B.
            const int role = channelCode == 0 ? 0 : channelCode == 3 ? 3 : ((y & 1) ? 2 : 1);
            frame[static_cast<size_t>(y) * width + x] = static_cast<uint16_t>(std::lround(value) + blackLevel[role]);
        }
    }
    FILE *file = fopen(RawPath(light.slot).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(fwrite(frame.data(), sizeof(uint16_t), frame.size(), file), frame.size());
    fclose(file);
}

isp_acs_calibration_cfg AcsScene::Render(const std::vector<SceneLight> &lights, bool flat) const
{
    isp_acs_calibration_cfg cfg = {};
    cfg.bayer = bayer;
    cfg.raw_bit = 16;
    cfg.img_width = width;
    cfg.img_height = height;
    cfg.grid_num_x = 33;
    cfg.grid_num_y = 33;
    for (int c = 0; c < 4; ++c)
        cfg.black_level[c] = blackLevel[c];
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
    return cfg;
}

ScratchFolder::ScratchFolder()
{
    static std::atomic<int> counter{0};
    path = (std::filesystem::temp_directory_path() /
            ("tunebench-acs-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
               .string();
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace acstest
