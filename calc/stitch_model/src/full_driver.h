#pragma once

// The full driver of the stitching model: every camera transformed into the padded output
// geometry, its Gaussian and Laplacian pyramids, the multi-band blend of the single tile and
// its copy into the output frame, with the gains, the fetch ratio and the cameras' warped
// frames for the debug table.

#include "model_config.h"
#include "model_files.h"
#include "model_run.h"
#include "stitch_frame.h"

#include <cstdint>

namespace stitchmodel {

// One tile of the walk, in blocks of 2^levels pixels: [c0, c1) x [r0, r1).
struct model_tile {
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    int tx = 0, ty = 0;
};

// The tiles over block_width x block_height blocks, row by row; empty when an overlap is not
// smaller than its tile size.
std::vector<model_tile> tile_walk(const stitch_model_params &params, int block_width, int block_height);

// The output size of width (or height) with the tile fields of one axis, kept to 16 bits.
std::uint16_t tiled_output_size(std::uint32_t size, std::uint32_t max_tile, std::uint32_t overlap, int levels);

// Wall time of the driver's stages, in seconds.
struct driver_timings {
    double maps = 0;
    double warp = 0;
    double pyramids = 0;
    double blend = 0;
};

// The driver. Allocates both output frames; fills the debug entries that hold a record.
// kModelRejected for pyramid_levels outside 1..6, more than eight cameras, a camera without
// a frame or mesh, or a projection the cube cannot take; kModelTooManyTiles for more than one
// tile; kModelInternalError for a violated invariant. Raises std::bad_alloc.
int stitch_model_run(const stitch_model_params &params, stitch_frame *output, stitch_frame *second_output,
                     float *gains, stitch_debug_table *debug, float *fetch_ratio);
// stitch_model_run that also measures its stages (timings may be null).
int stitch_model_run_timed(const stitch_model_params &params, stitch_frame *output, stitch_frame *second_output,
                           float *gains, stitch_debug_table *debug, float *fetch_ratio, driver_timings *timings);

// stitch_model_run on a copy of the parameters, kModelOutOfMemory when memory ran out.
int stitch_model_execute(const stitch_model_params &params, stitch_frame *output, stitch_frame *second_output,
                         float *gains, stitch_debug_table *debug, float *fetch_ratio);

// model_run_with the full driver.
int model_run(const stitch_model_config &config, stitch_frame *output, stitch_frame *second_output,
              std::uint16_t *gains_out, stitch_debug_table *debug, float *fetch_ratio);

} // namespace stitchmodel
