/*
 * Corrects lens shading in a Bayer frame with integer arithmetic, scaling the four samples of each
 * 2 x 2 cell by gains interpolated from a mesh of nodes. mpi_isp_mlsc_correction checks a
 * configuration and a calibration table, turns them into registers and hands those to
 * zxisp_lsc_hw, which can also be called directly and so checks its registers itself. One
 * MeshWalker per direction finds the interval, NodeWeight turns the remaining distance into a
 * share, InterpolateGain blends four nodes and CorrectPixel applies the result. The walkers carry
 * state, so cells must be visited in ascending order from 0.
 */
#include "mlsc_internal.h"

#include "boundscheck.h"

namespace mlsc {

namespace {

/* Position of one direction inside the symmetric mesh: the node index of the current
 * interval's first node, the zone (whose step applies), the mirror count and the first
 * cell of the next interval. Past the last interval (a frame larger than its mesh) the
 * last interval stays and its far node's gain applies. */
class MeshWalker
{
public:
    MeshWalker(int nodes, const int32_t *steps) : nodes(nodes), steps(steps), bound(steps[0]) {}

    /* Advances to cell p (called for p = 0, 1, 2, ...); returns the remainder. */
    int32_t Advance(int32_t p)
    {
        // One test per call is enough because p grows by 1 and each step is at least 1, which
        // UsableMesh ensures. The limit nodes - 2 keeps counter + 1 a valid node for
        // InterpolateGain.
        if (p >= bound && counter < nodes - 2) {
            ++counter;
            if (counter >= (nodes - 1) / 2) {
                // The second half reads the same steps backwards. With 5 nodes there are 4
                // intervals but 2 steps: counters 0, 1, 2, 3 give zones 0, 1, 1, 0, the last as 3
                // - (2 * 1 + 1).
                zone = counter - (2 * mirror + 1);
                ++mirror;
            } else {
                zone = counter;
            }
            bound += steps[zone];
        }
        // Within an interval this falls from the step at its first cell to 1 at its last. Past the
        // mesh it stays 0, so NodeWeight gives 0 and the far node alone counts.
        const int32_t remainder = bound - p;
        return remainder > 0 ? remainder : 0;
    }

