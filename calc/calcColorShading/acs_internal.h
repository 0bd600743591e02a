#pragma once

/* Helpers shared by the source files of calcColorShading; hidden from its exports. */

#include "acs_calibration.h"

#include <stddef.h>
#include <stdio.h>

#include <memory>

/* A diagnostic line that opens with the reporting function's name and the source line. */
#define ACS_REPORT(func, fmt, ...) printf(fmt, func, __LINE__, ##__VA_ARGS__)

namespace acs {

using Plane = std::unique_ptr<double[]>;

/* Half-resolution planes: one sample per 2 x 2 Bayer cell. */
inline int PlaneRows(const isp_acs_calibration_cfg *cfg) { return cfg->img_height / 2; }
inline int PlaneCols(const isp_acs_calibration_cfg *cfg) { return cfg->img_width / 2; }
inline size_t PlaneSize(const isp_acs_calibration_cfg *cfg)
{
    return static_cast<size_t>(PlaneRows(cfg)) * static_cast<size_t>(PlaneCols(cfg));
}
/* The element every map is normalised by. */
inline size_t CentreIndex(const isp_acs_calibration_cfg *cfg)
{
    return static_cast<size_t>(cfg->img_height / 4 - 1) * PlaneCols(cfg) + (cfg->img_width / 4 - 1);
}

/* A plane of the frame's half-resolution size, or null (after "malloc failed!") when it
 * cannot be allocated. */
Plane AllocPlane(const isp_acs_calibration_cfg *cfg);

inline bool IsPresent(const isp_acs_calibration_cfg *cfg, int slot) { return cfg->light_valid[slot] != 0; }

/* 0 when the configuration is usable, else -1 after its diagnostic. */
int isp_acs_check_cfg(const isp_acs_calibration_cfg *cfg);

/* Reads the RAW of a slot into the R, G (mean of both greens) and B planes, each sample
 * minus its black level and at least 1; r and b may be null. */
int acs_read_raw(const isp_acs_calibration_cfg *cfg, int slot, double *r, double *g, double *b);

/* 0 when the frame of a slot holds signal at its centre in every plane given (r and b may be
 * null): above the black level and below the white level of raw_bit; else -1 after a line
 * naming the channel and the file. */
int CheckSignal(const isp_acs_calibration_cfg *cfg, int slot, const double *r, const double *g, const double *b);

/* 0 when every table of the record that a calibration fills can serve (colour tables with
 * `colour` set): reciprocals finite and above 0, luminance gains above 0 and below the 16-bit
 * limit the fixed-point writer clamps to; else -1 after a line naming the table and the node. */
int CheckTables(const isp_cmos_acs &acs, bool colour);

/* Box-blurs a map in place: a 5 % kernel inside, half of it in the border band. */
void acs_smooth_map(const isp_acs_calibration_cfg *cfg, double *map);

/* The 33-node grid of the frame. */
void acs_calc_grid_step(const isp_acs_calibration_cfg *cfg, isp_lsc_grid_step *grid);

} // namespace acs
