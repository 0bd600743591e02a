#pragma once

// A calibration record as the calibration tool fills it: the fixed default block, the edge
// threshold 2000 and the frame's geometry. Header-only, for the tests and the benchmark.

#include "gcac.h"

namespace gcactest {

inline gcac_calib_cfg DefaultConfig(int width, int height, int bayer, int black, int mode)
{
    gcac_calib_cfg cfg = {};
    cfg.aspect_ratio = 1.0f;
    cfg.wb_auto = 1;
    cfg.wb_gain[0] = cfg.wb_gain[1] = cfg.wb_gain[2] = 256;
    cfg.weight_en = 1;
    cfg.dir_thr = 4;
    cfg.red_scale = 1;
    cfg.blue_scale = 1;
    cfg.edge_var_thr = 2000;
    cfg.var_map_thd = 2000;
    cfg.calib_mode = mode;
    cfg.width = width;
    cfg.height = height;
    cfg.bit_depth = 12;
    cfg.ite_times = 100;
    cfg.blc_enable = 1;
    for (int32_t &level : cfg.black_level)
        level = black;
    cfg.bayer = bayer;
    return cfg;
}

} // namespace gcactest