    int counter = 0;
    int zone = 0;

private:
    int nodes;
    const int32_t *steps;
    int mirror = 0;
    int32_t bound;
};

/* The left (upper) node's share in 13-bit fixed point, 4096 = 1.0. */
int32_t NodeWeight(int32_t step, int32_t inverse, int32_t remainder)
{
    // Counting from the nearer node limits the rounding error of inverse and makes the share
    // exactly 4096 on the node. With step 3 and inverse 1365, remainders 3, 2, 1 give 4096, 2731,
    // 1365.
    const int32_t weight = remainder > (step >> 1) ? 4096 - inverse * (step - remainder) : remainder * inverse;
    return weight & 0x1FFF;
}

int32_t InterpolateGain(const uint16_t *plane, int cols, int i, int j, int32_t wx, int32_t wy)
{
    const int32_t tl = plane[j * cols + i];
    const int32_t tr = plane[j * cols + i + 1];
    const int32_t bl = plane[(j + 1) * cols + i];
    const int32_t br = plane[(j + 1) * cols + i + 1];
    // Blends along y first, then along x; a weight of 4096 gives the upper or left node. For tl
    // 2000, bl 1000 and wy 1024, left is 1000 + 1000 * 1024 / 4096 = 1250. The mask keeps 13 bits.
    const int32_t left = (bl + (tl - bl) * wy / 4096) & 0x1FFF;
    const int32_t right = (br + (tr - br) * wy / 4096) & 0x1FFF;
    return (right + (left - right) * wx / 4096) & 0x1FFF;
}

uint16_t CorrectPixel(uint16_t pixel, int32_t black, int32_t gain, const lsc_hw_cfg *cfg)
{
    // 64 bits hold the product of sample, gain and unit, and a sample below black stays negative
    // until the final clamp.
    const int64_t b = black;
    int64_t v = cfg->blc_sub_enable == 1 ? pixel - b : pixel;
    const int64_t unit = cfg->gain_unit;
    if (cfg->mesh_scale <= 3) {
        // Scales 0 to 3 store the whole factor, with 1.0 at 512, 256, 128 or 64. At scale 0 with
        // unit 4096, sample 300, black 100 and gain 1024 give 200 + 200 * 512 / 512 = 400, then
        // 500 once black is added back.
        const int64_t one = int64_t(1) << (9 - cfg->mesh_scale);
        v = v + v * (gain - one) * unit / (4096 * one);
    } else {
        // Scales 4 to 7 store only the excess over 1.0, so gain 0 leaves the sample unchanged; one
        // is 1024 for 4 and 128 for 7.
        const int64_t one = int64_t(1) << (14 - (cfg->mesh_scale & 7));
        v = v + v * gain * unit / (4096 * one);
    }
    if (cfg->blc_add_enable == 1)
        v += b;
    const int64_t top = (int64_t(1) << cfg->raw_bit) - 1;
    return static_cast<uint16_t>(v < 0 ? 0 : (v > top ? top : v));
}

bool IsMeshSide(int32_t nodes)
{
    return nodes >= 3 && nodes <= MLSC_MAX_GRID && (nodes & 1) == 1;
}

/* Whether the model can walk the frame with these registers; a line naming the field when not. */
bool UsableMesh(const lsc_hw_cfg *cfg, uint32_t cellCols)
{
    static const char *const kName = "zxisp_lsc_hw";
    if (!IsMeshSide(cfg->grid_rows) || !IsMeshSide(cfg->grid_cols)) {
        MLSC_REPORT(kName, "%s: LINE: %d invalid grid_rows/grid_cols %d x %d: odd, 3..33\n", cfg->grid_rows,
                    cfg->grid_cols);
        return false;
    }
    // Must come before the black level check, whose bound shifts by raw_bit; 16 bits are the most
    // a uint16_t sample holds.
    if (cfg->raw_bit < 1 || cfg->raw_bit > 16) {
        MLSC_REPORT(kName, "%s: LINE: %d invalid raw_bit %d: 1..16\n", cfg->raw_bit);
        return false;
    }
    if (cfg->mesh_scale > 7) {
        MLSC_REPORT(kName, "%s: LINE: %d invalid mesh_scale %d: 0..7\n", cfg->mesh_scale);
        return false;
    }
    if (cfg->bayer > 3) {
        MLSC_REPORT(kName, "%s: LINE: %d invalid bayer %u: 0..3\n", cfg->bayer);
        return false;
    }
    if ((cfg->blc_sub_enable != 0 && cfg->blc_sub_enable != 1) || (cfg->blc_add_enable != 0 && cfg->blc_add_enable != 1)) {
        MLSC_REPORT(kName, "%s: LINE: %d invalid blc_sub_enable/blc_add_enable %d/%d: 0 or 1\n", cfg->blc_sub_enable,
                    cfg->blc_add_enable);
        return false;
    }
    // Each interval of the mesh's half is 1 to 4096 cells (the widest frame's), its inverse 1 to 4095.
    const struct {
        const char *name;
        const int32_t *values;
        int32_t largest;
        int count;
    } steps[4] = {{"x_step", cfg->x_step, 4096, (cfg->grid_cols - 1) / 2}, {"x_inv", cfg->x_inv, 4095, (cfg->grid_cols - 1) / 2},
                  {"y_step", cfg->y_step, 4096, (cfg->grid_rows - 1) / 2}, {"y_inv", cfg->y_inv, 4095, (cfg->grid_rows - 1) / 2}};
    for (const auto &side : steps)
        for (int k = 0; k < side.count; ++k)
            if (side.values[k] < 1 || side.values[k] > side.largest) {
                MLSC_REPORT(kName, "%s: LINE: %d invalid %s[%d] %d: 1..%d\n", side.name, k, side.values[k], side.largest);
                return false;
            }
    for (int c = 0; c < 4; ++c)
        if (cfg->black_level[c] < 0 || cfg->black_level[c] > (1 << cfg->raw_bit) - 1) {
            MLSC_REPORT(kName, "%s: LINE: %d invalid black_level[%d] %d: 0..%d of raw_bit %d\n", c, cfg->black_level[c],
                        (1 << cfg->raw_bit) - 1, cfg->raw_bit);
            return false;
        }
    // Each frame row holds the two samples of every cell.
    if (cfg->stride < 0 || static_cast<uint64_t>(cfg->stride) < 2 * static_cast<uint64_t>(cellCols)) {
        MLSC_REPORT(kName, "%s: LINE: %d invalid stride %d: below the %u samples of cell_cols %u\n", cfg->stride,
                    2 * cellCols, cellCols);
        return false;
    }
    if (cfg->stride > 8192) {
        MLSC_REPORT(kName, "%s: LINE: %d invalid stride %d: above the 8192 samples of the widest frame\n", cfg->stride);
        return false;
    }
    return true;
}

/* Whether the first `half` interval widths of a side are each 1 to 4096 cells, the steps the block
 * walks; a line naming the field when not. */
bool IntervalsFit(const char *field, const uint16_t *widths, int half)
{
    for (int k = 0; k < half; ++k)
        if (widths[k] < 1 || widths[k] > 4096) {
            MLSC_REPORT("mpi_isp_mlsc_correction", "%s: LINE: %d invalid %s[%d] %u: 1..4096 cells\n", field, k,
                        widths[k]);
            return false;
        }
    return true;
}

int32_t Inverse(int32_t step)
{
    // Starting from 4095 keeps the inverse of step 1 at 4095, the largest UsableMesh takes. Step 8
    // gives (524160 + 512) >> 10 = 512, and step 4096 still gives 1.
    return step == 0 ? 0 : ((4095 * 1024) / step + 512) >> 10;
}

} // namespace

} // namespace mlsc

