#pragma once

// The warp-only driver of the stitching model: every camera transformed and warped into the
// unmargined padded output geometry, handed back through the debug table at 10-bit scale with
// a 0/1 alpha, without pyramids, blend or output frames.

#include "model_config.h"
#include "model_files.h"
#include "stitch_frame.h"

#include <cstdint>

namespace panofinetune {

// Fills the debug entries c < num_cameras that hold a record with camera c's warped frame:
// samples mid grey where the camera is absent, then shifted to 10 bits; alpha and present 1
// where it is present. False, with nothing filled, for parameters the model cannot run on.
// Raises std::bad_alloc.
bool stitch_model_warp_run(const stitchmodel::stitch_model_params &params, stitchmodel::stitch_debug_table *debug);

// stitch_model_warp_run on a copy of the parameters: 0, 4 for parameters it refuses, or 3 when
// memory ran out. The output
// frames, the gains and the fetch ratio are not touched.
int stitch_model_warp_execute(const stitchmodel::stitch_model_params &params, stitchmodel::stitch_frame *output,
                              stitchmodel::stitch_frame *second_output, float *gains,
                              stitchmodel::stitch_debug_table *debug, float *fetch_ratio);

// model_run_with the warp-only driver (the gains come back 0).
int model_run(const stitchmodel::stitch_model_config &config, stitchmodel::stitch_frame *output,
              stitchmodel::stitch_frame *second_output, std::uint16_t *gains_out,
              stitchmodel::stitch_debug_table *debug);

} // namespace panofinetune
