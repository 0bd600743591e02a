#pragma once

// The multi-band blend of the stitching model: the coarsest Laplacian level blended with
// smooth per-phase weights from the cameras' blend weights, every finer level with hard seams
// (the camera of the largest weight), then the collapse from coarse to fine. Every camera's
// contribution is scaled by its gain; accumulation is in single precision.

#include "masked_pyramid.h"
#include "model_status.h"
#include "stitch_frame.h"

#include <cstdint>
#include <vector>

namespace stitchmodel {

constexpr int kPhases = 5;

// The Laplacian pyramid of every camera: levels[l][c], l = 0 .. top (levels below top hold
// signed 16-bit differences, the top one plain samples).
struct blend_input {
    std::vector<std::vector<const stitch_weighted_frame *>> levels;
    std::vector<float> gains; // one per camera
    int bit_depth = 10;
};

// The integer weights (of a total of 2^bits) of the cameras' raw weights q: q_c << bits divided
// by their sum, the remainder one unit each to the cameras with q_c != 0 in camera order; all 0
// when the sum is 0.
std::vector<std::uint32_t> normalised_weights(const std::vector<std::uint32_t> &raw, int bits);

// The raw weight of phase k (0 .. 4) of chroma sample (r, x) of a cw x ch alpha plane.
std::uint32_t phase_raw_weight(const std::uint16_t *alpha, int cw, int ch, int r, int x, int phase);

// For every camera, the kPhases maps of the top level's chroma size, one after the other.
std::vector<std::vector<float>> phase_weight_maps(const blend_input &input);

// For every camera, 1.0 where its alpha of the level is the largest (ties to the lower camera)
// and non-zero, else 0.0.
std::vector<std::vector<float>> seam_mask_maps(const std::vector<const stitch_weighted_frame *> &level);

// Fills output[l], l = 0 .. top (each allocated at the size of levels[l]): the blend of the top
// level, then the collapse down to level 0, each finer level twice the next one with even
// coarse widths. internal_error when the sizes disagree;
// std::bad_alloc when memory runs out.
model_status blend_pyramid(const blend_input &input, std::vector<stitch_frame> &output);

// blend_pyramid of the Laplacian pyramid [level][camera] it takes over, with one gain per
// camera, into output[l], l = 0 .. top (allocated here): the blend writes each level into the
// luma and chroma planes of camera 0's Laplacian level, which become the output's planes.
// internal_error as blend_pyramid, and for a level without a camera.
model_status blend_levels(weighted_levels laplacian, const std::vector<float> &gains, int bit_depth,
                          std::vector<stitch_frame> &output);

} // namespace stitchmodel
