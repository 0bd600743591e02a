#pragma once

/* Helpers shared by the source files of calcMeshShading; hidden from its exports. */

#include "mlsc_calib.h"

#include <stddef.h>
#include <stdio.h>

/* A diagnostic line that opens with the reporting function's name and the source line. */
#define MLSC_REPORT(func, fmt, ...) printf(fmt, func, __LINE__, ##__VA_ARGS__)

namespace mlsc {

constexpr int kTrimWindow = 400; /* largest node window: 20 x 20 cells */

/* Channel names of the diagnostics, in channel order. */
inline constexpr const char *kChannelNames[4] = {"R", "Gr", "Gb", "B"};

/* Mesh nodes per side: 17 for chip kinds 3 and 5, else 33. */
inline int GridNodes(uint32_t chipType) { return (chipType == 3 || chipType == 5) ? 17 : 33; }

/* Row and column offset of channel c inside a cell. */
inline int RowOffset(uint32_t channel, uint32_t bayer) { return static_cast<int>(((channel ^ bayer) >> 1) & 1); }
inline int ColOffset(uint32_t channel, uint32_t bayer) { return static_cast<int>((channel ^ bayer) & 1); }

/* 0 when the configuration is usable, else -1 after its diagnostic. */
int isp_mlsc_check_cfg(const mlsc_calib_cfg *cfg);
/* lsc_generate_grid_info; with `refuseDarkNodes` false it takes a frame whose black region lies
 * outside a fisheye's image circle, as the radius search measures one. */
int GenerateGridInfo(const uint16_t *data, const mlsc_calib_cfg *cfg, const lsc_grid_step_xy *grid,
                     mlsc_calib_table *table, bool refuseDarkNodes);

/* The symmetric mesh of the frame, and its half-interval widths into the table. */
void BuildGrid(const mlsc_calib_cfg *cfg, lsc_grid_step_xy *grid, mlsc_calib_table *table);

/* Node levels of one channel, row-major. */
int get_lsc_data_channel(const uint16_t *data, const mlsc_calib_cfg *cfg, const lsc_grid_step_xy *grid,
                         uint32_t channel, uint32_t *levels);

/* The samples of channel `channel` in the window of the node at cell (nodeX, nodeY), shifted to
 * 20 bits less the black level (at least 0), into values (kTrimWindow at most); their count. */
size_t NodeValues(const uint16_t *data, const mlsc_calib_cfg *cfg, uint32_t channel, int nodeX, int nodeY,
                  uint32_t *values);

/* Node positions in cells (prefix sums of the steps). */
void NodePositions(const uint32_t *steps, int nodes, int *positions);

} // namespace mlsc