using namespace mlsc;

void zxisp_lsc_hw(const uint16_t *data_in, uint16_t *data_out, uint32_t cell_cols, uint32_t cell_rows,
                  const lsc_hw_cfg *cfg)
{
    if (data_in == nullptr || data_out == nullptr || cfg == nullptr) {
        MLSC_REPORT("zxisp_lsc_hw", "%s: LINE: %d data_in/data_out/hw_cfg is null pointer!\n");
        return;
    }
    // Cells of frames up to 8192 x 8192.
    if (cell_rows == 0 || cell_cols == 0) {
        MLSC_REPORT("zxisp_lsc_hw", "%s: LINE: %d no cells: cell_cols %u x cell_rows %u\n", cell_cols, cell_rows);
        return;
    }
    if (cell_rows > 4096 || cell_cols > 4096) {
        MLSC_REPORT("zxisp_lsc_hw", "%s: LINE: %d invalid cell_cols %u x cell_rows %u: up to 4096\n", cell_cols, cell_rows);
        return;
    }
    if (!UsableMesh(cfg, cell_cols))
        return;
    const uint16_t *planes[4] = {cfg->r_gain, cfg->gr_gain, cfg->gb_gain, cfg->b_gain};
    const size_t stride = static_cast<size_t>(cfg->stride);
    const uint32_t bayer = cfg->bayer;
    // Distance of each channel's sample from the top-left sample of its cell, the same for every
    // cell. With bayer 1, channel 0 sits at row offset 0 and column offset 1.
    size_t offsets[4];
    for (uint32_t c = 0; c < 4; ++c)
        offsets[c] = static_cast<size_t>(RowOffset(c, bayer)) * stride + static_cast<size_t>(ColOffset(c, bayer));

    // Samples above the bit depth are corrected and clamped to its largest value, with a note.
    const uint32_t top = (1u << cfg->raw_bit) - 1u;
    size_t clamped = 0;
    MeshWalker rows(cfg->grid_rows, cfg->y_step);
    for (uint32_t r = 0; r < cell_rows; ++r) {
        const int32_t rowRemainder = rows.Advance(static_cast<int32_t>(r));
        const int32_t wy = NodeWeight(cfg->y_step[rows.zone], cfg->y_inv[rows.zone], rowRemainder);
        // Each row needs a fresh column walker, since a walker cannot step back to cell 0.
        MeshWalker cols(cfg->grid_cols, cfg->x_step);
        for (uint32_t c = 0; c < cell_cols; ++c) {
            const int32_t colRemainder = cols.Advance(static_cast<int32_t>(c));
            const int32_t wx = NodeWeight(cfg->x_step[cols.zone], cfg->x_inv[cols.zone], colRemainder);
            const size_t cell = 2 * r * stride + 2 * static_cast<size_t>(c);
            for (int channel = 3; channel >= 0; --channel) {
                const int32_t gain = InterpolateGain(planes[channel], cfg->grid_cols, cols.counter, rows.counter, wx, wy);
                const size_t at = cell + offsets[channel];
                // Counts before the write below, because data_in and data_out may be the same
                // buffer. Each output depends on its own input sample only, so correcting in place
                // works.
                clamped += data_in[at] > top ? 1 : 0;
                data_out[at] = CorrectPixel(data_in[at], cfg->black_level[channel], gain, cfg);
            }
        }
    }
    if (clamped > 0)
        printf("zxisp_lsc_hw: %zu samples of data_in lie above %u, the largest of raw_bit %d: their outputs are clamped to "
               "it\n", clamped, top, cfg->raw_bit);
}

