/*
 * Turns half-resolution maps of doubles into the 33 x 33 tables of an isp_cmos_acs record. The
 * caller supplies a grid of steps, such as acs_calc_grid_step fills in; resample_image and
 * resample_y_image check the configuration and the grid, resample_image_map sums the steps into
 * sampling positions, and the planes are read there. Colour maps are stored as float reciprocals,
 * luminance gains as fixed-point codes. The writers refuse no value: CheckTables is a separate
 * pass over the finished record.
 */
#include "acs_internal.h"

#include "calc_grid_step.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace acs {

namespace {

/* The plane sampled bilinearly (border 0) at the grid nodes. */
cv::Mat SampleAtNodes(const isp_acs_calibration_cfg *cfg, const double *plane, const cv::Mat &mapX, const cv::Mat &mapY)
{
    // The header wraps the caller's row-major samples without copying them. cv::Mat takes no const
    // pointer, hence the cast; remap only reads its source.
    const cv::Mat source(PlaneRows(cfg), PlaneCols(cfg), CV_64F, const_cast<double *>(plane));
    cv::Mat samples;
    // The result has the size of the maps. Those of resample_image_map hold whole coordinates, so
    // a node inside the plane gets exactly the sample stored there.
    cv::remap(source, samples, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
    return samples;
}

void WriteReciprocal(const cv::Mat &samples, float table[ACS_GRID_NUM][ACS_GRID_NUM])
{
    // A sample of 0.8 is stored as 1.25. A sample of 0 gives infinity, which is stored as it is
    // and fails the finite test of CheckTables.
    for (int i = 0; i < ACS_GRID_NUM; ++i)
        for (int j = 0; j < ACS_GRID_NUM; ++j)
            table[i][j] = static_cast<float>(1.0 / samples.at<double>(i, j));
}

/* Gains with 10 fraction bits, rounded; gains beyond the 16-bit range saturate. */
void WriteFixedGain(const cv::Mat &samples, uint16_t table[ACS_GRID_NUM][ACS_GRID_NUM])
{
    for (int i = 0; i < ACS_GRID_NUM; ++i) {
        for (int j = 0; j < ACS_GRID_NUM; ++j) {
            // A gain of 1.5 gives trunc(1536.5) = 1536; a gain of 64 gives 65536 and is stored as
            // 65535. NaN fails both comparisons and becomes 0, so the cast gets no value outside
            // uint16_t.
            const double code = std::trunc(samples.at<double>(i, j) * 1024.0 + 0.5);
            table[i][j] = static_cast<uint16_t>(code >= 65535.0 ? 65535.0 : (code > 0.0 ? code : 0.0));
        }
    }
}

bool GridIsComplete(const isp_lsc_grid_step *grid)
{
    return grid != nullptr && grid->grid_num_x == ACS_GRID_NUM && grid->grid_num_y == ACS_GRID_NUM;
}

/* Whether every node of the grid samples inside the configuration's planes (a node outside
 * would sample 0 and give an infinite gain); a line naming the field when not. */
bool GridFitsPlanes(const isp_acs_calibration_cfg *cfg, const isp_lsc_grid_step *grid, const char *function)
{
    if (!GridIsComplete(grid)) {
        ACS_REPORT(function, "%s: LINE: %d invalid grid_num_x/grid_num_y: the grid is 33 x 33\n");
        return false;
    }
    int64_t sumX = 0;
    int64_t sumY = 0;
    for (int k = 0; k < ACS_GRID_NUM; ++k) {
        sumX += grid->x_step[k];
        sumY += grid->y_step[k];
    }
    // Nodes sample at the step sums less one: a first step of 0 puts a node before the plane.
    if (grid->x_step[1] == 0 || grid->y_step[1] == 0) {
        ACS_REPORT(function, "%s: LINE: %d invalid x_step/y_step: the first step is 0\n");
        return false;
    }
    // The last node lies at the sum less one, so a sum equal to the plane size just fits: a span
    // of 2048 over 2048 columns ends on column 2047.
    if (sumX > PlaneCols(cfg) || sumY > PlaneRows(cfg)) {
        ACS_REPORT(function, "%s: LINE: %d invalid x_step/y_step: the grid spans %lld x %lld of planes %d x %d\n",
                   static_cast<long long>(sumX), static_cast<long long>(sumY), PlaneCols(cfg), PlaneRows(cfg));
        return false;
    }
    return true;
}

int WriteYTables(const isp_acs_calibration_cfg *cfg, const double *high, const double *low,
                 const isp_lsc_grid_step *grid, isp_cmos_acs *acs)
{
    // resample_y_image has no maps to hand over, so they are built here; after resample_image they
    // come out identical to its own, being made from the same grid.
    cv::Mat mapX;
    cv::Mat mapY;
    if (resample_image_map(mapX, mapY, grid) != 0)
        return -1;
    WriteFixedGain(SampleAtNodes(cfg, high, mapX, mapY), acs->acs_y_shading_lut.g_param_high_ct);
    WriteFixedGain(SampleAtNodes(cfg, low, mapX, mapY), acs->acs_y_shading_lut.g_param_low_ct);
    return 0;
}

} // namespace

void acs_calc_grid_step(const isp_acs_calibration_cfg *cfg, isp_lsc_grid_step *grid)
{
    int16_t steps[ACS_GRID_NUM];
    grid->grid_num_x = ACS_GRID_NUM;
    grid->grid_num_y = ACS_GRID_NUM;
    // One buffer serves both axes, so the x steps must be copied out before the second call
    // overwrites them. The full frame size goes in, while GridFitsPlanes holds the sums against
    // the half-resolution planes.
    calcgrid::calc_grid_step(cfg->img_width, ACS_GRID_NUM, steps);
    for (int k = 0; k < ACS_GRID_NUM; ++k)
        grid->x_step[k] = static_cast<uint16_t>(steps[k]);
    calcgrid::calc_grid_step(cfg->img_height, ACS_GRID_NUM, steps);
    for (int k = 0; k < ACS_GRID_NUM; ++k)
        grid->y_step[k] = static_cast<uint16_t>(steps[k]);
}

int CheckTables(const isp_cmos_acs &acs, bool colour)
{
    const isp_acs_color_shading_lut &c = acs.acs_color_shading_lut;
    const struct {
        const char *name;
        const float (*table)[ACS_GRID_NUM];
    } reciprocals[] = {{"avg_rg_map", c.avg_rg_map},
                       {"avg_bg_map", c.avg_bg_map},
                       {"prof_rg_map", c.prof_rg_map},
                       {"prof_bg_map", c.prof_bg_map}};
    const struct {
        const char *name;
        const uint16_t (*table)[ACS_GRID_NUM];
    } gains[] = {{"g_param_high_ct", acs.acs_y_shading_lut.g_param_high_ct},
                 {"g_param_low_ct", acs.acs_y_shading_lut.g_param_low_ct}};
    for (int i = 0; i < ACS_GRID_NUM; ++i) {
        for (int j = 0; j < ACS_GRID_NUM; ++j) {
            for (const auto &table : reciprocals) {
                const float value = table.table[i][j];
                // The condition is negated as a whole so that NaN is refused too. With `colour`
                // false the reciprocals are ignored, which suits a record that went through
                // resample_y_image alone.
                if (colour && !(std::isfinite(value) && value > 0.0f)) {
                    printf("%s: node (%d, %d) of %s is %g, no usable gain!\n", "isp_acs_check_tables", i, j, table.name,
                           static_cast<double>(value));
                    return -1;
                }
            }
            for (const auto &table : gains) {
                const uint16_t code = table.table[i][j];
                // Both ends are refused because the writer clamps to them: 65535 may stand for any
                // larger gain, and 0 for a gain below about 0.0005, a negative one or NaN.
                if (code == 0 || code == 65535) {
                    printf("%s: node (%d, %d) of %s is %u, outside the gains the table can hold!\n",
                           "isp_acs_check_tables", i, j, table.name, code);
                    return -1;
                }
            }
        }
    }
    return 0;
}

} // namespace acs

