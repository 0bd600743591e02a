/*
 * Turns a flat-field RAW frame into mesh gains and, for two chip types, radial gains. The entry
 * point checks the configuration, lays out a grid, averages a window of same-colour samples around
 * each node and converts each channel's levels into gains relative to its brightest node. Fisheye
 * frames first go through a step that rewrites a private copy. Levels have the black level removed
 * and are scaled to 20 bits; they sit in four planes of MLSC_MAX_NODES entries, which the signal
 * and dark-node checks read before a gain is written. A failed step prints a line and ends the
 * run.
 */
#include "mlsc_internal.h"

#include "boundscheck.h"
#include "calc_grid_step.h"
#include "radial_profile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

namespace mlsc {

namespace {

constexpr int kChannels = 4;

/* The radial gain step of chip kinds 2 and 4: a first sampling window of 20 pixels, one sample
 * per 2x2 cell, so that a window mean sorts at most 100 samples. */
constexpr uint32_t kRadialWindowSize = 20;
/* The record's reserved field: the radial step does not read it; the calibration fills it with
 * the record's documented setting. */
constexpr uint32_t kRadialReserved = 10;
/* Radial gain format 3: gains stored as 4.12 fixed-point numbers, the format of the
 * noise-reduction block's radial gain tables. */
constexpr uint32_t kRadialGainScale = 3;

/* Largest gain of each mesh scale. */
constexpr float kScaleMaxGain[8] = {1.998046875f,  3.99609375f, 7.9921875f,  15.984375f,
                                    1.9990234375f, 2.998046875f, 4.99609375f, 8.9921875f};

bool IsRawBit(uint32_t bits)
{
    return bits == 8 || bits == 10 || bits == 12 || bits == 14 || bits == 16;
}

/* The window of a node along one side: from max(p - 10, 0) to p + 10 (exclusive), or to
 * size - 1 when p + 10 reaches the side's size. */
void NodeWindow(int position, int size, int *begin, int *end)
{
    *begin = std::max(position - 10, 0);
    *end = position + 10 >= size ? size - 1 : position + 10;
}

/* The suggestion of the maximum-gain warning for a configured scale. */
void PrintScaleSuggestion(uint32_t scale, float gain)
{
    struct Range {
        float low;
        float high;
        int suggestion;
    };
    static const Range kUnsigned[] = {
        {kScaleMaxGain[0], kScaleMaxGain[1], 1}, {kScaleMaxGain[1], kScaleMaxGain[2], 2}, {kScaleMaxGain[2], kScaleMaxGain[3], 3}};
    static const Range kOffset[] = {{kScaleMaxGain[4], kScaleMaxGain[5], 5},
                                    {kScaleMaxGain[5], kScaleMaxGain[6], 6},
                                    {kScaleMaxGain[6], kScaleMaxGain[7], 7},
                                    {kScaleMaxGain[7], kScaleMaxGain[3], 3}};
    // Scales 0 to 3 store the gain itself and 4 to 7 the gain minus one, so the advice stays
    // within the configured family where it can. At scale 4 a gain of 2.5 lies in (1.999, 2.998]
    // and suggests 5. Gains above 8.99 exceed each of the offset formats, hence the last entry
    // that points to 3.
    const Range *ranges = scale <= 3 ? kUnsigned : kOffset;
    const int count = scale <= 3 ? 3 : 4;
    for (int i = 0; i < count; ++i) {
        if (gain > ranges[i].low && gain <= ranges[i].high) {
            printf("please set mesh scale to %d\n", ranges[i].suggestion);
            return;
        }
    }
    // Reached when the gain is above 15.98, infinity included: no scale can hold it, and 3 has the
    // widest range.
    printf("max gain is too large, please set meshscale to %d to reduce loss\n", 3);
}

/* The 10-bit mesh gain of a node level against the channel's largest level. */
uint16_t MeshGain(uint32_t level, uint32_t largest, uint32_t scale)
{
    // A level of 0 takes the largest level itself as its gain, which avoids a division by zero;
    // the range test below then limits the code.
    const float gain = level == 0 ? static_cast<float>(largest) : static_cast<float>(largest) / static_cast<float>(level);
    // A gain of 2.0 becomes 2 x 256 = 512 at scale 1 and (2 - 1) x 512 = 512 at scale 5. The
    // brightest node, gain 1.0, gets 256 at scale 1 but 0 at scale 5.
    const float code = scale <= 3 ? std::trunc(gain * static_cast<float>(1 << (9 - scale)))
                                  : std::trunc((gain - 1.0f) * static_cast<float>(1 << (14 - scale)));
    // The range is tested while the code is still a float, because converting an out-of-range
    // float to an integer is undefined. Gains too large for the scale saturate at 1023.
    return (code >= 0.0f && code <= 1023.0f) ? static_cast<uint16_t>(code) : 1023;
}

int MeasureChannels(const uint16_t *data, const mlsc_calib_cfg *cfg, const lsc_grid_step_xy *grid, uint32_t *levels)
{
    static const char *const kChannelLines[kChannels] = {
        "%s: LINE: %d get_lsc_data of R channel failure !\n", "%s: LINE: %d get_lsc_data of gr channel failure !\n",
        "%s: LINE: %d get_lsc_data of gb channel failure !\n", "%s: LINE: %d get_lsc_data of B channel failure !\n"};
    for (uint32_t c = 0; c < kChannels; ++c) {
        // Planes start MLSC_MAX_NODES apart whatever the grid size. A 17 x 17 grid fills just the
        // first 289 entries of each, row after row without gaps, so readers must stop at
        // grid_num_x x grid_num_y.
        if (get_lsc_data_channel(data, cfg, grid, c, levels + c * MLSC_MAX_NODES) != 0) {
            MLSC_REPORT("get_ls_data", kChannelLines[c]);
            printf("there are some errors in get_ls_data()!\n");
            return -1;
        }
    }
    return 0;
}

/* 0 when every channel's brightest window lies between the black and the white level and holds
 * a flat field's samples, else -1 after a line that names the channel and that window: a channel
 * whose brightest window is at the black level holds no signal, one at the white level or with
 * more than a tenth of its samples there (the trimmed mean keeps clipped ones) is clipped, and
 * one whose samples spread (10 to 90 %, 2.56 standard deviations) beyond its level
 * has a signal-to-noise ratio below 2.6 where the field is brightest: fewer than 7 electrons
 * there even without read noise, noise rather than a flat field's exposure. */
int CheckSignal(const uint16_t *data, const mlsc_calib_cfg *cfg, const lsc_grid_step_xy *grid, const uint32_t *levels)
{
    const int shift = 20 - static_cast<int>(cfg->raw_bit);
    // White is the largest sample on the same 20-bit scale as the levels: for 12 bits, 4095 << 8 =
    // 1048320.
    const int64_t white = ((int64_t(1) << cfg->raw_bit) - 1) << shift;
    const int nodes = grid->grid_num_x * grid->grid_num_y;
    for (int c = 0; c < kChannels && nodes > 0; ++c) {
        const uint32_t *channel = levels + c * MLSC_MAX_NODES;
        // The index counts along rows, so dividing by grid_num_x gives the row and the remainder
        // the column. Among equal maxima the first one wins.
        const int brightest = static_cast<int>(std::max_element(channel, channel + nodes) - channel);
        const int64_t black = static_cast<int64_t>(cfg->black_level[c]) << shift;
        const int row = brightest / grid->grid_num_x;
        const int column = brightest % grid->grid_num_x;
        int nodeX[MLSC_MAX_GRID];
        int nodeY[MLSC_MAX_GRID];
        NodePositions(grid->step_x, grid->grid_num_x, nodeX);
        NodePositions(grid->step_y, grid->grid_num_y, nodeY);
        uint32_t values[kTrimWindow];
        // The levels keep one mean per node, so the window's samples are gathered again to judge
        // their spread and clipping.
        const size_t count = NodeValues(data, cfg, c, nodeX[column], nodeY[row], values);
        const uint32_t spread = radialprofile::TrimmedMeanAndSpread(values, count).spread;
        // Levels have the black level removed, so it is added back before the comparison with
        // white. At 12 bits with black 200, a fully clipped window has level 3895 << 8 = 997120,
        // and 997120 + 51200 = 1048320, which is white.
        const char *level = channel[brightest] == 0 ? "black" : channel[brightest] + black >= white ? "white" : nullptr;
        // The gathered samples have black removed as well, hence the limit white - black instead
        // of white.
        const bool clipped = radialprofile::ClippedBeyondTrim(values, count, static_cast<uint32_t>(white - black));
        if (level == nullptr && !clipped && spread <= channel[brightest])
            continue;
        // The window is worked out again just for the message. Cells become pixels by doubling,
        // and the exclusive end becomes an inclusive one: cells 0 up to 10 are pixels 0 to 19.
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        NodeWindow(nodeX[column], cfg->img_width / 2, &x0, &x1);
        NodeWindow(nodeY[row], cfg->img_height / 2, &y0, &y1);
        if (level != nullptr)
            MLSC_REPORT("lsc_generate_grid_info",
                        "%s: LINE: %d no usable signal in the %s channel: its brightest window, node (%d, %d) over "
                        "pixels (%d, %d) to (%d, %d), is at the %s level of raw_bit %u!\n",
                        kChannelNames[c], row, column, 2 * x0, 2 * y0, 2 * x1 - 1, 2 * y1 - 1, level, cfg->raw_bit);
        else if (clipped)
            MLSC_REPORT("lsc_generate_grid_info",
                        "%s: LINE: %d the %s channel is clipped: more than a tenth of the samples of its brightest "
                        "window, node (%d, %d) over pixels (%d, %d) to (%d, %d), lie at the white level of raw_bit "
                        "%u!\n",
                        kChannelNames[c], row, column, 2 * x0, 2 * y0, 2 * x1 - 1, 2 * y1 - 1, cfg->raw_bit);
        else
            MLSC_REPORT("lsc_generate_grid_info",
                        "%s: LINE: %d no flat field in the %s channel: the samples of its brightest window, node (%d, "
                        "%d) over pixels (%d, %d) to (%d, %d), spread by %u about their level %u!\n",
                        kChannelNames[c], row, column, 2 * x0, 2 * y0, 2 * x1 - 1, 2 * y1 - 1, spread,
                        channel[brightest]);
        // The first channel that fails ends the check; later ones are not reported.
        return -1;
    }
    return 0;
}

/* A flat field's shading dims no node below this share of its channel's brightest level, however
 * strong the lens's vignetting: a node darker than that lies in a black region (a covered part of
 * the frame), for which no gain is right. */
constexpr uint32_t kDarkestShare = 64;

/* 0 when every node of every channel receives at least 1/kDarkestShare of its channel's brightest
 * level, else -1 after a line that names the channel, the first dark node and its window. */
int CheckDarkNodes(const mlsc_calib_cfg *cfg, const lsc_grid_step_xy *grid, const uint32_t *levels)
{
    const int nodes = grid->grid_num_x * grid->grid_num_y;
    for (int c = 0; c < kChannels && nodes > 0; ++c) {
        const uint32_t *channel = levels + c * MLSC_MAX_NODES;
        const uint32_t brightest = *std::max_element(channel, channel + nodes);
        const uint32_t *dark = std::find_if(channel, channel + nodes, [brightest](uint32_t level) {
            // Multiplying the level instead of dividing the brightest avoids rounding. With a
            // brightest level of 6400, a node at 100 passes since 100 x 64 is not below 6400,
            // while one at 99 is dark. If the brightest level were 0 no node would count as dark;
            // CheckSignal, which runs earlier, refuses that case.
            return uint64_t(level) * kDarkestShare < brightest;
        });
        if (dark == channel + nodes)
            continue;
        const int node = static_cast<int>(dark - channel);
        const int row = node / grid->grid_num_x;
        const int column = node % grid->grid_num_x;
        int nodeX[MLSC_MAX_GRID];
        int nodeY[MLSC_MAX_GRID];
        NodePositions(grid->step_x, grid->grid_num_x, nodeX);
        NodePositions(grid->step_y, grid->grid_num_y, nodeY);
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        // Same conversion from cells to inclusive pixel bounds as in CheckSignal, for the message
        // alone.
        NodeWindow(nodeX[column], cfg->img_width / 2, &x0, &x1);
        NodeWindow(nodeY[row], cfg->img_height / 2, &y0, &y1);
        MLSC_REPORT("lsc_generate_grid_info",
                    "%s: LINE: %d no flat field in the %s channel: node (%d, %d) over pixels (%d, %d) to (%d, %d) "
                    "lies in a black region, its level %u below 1/%u of the brightest %u!\n",
                    kChannelNames[c], row, column, 2 * x0, 2 * y0, 2 * x1 - 1, 2 * y1 - 1, *dark, kDarkestShare,
                    brightest);
        return -1;
    }
    return 0;
}

/* 0 when the grid has 1..33 nodes a side, all inside the frame's cells; else -1 after a line
 * naming the field. */
int CheckGrid(const mlsc_calib_cfg *cfg, const lsc_grid_step_xy *grid)
{
    static const char *const kName = "lsc_generate_grid_info";
    const int nodes = GridNodes(cfg->chip_type);
    // The counts have to equal the mesh of the chip type; a smaller grid is refused even though it
    // would fit the arrays.
    if (grid->grid_num_x != nodes || grid->grid_num_y != nodes) {
        MLSC_REPORT(kName, "%s: LINE: %d invalid grid_num_x/grid_num_y %u x %u: the mesh of chip_type %u is %d x %d\n",
                    grid->grid_num_x, grid->grid_num_y, cfg->chip_type, nodes, nodes);
        return -1;
    }
    const struct {
        const char *name;
        const uint32_t *steps;
        int nodes;
        int64_t cells;
    } sides[2] = {{"step_x", grid->step_x, grid->grid_num_x, cfg->img_width / 2},
                  {"step_y", grid->step_y, grid->grid_num_y, cfg->img_height / 2}};
    for (const auto &side : sides) {
        // The steps are 32-bit values supplied by the caller, so they are summed in 64 bits, where
        // 33 of them cannot wrap around and slip past the limit.
        int64_t at = 0;
        for (int k = 0; k < side.nodes; ++k) {
            // The first step is the position of node 0 and may be 0; the later ones are distances
            // and must move forward.
            if (k > 0 && side.steps[k] == 0) {
                MLSC_REPORT(kName, "%s: LINE: %d invalid %s: node %d lies on the node before it\n", side.name, k);
                return -1;
            }
            at += side.steps[k];
            // A node exactly on the far edge is accepted, as NodeWindow pulls its window back
            // inside. Passing this test also means that the sums fit the int arithmetic of
            // NodePositions.
            if (at > side.cells) {
                MLSC_REPORT(kName, "%s: LINE: %d invalid %s: node %d lies beyond the frame's %lld cells\n", side.name,
                            k, static_cast<long long>(side.cells));
                return -1;
            }
        }
    }
    return 0;
}

} // namespace

// Tests one field after another and reports the first that is wrong. Later code relies on these
// ranges without testing them again, so a limit relaxed here has to be followed through the
// window, shift and table lookups.
int isp_mlsc_check_cfg(const mlsc_calib_cfg *cfg)
{
    static const char *const kName = "isp_mlsc_check_cfg";
    static const char *const kFisheyeName = "isp_mlsc_check_cfg_fisheye";
    if (cfg == nullptr) {
        MLSC_REPORT(kName, "%s: LINE: %d mlsc_cfg is null pointer!\n");
        return -1;
    }
    if (cfg->chip_type > 5) {
        MLSC_REPORT(kName, "%s: LINE: %d invalid chip name!\n");
        return -1;
    }
    if (cfg->bayer > 3) {
        MLSC_REPORT(kName, "%s: LINE: %d invalid value of bayer\n");
        return -1;
    }
    // These depths keep the shift to 20 bits, 20 - raw_bit, between 4 and 12.
    if (!IsRawBit(cfg->raw_bit)) {
        MLSC_REPORT(kName, "%s: LINE: %d invalid value of raw_bit\n");
        return -1;
    }
    if (cfg->img_width < 120 || cfg->img_width > 8192) {
        MLSC_REPORT(kName, "%s: LINE: %d invalid value of img_width\n");
        return -1;
    }
    if (cfg->img_height < 88 || cfg->img_height > 8192) {
        MLSC_REPORT(kName, "%s: LINE: %d invalid value of img_height\n");
        return -1;
    }
    // A multiple of 4 gives each side an even number of 2 x 2 cells, so the frame's middle falls
    // between two whole cells.
    if (cfg->img_width % 4 != 0 || cfg->img_height % 4 != 0) {
        MLSC_REPORT(kName, "%s: LINE: %d img_width/img_height must be divided exactly by 4!\n");
        return -1;
    }
    // mesh_scale indexes kScaleMaxGain, which has 8 entries, and sets the shift in MeshGain.
    if (cfg->mesh_scale > 7) {
        MLSC_REPORT(kName, "%s: LINE: %d invalid value of mesh_scale\n");
        return -1;
    }
    for (uint16_t level : cfg->black_level) {
        if (level > 4095) {
            MLSC_REPORT(kName, "%s: LINE: %d invalid value of black level\n");
            return -1;
        }
    }
    if (cfg->fish_eye_flag > 1) {
        MLSC_REPORT(kFisheyeName, "%s: LINE: %d fish_eye_flag is illegal parameter\n");
        return -1;
    }
    // The circle's fields are looked at just for fisheye frames; for a normal lens they may hold
    // anything.
    if (cfg->fish_eye_flag == 1) {
        if (cfg->chip_type == 3 || cfg->chip_type == 5) {
            MLSC_REPORT(kFisheyeName, "%s: LINE:%d unsupported chip type for fisheye calibration!\n");
            return -1;
        }
        // The circle's centre lies in the frame.
        if (cfg->center_x < 120 || cfg->center_x >= cfg->img_width || cfg->center_y < 88 ||
            cfg->center_y >= cfg->img_height) {
            MLSC_REPORT(kFisheyeName, "%s: LINE:%d invalid value of center_x/center_y\n");
            return -1;
        }
        if (cfg->radius < 120 || cfg->radius > 8192) {
            MLSC_REPORT(kFisheyeName, "%s: LINE:%d invalid value of radius\n");
            return -1;
        }
    }
    return 0;
}

// Fills the grid used for measuring and the interval widths kept in the table. Both come from the
// same steps, so the stored widths match the places where the gains were measured.
void BuildGrid(const mlsc_calib_cfg *cfg, lsc_grid_step_xy *grid, mlsc_calib_table *table)
{
    const int nodes = GridNodes(cfg->chip_type);
    // 16 intervals for 33 nodes, 8 for 17. With 17 nodes the upper 8 width entries of the table
    // keep what they held.
    const int half = (nodes - 1) / 2;
    int16_t steps[MLSC_MAX_GRID] = {};
    *grid = {};
    grid->grid_num_x = static_cast<uint16_t>(nodes);
    grid->grid_num_y = static_cast<uint16_t>(nodes);
    calcgrid::calc_grid_step(cfg->img_width, static_cast<uint16_t>(nodes), steps);
    for (int k = 0; k < nodes; ++k)
        grid->step_x[k] = static_cast<uint32_t>(steps[k]);
    // steps[0] is the position of node 0 and not an interval, so the widths start at steps[1].
    for (int k = 0; k < half; ++k)
        table->x_grid_width[k] = static_cast<uint16_t>(steps[k + 1]);
    // The step buffer is used again for the height, so the column steps must have been copied out
    // by now.
    calcgrid::calc_grid_step(cfg->img_height, static_cast<uint16_t>(nodes), steps);
    for (int k = 0; k < nodes; ++k)
        grid->step_y[k] = static_cast<uint32_t>(steps[k]);
    for (int k = 0; k < half; ++k)
        table->y_grid_width[k] = static_cast<uint16_t>(steps[k + 1]);
}

// Gathers one channel's samples in the window around a node and returns how many there are. The
// caller's array needs room for a full window of 20 x 20 = 400 values.
size_t NodeValues(const uint16_t *data, const mlsc_calib_cfg *cfg, uint32_t channel, int nodeX, int nodeY,
                  uint32_t *values)
{
    const int width = cfg->img_width;
    // Bringing each depth to 20 bits lets the later steps work on one scale: a 12-bit sample is
    // shifted by 8, a 16-bit one by 4. The black level is given at the frame's depth and needs the
    // same shift.
    const int shift = 20 - static_cast<int>(cfg->raw_bit);
    const int64_t black = static_cast<int64_t>(cfg->black_level[channel]) << shift;
    const int rowOffset = RowOffset(channel, cfg->bayer);
    const int colOffset = ColOffset(channel, cfg->bayer);
    int rowBegin = 0, rowEnd = 0, colBegin = 0, colEnd = 0;
    NodeWindow(nodeY, cfg->img_height / 2, &rowBegin, &rowEnd);
    NodeWindow(nodeX, cfg->img_width / 2, &colBegin, &colEnd);
    size_t count = 0;
    for (int y = rowBegin; y < rowEnd; ++y) {
        // Cell row y covers frame rows 2y and 2y + 1, and the channel's offsets pick one pixel of
        // the cell. With y = 3 and row offset 1 this is frame row 7; the column offset is already
        // in the pointer, so the loop steps by 2 pixels.
        const uint16_t *row = data + static_cast<size_t>(2 * y + rowOffset) * width + colOffset;
        for (int x = colBegin; x < colEnd; ++x) {
            // Signed arithmetic lets a sample below black go negative, and it then counts as 0. At
            // 12 bits, sample 190 with black 200 gives -2560, which would become a huge level if
            // it wrapped as unsigned.
            const int64_t value = (static_cast<int64_t>(row[2 * x]) << shift) - black;
            values[count++] = value < 0 ? 0 : static_cast<uint32_t>(value);
        }
    }
    return count;
}

// Running sum of the steps: 0, 60, 60 gives positions 0, 60, 120. The sum is an int, so the steps
// must describe a grid of frame size, which CheckGrid ensures for GenerateGridInfo.
void NodePositions(const uint32_t *steps, int nodes, int *positions)
{
    int at = 0;
    for (int k = 0; k < nodes; ++k) {
        at += static_cast<int>(steps[k]);
        positions[k] = at;
    }
}

int get_lsc_data_channel(const uint16_t *data, const mlsc_calib_cfg *cfg, const lsc_grid_step_xy *grid,
                         uint32_t channel, uint32_t *levels)
{
    // The node counts are tested along with the pointers because the position arrays below have a
    // fixed size of 33.
    if (data == nullptr || levels == nullptr || cfg == nullptr || grid == nullptr ||
        grid->grid_num_x > MLSC_MAX_GRID || grid->grid_num_y > MLSC_MAX_GRID) {
        MLSC_REPORT("get_lsc_data_channel", "%s: LINE: %d bayer_img / grid_data is NULL pointer !\n");
        return -1;
    }
    int nodeX[MLSC_MAX_GRID];
    int nodeY[MLSC_MAX_GRID];
    NodePositions(grid->step_x, grid->grid_num_x, nodeX);
    NodePositions(grid->step_y, grid->grid_num_y, nodeY);

    uint32_t values[kTrimWindow];
    for (int i = 0; i < grid->grid_num_y; ++i) {
        for (int j = 0; j < grid->grid_num_x; ++j) {
            // Each node is measured independently from the frame, so windows of neighbouring nodes
            // may overlap when the steps are shorter than 20 cells.
            const size_t count = NodeValues(data, cfg, channel, nodeX[j], nodeY[i], values);
            levels[i * grid->grid_num_x + j] = radialprofile::TrimmedMean(values, count);
        }
    }
    return 0;
}

} // namespace mlsc

