#pragma once

// The radial noise-reduction gain step of the mesh library over a 320 x 240 frame, centred,
// without black levels. Header-only, for the mesh tests.

#include "mlsc_calib.h"

namespace meshtest {

inline rlsc_gain_cfg RadialConfig(uint32_t rawBit = 12)
{
    rlsc_gain_cfg cfg = {};
    cfg.img_width = cfg.stride = cfg.area_width = 320;
    cfg.img_height = cfg.area_height = 240;
    cfg.center_x = 160;
    cfg.center_y = 120;
    cfg.win_size = 20;
    cfg.raw_bit = rawBit;
    cfg.gain_scale = 3;
    return cfg;
}

} // namespace meshtest