using namespace acs;

// No frame is known here, so the span is limited by the largest plane alone: for a frame 1920
// wide, with 960 columns, a span of 1000 passes here but not GridFitsPlanes. A refused grid leaves
// both maps untouched.
int resample_image_map(cv::Mat &map_x, cv::Mat &map_y, const isp_lsc_grid_step *grid)
{
    if (!GridIsComplete(grid)) {
        ACS_REPORT("resample_image_map", "%s: LINE: %d invalid grid_num_x/grid_num_y: the grid is 33 x 33\n");
        return -1;
    }
    // The steps span at most the largest half plane (8192 / 2); a first step of 0 puts a node before it.
    constexpr int kLargestSpan = 8192 / 2;
    int spanX = 0;
    int spanY = 0;
    for (int k = 0; k < ACS_GRID_NUM; ++k) {
        spanX += grid->x_step[k];
        spanY += grid->y_step[k];
    }
    if (grid->x_step[1] == 0 || grid->y_step[1] == 0 || spanX > kLargestSpan || spanY > kLargestSpan) {
        ACS_REPORT("resample_image_map", "%s: LINE: %d invalid x_step/y_step: the grid spans %d x %d, from a first "
                   "step above 0 up to %d\n", spanX, spanY, kLargestSpan);
        return -1;
    }
    map_x.create(ACS_GRID_NUM, ACS_GRID_NUM, CV_32F);
    map_y.create(ACS_GRID_NUM, ACS_GRID_NUM, CV_32F);
    int x[ACS_GRID_NUM];
    int y[ACS_GRID_NUM];
    int sumX = 0;
    int sumY = 0;
    for (int k = 0; k < ACS_GRID_NUM; ++k) {
        sumX += grid->x_step[k];
        sumY += grid->y_step[k];
        // Sums count samples and the less one makes them indices: steps of 0, 64, 64 put nodes at
        // 0, 63 and 127. Node 0 is pinned to 0, since a step of 0 there would give -1.
        x[k] = k == 0 ? 0 : sumX - 1;
        y[k] = k == 0 ? 0 : sumY - 1;
    }
    for (int i = 0; i < ACS_GRID_NUM; ++i) {
        for (int j = 0; j < ACS_GRID_NUM; ++j) {
            // remap looks up the source position of output element (i, j) in both maps, so x
            // follows the column and y the row; exchanging them would transpose the tables.
            map_x.at<float>(i, j) = static_cast<float>(x[j]);
            map_y.at<float>(i, j) = static_cast<float>(y[i]);
        }
    }
    return 0;
}