using namespace mlsc;

int mpi_isp_mlsc_version(char *version)
{
    if (version == nullptr)
        return -1;
    // snprintf_s returns the number of characters written, here 6, or a negative value on failure,
    // so the result is mapped to 0 or -1.
    return snprintf_s(version, 128, 127, "%s", "V4.6.1") < 0 ? -1 : 0;
}

// Runs all the checks first and writes the table after them, so a refused frame leaves the table
// as it was. With refuseDarkNodes false, black regions are let through and their nodes end up with
// very large or saturated gains.
int mlsc::GenerateGridInfo(const uint16_t *data, const mlsc_calib_cfg *cfg, const lsc_grid_step_xy *grid,
                           mlsc_calib_table *table, bool refuseDarkNodes)
{
    if (data == nullptr || cfg == nullptr || grid == nullptr || table == nullptr) {
        MLSC_REPORT("lsc_generate_grid_info",
                    "%s: LINE: %d data/mlsc_cfg/lsc_grid_step_xy/mlsc_table is NULL pointer !\n");
        return -1;
    }
    // Callers of this export may pass a configuration and a grid the entry point has not checked.
    if (isp_mlsc_check_cfg(cfg) != 0 || CheckGrid(cfg, grid) != 0)
        return -1;
    // The trailing parentheses zero the buffer, so the entries beyond a 17 x 17 grid are defined
    // as well.
    std::unique_ptr<uint32_t[]> levels(new (std::nothrow) uint32_t[kChannels * MLSC_MAX_NODES]());
    if (!levels) {
        printf("ls_gird_data allocation fail!\n");
        return -1;
    }
    // The order matters: both checks read the levels that MeasureChannels fills, and
    // short-circuiting stops at the first failure.
    if (MeasureChannels(data, cfg, grid, levels.get()) != 0 || CheckSignal(data, cfg, grid, levels.get()) != 0 ||
        (refuseDarkNodes && CheckDarkNodes(cfg, grid, levels.get()) != 0))
        return -1;

    const int nodes = grid->grid_num_x * grid->grid_num_y;
    uint32_t largest[kChannels] = {};
    float maxGain = 0.0f;
    for (int c = 0; c < kChannels && nodes > 0; ++c) {
        const uint32_t *channel = levels.get() + c * MLSC_MAX_NODES;
        largest[c] = *std::max_element(channel, channel + nodes);
        const uint32_t smallest = *std::min_element(channel, channel + nodes);
        // A smallest level of 0 gives an infinite ratio, which exceeds the limit of each scale.
        // This arises just when refuseDarkNodes is false, as the dark-node check refuses such a
        // frame.
        const float ratio = smallest == 0 ? std::numeric_limits<float>::infinity()
                                          : static_cast<float>(largest[c]) / static_cast<float>(smallest);
        maxGain = std::max(maxGain, ratio);
    }
    // Exceeding the scale is a warning and not a failure: the gains are still written, with those
    // out of range held at 1023.
    if (maxGain > kScaleMaxGain[cfg->mesh_scale]) {
        printf("WARNING:\n");
        printf("max gain = %f\n", maxGain);
        PrintScaleSuggestion(cfg->mesh_scale, maxGain);
    }

    uint16_t *planes[kChannels] = {table->r_gain, table->gr_gain, table->gb_gain, table->b_gain};
    for (int c = 0; c < kChannels; ++c) {
        const uint32_t *channel = levels.get() + c * MLSC_MAX_NODES;
        // Each channel is scaled against its own brightest node, so the table evens out the
        // shading within a channel and leaves the balance between colours alone.
        for (int i = 0; i < nodes; ++i)
            planes[c][i] = MeshGain(channel[i], largest[c], cfg->mesh_scale);
    }
    table->mesh_scale = static_cast<uint8_t>(cfg->mesh_scale);
    return 0;
}

