#pragma once

// The configuration of the stitching model: the integer form the caller fills (register-level
// fixed point: gains Q2.14, rotation Q2.30, centre in 2^-17 pixel) and the floating-point form
// the model's drivers work on.

#include "mesh_word.h"
#include "projection_geometry.h"
#include "stitch_frame.h"

#include <cstdint>
#include <memory>
#include <string>

namespace stitchmodel {

constexpr int kCameraSlots = 8;
// The pyramid levels of the cube transform's blocks and the sample bits the model blends.
constexpr std::uint32_t kFewestLevels = 4;
constexpr std::uint32_t kMostLevels = 6;
constexpr std::uint32_t kMostBitDepth = 10;
constexpr std::uint16_t kCubeOffset = 256;
constexpr std::uint16_t kCubeCentre = 128;
constexpr std::uint16_t kCubeFocalHigh = 126; // meshes of the cube face size 253
constexpr std::uint16_t kCubeFocalLow = 64;   // meshes of the cube face size 129
constexpr double kGainOne = 16384.0;          // 2^14
constexpr double kRotationOne = 1073741824.0; // 2^30
constexpr double kCentreUnits = 131072.0;     // 2^17 per pixel

struct cube_config {
    std::uint16_t offset = 0;
    std::uint16_t focal = 0;
    std::uint16_t centre = 0;
};

struct fixed_point {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct transform_config {
    std::uint32_t mode = 0; // 0 equirectangular, 1 rectilinear, 2 cylindrical
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    fixed_point centre;     // 2^-17 pixel, shifted by half a pixel
    std::int32_t focal_length_x = 0;
    std::int32_t focal_length_y = 0;
    std::int32_t rotation[9] = {};
    cube_config cube;
};

// Owns the frame records (with their planes) and the meshes of its camera slots.
struct stitch_model_config {
    std::uint32_t num_cameras = 0;
    std::unique_ptr<stitch_frame> frame[kCameraSlots];
    std::unique_ptr<stitch_mesh> mesh[kCameraSlots];
    std::uint32_t pyramid_levels = 0;
    std::uint32_t bit_depth = 0;
    std::uint16_t max_tile_width = 0; // in blocks of 2^pyramid_levels pixels
    std::uint16_t max_tile_height = 0;
    std::uint16_t horz_tile_overlap = 0;
    std::uint16_t vert_tile_overlap = 0;
    std::uint16_t gain[kCameraSlots] = {};
    stitchmodel::transform_config transform_config;
    std::uint32_t second_frame_shift = 0;
    std::uint32_t gain_mode = 0;
    std::uint64_t working_set_byte_count = 0;
};

// The drivers' form; the pointers are borrowed from the configuration.
struct stitch_model_params {
    std::uint32_t num_cameras = 0;
    stitch_frame *frame[kCameraSlots] = {};
    const stitch_mesh *mesh[kCameraSlots] = {};
    std::uint32_t pyramid_levels = 0;
    std::uint32_t bit_depth = 0;
    std::uint32_t max_tile_width = 0;
    std::uint32_t max_tile_height = 0;
    std::uint32_t horz_tile_overlap = 0;
    std::uint32_t vert_tile_overlap = 0;
    float gain[kCameraSlots] = {};
    std::uint32_t mode = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int32_t focal_length_x = 0;
    std::int32_t focal_length_y = 0;
    float inverse_focal_x = 0.0f; // 8192 / focal length
    float inverse_focal_y = 0.0f;
    float centre_x = 0.0f;        // pixels
    float centre_y = 0.0f;
    float rotation[9] = {};
    float cube_offset = 0.0f;
    float cube_focal = 0.0f;
    float cube_centre = 0.0f;
    std::uint32_t second_frame_shift = 0;
    std::uint32_t gain_mode = 0;
    std::uint64_t working_set_byte_count = 0;
};

// Fills params from config (no checks: a focal length of 0 gives an infinite inverse). Gain
// slots beyond num_cameras are 0.
void model_params_from_config(const stitch_model_config &config, stitch_model_params &params);

// Why the model cannot run on params (empty when it can): an output of no size or one whose
// padded planes (the full model's margin with with_margin) pass 16 bits, a gain that is not a
// number or outside [0, 4), a rotation that is not one (not a number, or a determinant away
// from 1), a focal length or cube focal length that is not positive, a second frame shifted
// to nothing.
std::string model_params_fault(const stitch_model_params &params, bool with_margin);

// The transform_config of a projection transform with the cube constants of the mesh accuracy.
transform_config transform_config_of(const stitchcommon::projection_transform &transform, std::uint32_t mode,
                                     std::uint16_t width, std::uint16_t height, std::uint16_t cube_focal);

} // namespace stitchmodel