int resample_image(const isp_acs_calibration_cfg *cfg, const acs_light_fusion *fusion, const isp_lsc_grid_step *grid,
                   isp_cmos_acs *acs)
{
    // Null tests come first because isp_acs_check_cfg dereferences cfg; a null grid is caught in
    // GridIsComplete. All checks precede the first write, so a refused call leaves the record as
    // it was.
    if (cfg == nullptr || fusion == nullptr || acs == nullptr) {
        ACS_REPORT("resample_image", "%s: LINE: %d acs_table is null pointer!\n");
        return -1;
    }
    if (isp_acs_check_cfg(cfg) != 0 || !GridFitsPlanes(cfg, grid, "resample_image"))
        return -1;
    cv::Mat mapX;
    cv::Mat mapY;
    if (resample_image_map(mapX, mapY, grid) != 0)
        return -1;
    isp_acs_color_shading_lut &colour = acs->acs_color_shading_lut;
    WriteReciprocal(SampleAtNodes(cfg, fusion->avg_rg, mapX, mapY), colour.avg_rg_map);
    WriteReciprocal(SampleAtNodes(cfg, fusion->avg_bg, mapX, mapY), colour.avg_bg_map);
    WriteReciprocal(SampleAtNodes(cfg, fusion->prof_rg, mapX, mapY), colour.prof_rg_map);
    WriteReciprocal(SampleAtNodes(cfg, fusion->prof_bg, mapX, mapY), colour.prof_bg_map);
    return WriteYTables(cfg, fusion->y_gain_high, fusion->y_gain_low, grid, acs);
}

// Fills the two luminance tables and leaves the colour tables as they are. Both planes must hold
// PlaneSize(cfg) gains.
int resample_y_image(const isp_acs_calibration_cfg *cfg, const double *high, const double *low,
                     const isp_lsc_grid_step *grid, isp_cmos_acs *acs)
{
    if (cfg == nullptr || high == nullptr || low == nullptr || acs == nullptr) {
        ACS_REPORT("resample_y_image", "%s: LINE: %d acs_table is null pointer!\n");
        return -1;
    }
    if (isp_acs_check_cfg(cfg) != 0 || !GridFitsPlanes(cfg, grid, "resample_y_image"))
        return -1;
    return WriteYTables(cfg, high, low, grid, acs);
}