int lsc_generate_grid_info(const uint16_t *data, const mlsc_calib_cfg *cfg, const lsc_grid_step_xy *grid,
                           mlsc_calib_table *table)
{
    // Direct callers and the calibration itself get the strict form, which refuses a black region.
    return GenerateGridInfo(data, cfg, grid, table, true);
}

namespace {

/* The calibration steps after the checks, all into one table. */
int CalibrateInto(const uint16_t *data_in, const mlsc_calib_cfg *cfg, mlsc_calib_table *table)
{
    static const char *const kName = "mpi_isp_mlsc_calibration";
    lsc_grid_step_xy grid;
    // The grid must come first, since the measuring steps below take their node positions from it.
    BuildGrid(cfg, &grid, table);

    if (cfg->fish_eye_flag == 0) {
        const int result = lsc_generate_grid_info(data_in, cfg, &grid, table);
        if (result != 0) {
            printf("there are some errors in lsc_generate_grid_info()!\n");
            return result;
        }
    } else {
        const size_t samples = static_cast<size_t>(cfg->img_width) * cfg->img_height;
        // The fisheye step overwrites cells outside the image circle, and the caller's frame is
        // const, so it works on a copy.
        std::unique_ptr<uint16_t[]> copy(new (std::nothrow) uint16_t[samples]);
        if (!copy) {
            MLSC_REPORT(kName, "%s: LINE: %d data_tmp malloc fail!\n");
            return -1;
        }
        memcpy_s(copy.get(), samples * sizeof(uint16_t), data_in, samples * sizeof(uint16_t));
        int result = lsc_fisheye_calibration(copy.get(), cfg, &grid, table);
        if (result != 0) {
            printf("there are some errors in lsc_fisheye_calibration()!\n");
            return result;
        }
        // Measures the rewritten copy. This has to follow the fisheye step, which uses the table
        // as scratch: here the gain planes get their final values.
        result = lsc_generate_grid_info(copy.get(), cfg, &grid, table);
        if (result != 0) {
            printf("there are some errors in lsc_generate_grid_info()!\n");
            return result;
        }
    }

    if (cfg->chip_type == 2 || cfg->chip_type == 4) {
        rlsc_gain_cfg radial = {};
        radial.img_height = cfg->img_height;
        radial.img_width = cfg->img_width;
        radial.stride = cfg->img_width;
        // The radial profile is centred on the middle of the frame, for fisheye frames too;
        // center_x and center_y of the configuration are not used here.
        radial.center_x = cfg->img_width / 2;
        radial.center_y = cfg->img_height / 2;
        radial.area_width = cfg->img_width;
        radial.area_height = cfg->img_height;
        radial.win_size = kRadialWindowSize;
        radial.reserved = kRadialReserved;
        radial.raw_bit = cfg->raw_bit;
        radial.bayer = cfg->bayer;
        radial.blc_enable = 1;
        for (int c = 0; c < kChannels; ++c)
            radial.black_level[c] = cfg->black_level[c];
        radial.gain_scale = kRadialGainScale;
        // Reads the caller's frame and not the fisheye copy, so the samples outside the circle are
        // the original ones.
        const int result = rlsc_generate_gain_info(data_in, &radial, table);
        if (result != 0) {
            printf("there are some errors in rlsc_generate_grid_info()!\n");
            return result;
        }
    }
    return 0;
}

} // namespace

int mpi_isp_mlsc_calibration(const uint16_t *data_in, const mlsc_calib_cfg *cfg, mlsc_calib_table *table)
{
    static const char *const kName = "mpi_isp_mlsc_calibration";
    if (data_in == nullptr) {
        MLSC_REPORT(kName, "%s: LINE: %d data_in is null pointer!\n");
        return -1;
    }
    // This call also catches a null configuration, so cfg can be read from here on.
    if (isp_mlsc_check_cfg(cfg) != 0)
        return -1;
    if (table == nullptr) {
        MLSC_REPORT(kName, "%s: LINE: %d mlsc_table is null pointer!\n");
        return -1;
    }
    // The table is built aside: the caller's record changes only when every step succeeds.
    std::unique_ptr<mlsc_calib_table> work(new (std::nothrow) mlsc_calib_table(*table));
    if (!work) {
        MLSC_REPORT(kName, "%s: LINE: %d mlsc_table malloc fail!\n");
        return -1;
    }
    const int result = CalibrateInto(data_in, cfg, work.get());
    // The work table began as a copy of the caller's, so fields that a run does not write, such as
    // the radial gains in a normal-lens run of chip type 0, come back unchanged.
    if (result == 0)
        *table = *work;
    return result;
}
