#pragma once

// A fine-tuning configuration over a rig's calibration with its LUT buffers, and the rig's
// rendered images on disk.

#include "pano_fine_tune.h"

#include <rigrender/RigRender.h>

#include <cstdint>
#include <string>
#include <vector>

namespace finetunetest {

// The images of every camera of the rig as "<prefix><c>.jpg" (or ".bmp"), the textured
// environment sphere at 5 m around the rig.
void render_rig(const rigrender::Rig &rig, const std::string &prefix, const std::string &extension,
                const rigrender::RenderSettings &settings = {});

struct FineTuningSetup {
    std::vector<char> text;
    std::vector<std::uint16_t> mask;
    std::vector<std::vector<std::uint64_t>> luts;
    avs_lut_mask lut_mask{};
    avs_auto_fine_tuning_cfg config{};
    avs_auto_fine_tuning_output output{};
    std::string prefix;

    // calibration: the rig the calibration describes (its real models); images under prefix.
    // Stitched at width x height (equirectangular, 360 x 180 degrees), JPEG images, every
    // camera in order unrotated, anchor 0, a full-image rectangle mask.
    FineTuningSetup(const rigrender::Rig &calibration, const std::string &image_prefix, std::uint32_t width = 2000,
                    std::uint32_t height = 1000);

    void set_calibration(const std::string &calibration);
};

// The LUT buffer of rad_uvu_lut_generate for the same input.
std::vector<std::uint64_t> generate_lut(const avs_lut_input &input, int camera, int cameras);

} // namespace finetunetest
