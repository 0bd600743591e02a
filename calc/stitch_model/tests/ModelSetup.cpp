/*
 * Builds ready-to-use model set-ups for tests and benchmarks. model_setup fills the configuration
 * that owns the frames and meshes, project adds an output projection made from a request, and both
 * finish with refresh so that the derived parameters follow. A caller that edits config directly
 * has to call refresh before relying on params.
 */
#include "ModelSetup.h"

#include "projection_setup.h"

namespace modeltest {

std::unique_ptr<stitchmodel::stitch_mesh> zero_mesh()
{
    return std::make_unique<stitchmodel::stitch_mesh>();
}

void fill_smooth_mesh(stitchmodel::stitch_mesh &mesh, std::uint32_t weight, int split)
{
    for (int row = 0; row < stitchmodel::kMeshRows; ++row)
        for (int col = 0; col < stitchmodel::kMeshColumns; ++col) {
            // Positions are stored with 13 fractional bits. Column 10 gives x = 60 + 1.0 = 61,
            // stored as 61 * 8192 = 499712.
            const double x = 60.0 + 0.1 * col, y = 60.0 + 0.1 * row;
            mesh.entries[stitchmodel::mesh_index(row, col)] =
                stitchmodel::mesh_word(std::int64_t(x * 8192), std::int64_t(y * 8192), col < split ? weight : 0);
        }
}


bool ModelSetup::project(const stitchmodel::projection_request &request, std::uint16_t cube_focal)
{
    stitchmodel::projection_transform transform;
    // A refused request returns before config is touched, so the earlier projection and parameters
    // stay in force.
    if (stitchmodel::projection_setup(&request, &transform) != 0)
        return false;
    config.transform_config = stitchmodel::transform_config_of(transform, request.enPrjMode,
                                                               std::uint16_t(request.u32OutWidth),
                                                               std::uint16_t(request.u32OutHeight), cube_focal);
    refresh();
    return true;
}

std::unique_ptr<ModelSetup> model_setup(int cameras)
{
    auto setup = std::make_unique<ModelSetup>();
    stitchmodel::stitch_model_config &config = setup->config;
    config.num_cameras = std::uint32_t(cameras);
    for (int c = 0; c < cameras; ++c) {
        config.frame[c] = std::make_unique<stitchmodel::stitch_frame>();
        config.mesh[c] = zero_mesh();
        // 16384 is a gain of 1.0 in this fixed-point form; 8192 would halve the samples.
        config.gain[c] = 16384;
    }
    config.pyramid_levels = 6;
    config.bit_depth = 10;
    config.max_tile_width = 256;
    config.max_tile_height = 256;
    config.second_frame_shift = 6;
    config.working_set_byte_count = std::uint64_t(1) << 31;
    // The parameters hold plain pointers to the frames and meshes that config owns, so this has to
    // follow their creation.
    setup->refresh();
    return setup;
}

stitchmodel::projection_request output_request(std::uint32_t mode, std::uint32_t width, std::uint32_t height,
                                               std::uint32_t fovx, std::uint32_t fovy)
{
    stitchmodel::projection_request request;
    request.u32OutWidth = width;
    request.u32OutHeight = height;
    request.u32FOVX = fovx;
    request.u32FOVY = fovy;
    // The centre defaults to the middle of the output: 3840 x 1920 gives (1920, 960).
    request.s32CentreX = std::int32_t(width / 2);
    request.s32CentreY = std::int32_t(height / 2);
    request.enPrjMode = mode;
    return request;
}

} // namespace modeltest
