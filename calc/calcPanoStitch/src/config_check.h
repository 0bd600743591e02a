#pragma once

// The checks of a stitching configuration and the printed model configuration.

#include "avs_stitch.h"
#include "model_config.h"
#include "projection_setup.h"

#include <cstdint>

namespace panostitch {

// true when the configuration and the image type lie in their ranges; otherwise every failed
// range is printed with its values.
bool stitch_config_valid(const avs_stitch_config &config, std::uint32_t image_type);

// The output projection of the configuration set up in transform, then the LUT accuracy checked;
// false, with the failure printed, when either is refused.
bool setup_output_projection(const avs_stitch_config &config, std::int32_t accuracy,
                             stitchmodel::projection_transform *transform);

// The "config->..." lines of a model configuration.
void print_model_config(const stitchmodel::stitch_model_config &config);

// The tiles of an output with the configuration's tile fields, as the hardware counts them.
long long stitch_tile_count(const stitchmodel::stitch_model_config &config);

} // namespace panostitch
