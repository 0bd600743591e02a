#pragma once

// Model configurations, meshes and output projections for the stitching model's tests and
// benchmarks (no test framework needed).

#include "mesh_word.h"
#include "model_config.h"
#include "projection_setup.h"

#include <cstdint>
#include <memory>

namespace modeltest {

std::unique_ptr<stitchmodel::stitch_mesh> zero_mesh();

// A mesh that maps the cube grid smoothly into the middle of a 256 x 256 camera (source
// columns and rows 60 .. 162 and 60 .. 111), with the weight left of grid column split and 0
// from there on.
void fill_smooth_mesh(stitchmodel::stitch_mesh &mesh, std::uint32_t weight,
                      int split = stitchmodel::kMeshColumns);

// A model configuration of the library's constants (6 levels, 10 bits, one tile of 256 x 256
// blocks) with zero meshes for cameras cameras, and its parameters.
struct ModelSetup {
    stitchmodel::stitch_model_config config;
    stitchmodel::stitch_model_params params;

    // The output projection of the request; false when the set-up refuses it.
    bool project(const stitchmodel::projection_request &request, std::uint16_t cube_focal);
    void refresh() { stitchmodel::model_params_from_config(config, params); }
};

std::unique_ptr<ModelSetup> model_setup(int cameras);

stitchmodel::projection_request output_request(std::uint32_t mode, std::uint32_t width, std::uint32_t height,
                                               std::uint32_t fovx, std::uint32_t fovy);

} // namespace modeltest
