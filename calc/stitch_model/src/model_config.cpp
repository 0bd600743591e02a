#include "model_config.h"

#include "projection_geometry.h"

#include <algorithm>

namespace stitchmodel {

void model_params_from_config(const stitch_model_config &config, stitch_model_params &params)
{
    params = stitch_model_params();
    params.num_cameras = config.num_cameras;
    const std::uint32_t used = std::min<std::uint32_t>(config.num_cameras, kCameraSlots);
    for (std::uint32_t c = 0; c < used; ++c) {
        params.frame[c] = config.frame[c].get();
        params.mesh[c] = config.mesh[c].get();
        params.gain[c] = static_cast<float>(config.gain[c] / kGainOne);
    }
    params.pyramid_levels = config.pyramid_levels;
    params.bit_depth = config.bit_depth;
    params.max_tile_width = config.max_tile_width;
    params.max_tile_height = config.max_tile_height;
    params.horz_tile_overlap = config.horz_tile_overlap;
    params.vert_tile_overlap = config.vert_tile_overlap;

    const transform_config &t = config.transform_config;
    params.mode = t.mode;
    params.width = t.width;
    params.height = t.height;
    params.focal_length_x = t.focal_length_x;
    params.focal_length_y = t.focal_length_y;
    params.inverse_focal_x = static_cast<float>(8192.0 / t.focal_length_x);
    params.inverse_focal_y = static_cast<float>(8192.0 / t.focal_length_y);
    params.centre_x = static_cast<float>(t.centre.x / kCentreUnits);
    params.centre_y = static_cast<float>(t.centre.y / kCentreUnits);
    for (int k = 0; k < 9; ++k)
        params.rotation[k] = static_cast<float>(t.rotation[k] / kRotationOne);
    params.cube_offset = t.cube.offset;
    params.cube_focal = t.cube.focal;
    params.cube_centre = t.cube.centre;
    params.second_frame_shift = config.second_frame_shift;
    params.gain_mode = config.gain_mode;
    params.working_set_byte_count = config.working_set_byte_count;
}

transform_config transform_config_of(const stitchcommon::projection_transform &transform, std::uint32_t mode,
                                     std::uint16_t width, std::uint16_t height, std::uint16_t cube_focal)
{
    transform_config config;
    config.mode = mode;
    config.width = width;
    config.height = height;
    config.centre = {transform.centre.x, transform.centre.y};
    config.focal_length_x = transform.focal_length_x;
    config.focal_length_y = transform.focal_length_y;
    std::copy(transform.rotation, transform.rotation + 9, config.rotation);
    config.cube = {kCubeOffset, cube_focal, kCubeCentre};
    return config;
}

} // namespace stitchmodel