int mpi_isp_mlsc_correction(const uint16_t *data_in, uint16_t *data_out, const mlsc_calib_cfg *cfg,
                            const mlsc_calib_table *table)
{
    if (data_in == nullptr || data_out == nullptr || cfg == nullptr || table == nullptr) {
        MLSC_REPORT("mpi_isp_mlsc_correction", "%s: LINE: %d data_in/data_out is null pointer!\n");
        return -1;
    }
    if (isp_mlsc_check_cfg(cfg) != 0)
        return -1;
    lsc_hw_cfg registers = {};
    lsc_hw_cfg *hw = &registers;
    const int nodes = GridNodes(cfg->chip_type);
    const int half = (nodes - 1) / 2;
    // zxisp_lsc_hw returns nothing, so widths and black levels are checked here, where a bad one
    // can still become -1.
    if (!IntervalsFit("x_grid_width", table->x_grid_width, half) || !IntervalsFit("y_grid_width", table->y_grid_width, half))
        return -1;
    for (int c = 0; c < 4; ++c)
        if (cfg->black_level[c] > (1u << cfg->raw_bit) - 1u) {
            MLSC_REPORT("mpi_isp_mlsc_correction", "%s: LINE: %d invalid black_level[%d] %u: above the %u of raw_bit %u\n",
                        c, cfg->black_level[c], (1u << cfg->raw_bit) - 1u, cfg->raw_bit);
            return -1;
        }
    // The planes are packed with nodes entries per row, the layout InterpolateGain indexes through
    // grid_cols.
    const size_t gains = static_cast<size_t>(nodes) * nodes * sizeof(uint16_t);
    hw->grid_rows = nodes;
    hw->grid_cols = nodes;
    hw->stride = cfg->img_width;
    memcpy_s(hw->r_gain, sizeof(hw->r_gain), table->r_gain, gains);
    memcpy_s(hw->gr_gain, sizeof(hw->gr_gain), table->gr_gain, gains);
    memcpy_s(hw->gb_gain, sizeof(hw->gb_gain), table->gb_gain, gains);
    memcpy_s(hw->b_gain, sizeof(hw->b_gain), table->b_gain, gains);
    for (int k = 0; k < half; ++k) {
        hw->x_step[k] = table->x_grid_width[k];
        hw->x_inv[k] = Inverse(hw->x_step[k]);
        hw->y_step[k] = table->y_grid_width[k];
        hw->y_inv[k] = Inverse(hw->y_step[k]);
    }
    // Taking black off before the gain and adding it back after scales the signal alone and keeps
    // the frame's black level.
    hw->blc_sub_enable = 1;
    hw->blc_add_enable = 1;
    for (int c = 0; c < 4; ++c)
        hw->black_level[c] = cfg->black_level[c];
    hw->raw_bit = static_cast<int32_t>(cfg->raw_bit);
    hw->bayer = static_cast<uint16_t>(cfg->bayer);
    hw->mesh_scale = static_cast<uint8_t>(cfg->mesh_scale);
    // Cancels the 4096 in CorrectPixel's divisor, so gains apply unscaled.
    hw->gain_unit = 4096;
    zxisp_lsc_hw(data_in, data_out, cfg->img_width / 2u, cfg->img_height / 2u, hw);
    return 0;
}
