#pragma once

// The run entry of the stitching model: a filled configuration through a driver, the driver's
// per-camera gains back in the configuration's fixed-point form.

#include "model_config.h"
#include "model_files.h"
#include "stitch_frame.h"

#include <cstdint>

namespace stitchmodel {

// Results of the drivers and of the run entry.
enum model_result : int {
    kModelOk = 0,
    kModelOutOfMemory = 3,
    kModelRejected = 4,      // a configuration the model cannot run, or a failed projection
    kModelTooManyTiles = 7,  // a tiling of more than one tile
    kModelInternalError = 11 // a violated invariant of the model (the expression is printed)
};

model_result result_of(model_status status);

// A driver: parameters, first and second output frame, gains out (eight), debug table,
// fetch ratio out (may be null).
using model_driver = int (*)(const stitch_model_params &params, stitch_frame *output, stitch_frame *second_output,
                             float *gains, stitch_debug_table *debug, float *fetch_ratio);

// Runs the driver on the parameters of config; writes all eight gains (x 16384, truncated)
// to gains_out. kModelRejected for a null gains_out, without running the driver.
int model_run_with(model_driver driver, const stitch_model_config &config, stitch_frame *output,
                   stitch_frame *second_output, std::uint16_t *gains_out, stitch_debug_table *debug,
                   float *fetch_ratio);

} // namespace stitchmodel
