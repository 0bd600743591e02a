/*
 * Flattens the uneven black level of a raw frame: each sample inside the ROI gains its channel's
 * mean offset less the level interpolated from the calibrated mesh. mpi_isp_lblc_correction reads
 * the frames and gives one to CorrectFrame, which scales it to 16 bits, calls
 * isp_local_blc_correction and scales back. That call packs configuration and table into a
 * local_blc_hw_cfg, with which isp_local_blc_hw corrects line by line and isp_dither then adds
 * noise in place. Mesh positions count samples of a channel plane, half the frame's coordinates.
 */
#include "lblc_internal.h"

#include "boundscheck.h"

#include <stdio.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

// State of the dither generator, one bit per entry, advanced by random_data. Each thread has its
// own, so frames dithered in parallel do not disturb one another's sequence.
thread_local uint16_t RegPrev[15] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

namespace {

constexpr char kCorrectionName[] = "mpi_isp_lblc_correction";

// Saturates instead of wrapping: a dark sample of 10 lowered by 16 gives 0, not 65530.
uint32_t Clip16(int64_t v)
{
    return v < 0 ? 0u : (v > 65535 ? 65535u : static_cast<uint32_t>(v));
}

/* Whether (x, y) lies in the enabled ROI; its far edges in 64 bits, so that no position or size wraps. */
bool InRoi(const local_blc_hw_cfg &cfg, uint32_t x, uint32_t y)
{
    // The far edges are exclusive: x 100 with width 50 takes columns 100 to 149. With the ROI
    // disabled, the whole frame counts as inside.
    return !cfg.roi_enable || (x >= cfg.roi.x && x < uint64_t(cfg.roi.x) + cfg.roi.width && y >= cfg.roi.y &&
                               y < uint64_t(cfg.roi.y) + cfg.roi.height);
}

/* Reports a failed step of the correction: printed and kept, with its code in hexadecimal. */
int32_t Report(const char *text, int32_t code)
{
    // The text is itself the format of both calls, so it must hold exactly one unsigned
    // conversion; a code of -1 shows as 0xffffffff.
    printf(text, static_cast<unsigned>(code));
    lblc::DebugInfo(text, static_cast<unsigned>(code));
    return code;
}

// Corrects the frame in `in` into raw_out, with `out` as 16-bit working space. The input record is
// scaled in place, so it can pass through here once per read: a second pass would shift it again.
// On failure raw_out is untouched.
int32_t CorrectFrame(const isp_lblc_calibration_cfg &cfg, const isp_cmos_lblc &table, algRAW_FRAME_S &in,
                     algRAW_FRAME_S &out, uint16_t *raw_out)
{
    const size_t samples = static_cast<size_t>(cfg.img_width) * static_cast<size_t>(cfg.img_height);
    const int shift = 16 - static_cast<int>(cfg.raw_bit);
    uint32_t *src = static_cast<uint32_t *>(in.pRawData);
    uint32_t *dst = static_cast<uint32_t *>(out.pRawData);
    // Mesh and offsets are on the 16-bit scale, as calibration shifts by the same amount: at 10
    // bits, 1023 becomes 65472. Samples must already lie within raw_bit, or they would leave the
    // 16-bit range here.
    for (size_t i = 0; i < samples; ++i)
        src[i] <<= shift;
    const int32_t ret = isp_local_blc_correction(src, dst, &cfg, &table);
    if (ret != 0)
        return Report("Error: isp_local_blc_correction failed!\n err 0x%x!\n", ret);
    // The shift back truncates, so the dither added before it settles the fraction. At 12 bits a
    // corrected 1608 is 100.5 codes: a dither of 8 to 15 yields 101, one of 0 to 7 yields 100.
    for (size_t i = 0; i < samples; ++i) {
        dst[i] >>= shift;
        raw_out[i] = static_cast<uint16_t>(dst[i] & 0xFFFF);
    }
    return 0;
}

} // namespace

namespace lblc {

// Splits half of a channel plane's side into 16 steps that sum exactly to it; the other half is
// their mirror image. Each step starts as a sixteenth, rounded. For a frame height of 1080,
// half_side is 540 and quarter 270: sixteen steps of 17 make 272, so the first two drop to 16.
void calc_hw_grid_step(uint16_t half_side, uint16_t *step, uint16_t *inv_step)
{
    const int quarter = half_side / 2;
    int sum = 0;
    for (int k = 0; k < 16; ++k) {
        step[k] = static_cast<uint16_t>((quarter * 64 + 512) / 1024);
        sum += step[k];
    }
    sum = static_cast<uint16_t>(sum);
    // Rounding is off by at most half a sample per step, 8 in all, so one pass over the 16 steps
    // always settles the sum. An excess is taken from the first steps, a shortage added to the
    // last.
    for (int k = 0; sum > quarter && k < 16; ++k, --sum)
        --step[k];
    for (int k = 15; sum < quarter && k >= 0; --k, ++sum)
        ++step[k];
    // The inverse is 4096 / step, rounded, so that distance times inverse is a weight in 4096ths:
    // a step of 30 gives 137. A zero step gets 0, which avoids the division and yields weight 0.
    for (int k = 0; k < 16; ++k)
        inv_step[k] = step[k] == 0 ? 0 : static_cast<uint16_t>((4194304 / step[k] + 512) / 1024);
}

} // namespace lblc

// Interpolates first down the cell's left and right sides, then across. dist_x and dist_y run to
// the cell's far edges, the right and the lower, so a full step weights the near node wholly and 0
// the far one. With nodes 1000 and 1100, step 30 and distance 15, the weight is 15 * 137 = 2055
// and the result 1050.
int32_t bilinear_interp_func(const uint16_t *mesh, int32_t cell_row, int32_t cell_col, int32_t row_len,
                             int32_t dist_x, int32_t dist_y, int32_t inv_step_x, int32_t inv_step_y, int32_t max_value)
{
    const int32_t limit = std::max(max_value, 0);
    const auto clip = [limit](int32_t v) { return std::min(std::max(v, 0), limit); };
    const auto node = [mesh, row_len](int32_t a, int32_t b) { return static_cast<int32_t>(mesh[a * row_len + b]); };
    // The weights in 64 bits, so that no distance or step overflows before the clamp.
    const auto weight = [](int32_t dist, int32_t inv_step) {
        // The clamp is needed even inside a cell because the inverse is rounded: 30 * 137 = 4110
        // would overshoot the near node. A negative distance, past the last edge, holds the far
        // node.
        return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(int64_t(dist) * inv_step, 0), 4096));
    };
    const int32_t wx = weight(dist_x, inv_step_x);
    const int32_t wy = weight(dist_y, inv_step_y);
    const int32_t j = cell_col, i = cell_row;
    const int32_t left = clip(node(i + 1, j) + (node(i, j) - node(i + 1, j)) * wy / 4096);
    const int32_t right = clip(node(i + 1, j + 1) + (node(i, j + 1) - node(i + 1, j + 1)) * wy / 4096);
    return clip(right + (left - right) * wx / 4096);
}

namespace {

/* Whether the model's registers and the line's channels can be indexed; false after its message. */
bool ModelCanRun(const char *caller, int32_t ch_even, int32_t ch_odd, const local_blc_hw_cfg *cfg)
{
    if (cfg == nullptr) {
        printf("%s: lblc_cfg is null pointer!\n", caller);
        return false;
    }
    // The vertical walk mirrors its steps about the middle of the grid's cells: an even node count (an odd
    // count of cells) would take a step before the first.
    const bool rowsMirror = cfg->grid_num_y >= 3 && cfg->grid_num_y <= LBLC_GRID && cfg->grid_num_y % 2 == 1;
    // The shift limit keeps the line's 32-bit products in range: 65535 << 15 still fits a signed
    // 32-bit value, one shift more does not.
    if (ch_even < 0 || ch_even > 3 || ch_odd < 0 || ch_odd > 3 || cfg->grid_num_x < 2 || cfg->grid_num_x > LBLC_GRID
        || !rowsMirror || cfg->shift > 15) {
        printf("%s: ch_even %d, ch_odd %d (0..3), grid_num_x %u (2..%d), grid_num_y %u (odd, 3..%d) or shift %u "
               "(0..15) out of range\n",
               caller, ch_even, ch_odd, cfg->grid_num_x, LBLC_GRID, cfg->grid_num_y, LBLC_GRID, cfg->shift);
        return false;
    }
    return true;
}

} // namespace

// Fills line_blc with the mesh level of each sample of one row. The row fixes the vertical cell
// and distance once; the columns then walk the cells from left to right. Rows and columns are
// halved because two neighbouring frame samples share one plane position.
void get_line_blc(int32_t row, int32_t width, uint16_t *line_blc, int32_t ch_even, int32_t ch_odd,
                  const local_blc_hw_cfg *cfg)
{
    if (line_blc == nullptr || row < 0 || width < 0 || !ModelCanRun("get_line_blc", ch_even, ch_odd, cfg))
        return;
    const int32_t y = row / 2;
    const int32_t n = cfg->grid_num_y - 1;
    const int32_t half = n / 2;
    int32_t sum = 0, cell_row = 0, inv_y = 0;
    for (int32_t i = 0; i < n; ++i) {
        // Only the first half of step_y is read; lower cells run back through it. With 33 nodes,
        // cell 16 takes step 15 and cell 31 takes step 0.
        const int32_t idx = i < half ? i : 2 * half - 1 - i;
        sum += cfg->step_y[idx];
        cell_row = i;
        inv_y = cfg->inv_step_y[idx];
        if (y < sum)
            break;
    }
    // Distance to the cell's lower edge. At height 1080, plane row 20 lies in cell 1, which ends
    // at 32: distance 12 times inverse 256 gives 3072, three quarters of the upper node. Rows past
    // the last edge keep the last cell and get weight 0.
    const int32_t dist_y = sum - y;
    // The offset shortens the first cell, so the line starts x_offset samples inside it.
    int32_t edge = cfg->step_x[0] - cfg->x_offset;
    int32_t cell_col = 0;
    for (int32_t x = 0; x < width; ++x) {
        const int32_t xc = x / 2;
        // An edge belongs to the next cell: with steps of 30, position 29 is in cell 0 at distance
        // 1, position 30 in cell 1 at distance 30. The bound keeps cell_col within the 32 steps.
        if (xc >= edge && cell_col + 1 < 32) {
            ++cell_col;
            edge += cfg->step_x[cell_col];
        }
        const int32_t ch = (x & 1) ? ch_odd : ch_even;
        line_blc[x] = static_cast<uint16_t>(bilinear_interp_func(cfg->lut[ch], cell_row, cell_col, cfg->grid_num_x,
                                                                 edge - xc, dist_y, cfg->inv_step_x[cell_col], inv_y,
                                                                 65535));
    }
}

// Corrects one row with the levels get_line_blc has filled for the same row and channels. Samples
// outside the ROI pass through, cut to their low 16 bits.
void lblc_line_processing(const uint32_t *line_in, uint32_t *line_out, int32_t width, int32_t row,
                          const uint16_t *line_blc, int32_t ch_even, int32_t ch_odd, const local_blc_hw_cfg *cfg)
{
    if (line_in == nullptr || line_out == nullptr || line_blc == nullptr
        || !ModelCanRun("lblc_line_processing", ch_even, ch_odd, cfg))
        return;
    const int32_t scale = 1 << cfg->shift;
    for (int32_t x = 0; x < width; ++x) {
        if (!InRoi(*cfg, static_cast<uint32_t>(x), static_cast<uint32_t>(row))) {
            line_out[x] = line_in[x] & 0xFFFF;
            continue;
        }
        const int32_t ch = (x & 1) ? ch_odd : ch_even;
        // Strength 256 is full correction. With mean 1024, level 1040 and shift 0, the sample
        // drops by 16; at strength 128 by 8. Adding the mean back keeps the channel's overall
        // pedestal and removes only its unevenness.
        const int64_t delta = static_cast<int64_t>(cfg->mean[ch] * scale - line_blc[x] * scale) * cfg->strength / 256;
        line_out[x] = Clip16(static_cast<int32_t>(line_in[x]) + delta);
    }
}

// Single-sample form of the correction. It does not test the ROI itself: the caller decides
// through apply.
uint16_t local_blc_processing(uint32_t sample, int32_t mean, uint16_t blc, const local_blc_hw_cfg *cfg, bool apply)
{
    if (!apply || cfg == nullptr)
        return static_cast<uint16_t>(sample & 0xFFFF);
    // The scaled difference below 2^62 before the shift: a larger one clips the sample all the same.
    const int shift = cfg->shift & 31;
    const int64_t limit = int64_t(1) << (62 - shift);
    const int64_t product = std::clamp<int64_t>((static_cast<int64_t>(mean) - blc) * cfg->strength, -limit, limit);
    const int64_t delta = product * (int64_t(1) << shift) / 256;
    return static_cast<uint16_t>(Clip16(static_cast<int32_t>(sample) + delta));
}

void copy_input_line(const uint32_t *src, uint32_t *dst, int32_t count)
{
    if (src != nullptr && dst != nullptr && count > 0)
        std::copy(src, src + count, dst);
}

void reg_prev_init_1(uint16_t *values, int32_t count)
{
    if (values != nullptr && count > 0)
        std::fill(values, values + count, uint16_t(1));
}

// Advances the 15-bit state one step and returns its low four bits, 0 to 15. From all ones the
// results run 1, 3, 5. An all-zero state would stay zero for good, so the state must start with
// some bit set.
uint16_t random_data(uint16_t *state)
{
    // Built aside because each new bit needs its neighbour's old value.
    uint16_t next[15];
    next[0] = static_cast<uint16_t>(state[0] ^ state[13] ^ state[14]);
    for (int k = 1; k < 15; ++k)
        next[k] = static_cast<uint16_t>(state[k] ^ state[k - 1]);
    std::copy(next, next + 15, state);
    return static_cast<uint16_t>(next[0] + 2 * next[1] + 4 * next[2] + 8 * next[3]);
}

void isp_local_blc_hw(const uint32_t *data_in, uint32_t *data_out, int32_t width, int32_t height,
                      const local_blc_hw_cfg *cfg)
{
    if (cfg == nullptr) {
        printf("%s: LINE: %d lblc_cfg is null pointer!\n", "isp_local_blc_hw", 336);
        return;
    }
    if (width <= 0 || width > 10000) {
        printf("full width is zero or greater than max width!\n");
        return;
    }
    if (cfg->bayer < 0 || cfg->bayer > 3) {
        printf("isp_local_blc_hw: bayer %d is outside 0..3\n", cfg->bayer);
        return;
    }
    // Channels 0, 0 merely satisfy the check, as the real ones come from the bayer pattern.
    // Checking here stops a bad configuration before any row, where get_line_blc would return with
    // the line unfilled.
    if (!ModelCanRun("isp_local_blc_hw", 0, 0, cfg))
        return;
    if (data_in == nullptr || data_out == nullptr || height < 0)
        return;
    std::unique_ptr<uint16_t[]> line(new (std::nothrow) uint16_t[static_cast<size_t>(width)]);
    if (!line) {
        printf("malloc failed for line_local_blc!\n");
        return;
    }
    const size_t samples = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (!cfg->enable) {
        std::copy(data_in, data_in + samples, data_out);
        return;
    }
    for (int32_t r = 0; r < height; ++r) {
        const int32_t ch_even = lblc::BayerChannel(cfg->bayer, r, 0);
        const int32_t ch_odd = lblc::BayerChannel(cfg->bayer, r, 1);
        get_line_blc(r, width, line.get(), ch_even, ch_odd, cfg);
        const size_t offset = static_cast<size_t>(r) * width;
        lblc_line_processing(data_in + offset, data_out + offset, width, r, line.get(), ch_even, ch_odd, cfg);
    }
}

// Adds noise smaller than one output code to 16-bit samples inside the ROI. Input and output may
// be the same buffer, since each sample is read before its place is written.
void isp_dither(const uint32_t *bayer_in, uint32_t *bayer_out, int32_t width, int32_t height,
                const local_blc_hw_cfg *cfg)
{
    static const char kName[] = "isp_dither";
    if (bayer_in == nullptr) {
        printf("%s: LINE: %d bayer_in is null pointer!\n", kName, 267);
        return;
    }
    if (bayer_out == nullptr) {
        printf("%s: LINE: %d bayer_out is null pointer!\n", kName, 272);
        return;
    }
    if (cfg == nullptr) {
        printf("%s: LINE: %d lblc_cfg is null pointer!\n", kName, 277);
        return;
    }
    if (width <= 0 || height <= 0)
        return;
    const size_t samples = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (!cfg->dither_enable) {
        std::copy(bayer_in, bayer_in + samples, bayer_out);
        return;
    }
    /* The output depths of the block: 8, 10, 12, 14 or 16 bits. */
    if (cfg->bit_width < 8 || cfg->bit_width > 16 || cfg->bit_width % 2 != 0) {
        printf("%s: bit_width %u is none of 8, 10, 12, 14 and 16\n", kName, cfg->bit_width);
        return;
    }
    // Restarting the sequence makes the noise depend on sample position alone, so equal frames
    // give equal output. The 15 below is what four set low bits read as.
    std::fill(std::begin(RegPrev), std::end(RegPrev), uint16_t(1));
    uint32_t random = 15;
    const int bits = cfg->bit_width;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            // Fits the four random bits under the bits later dropped: 0 to 60 in steps of 4 at 10
            // bits, where a code is 64; 0 to 3 at 14 bits, where it is 4; nothing at 16 bits.
            const uint32_t d = bits > 12 ? random >> (bits - 12) : random << (12 - bits);
            const int64_t v = InRoi(*cfg, static_cast<uint32_t>(x), static_cast<uint32_t>(y))
                                  ? static_cast<int64_t>(bayer_in[i]) + d
                                  : static_cast<int64_t>(bayer_in[i]);
            bayer_out[i] = Clip16(v);
            // Drawn for samples outside the ROI too, so the ROI does not shift the sequence for
            // those after it.
            random = random_data(RegPrev);
        }
    }
}

// Expects samples already on the 16-bit scale and leaves the result there. A disabled table still
// passes through the dither, which does not look at enable.
int32_t isp_local_blc_correction(const uint32_t *data_in, uint32_t *data_out, const isp_lblc_calibration_cfg *lblc_cfg,
                                 const isp_cmos_lblc *lblc_table)
{
    static const char kName[] = "isp_local_blc_correction";
    if (data_in == nullptr) {
        printf("%s: LINE: %d data_in is null pointer!\n", kName, 439);
        return -1;
    }
    if (data_out == nullptr) {
        printf("%s: LINE: %d data_out is null pointer!\n", kName, 444);
        return -1;
    }
    if (lblc_cfg == nullptr) {
        printf("%s: LINE: %d lblc_cfg is null pointer!\n", kName, 449);
        return -1;
    }
    if (lblc_table == nullptr) {
        printf("%s: LINE: %d lblc_table is null pointer!\n", kName, 454);
        return -1;
    }
    if (lblc::isp_lblc_check_frame(lblc_cfg) != 0 || lblc::isp_lblc_check_roi_inside(lblc_cfg) != 0) {
        printf("%s: %s", kName, g_debug_info);
        return -1;
    }
    std::unique_ptr<local_blc_hw_cfg> hw(new (std::nothrow) local_blc_hw_cfg());
    if (!hw)
        return -1;
    const isp_lblc_lut &lut = lblc_table->lblc_lut;
    hw->enable = lblc_table->lblc_attr.enable;
    hw->dither_enable = 1;
    hw->bayer = lblc_cfg->bayer;
    hw->bit_width = static_cast<uint16_t>(lblc_cfg->raw_bit);
    hw->shift = 0;
    hw->strength = lblc_table->lblc_attr.strength;
    hw->x_offset = 0;
    hw->grid_num_x = LBLC_GRID;
    hw->y_offset = 0;
    hw->grid_num_y = LBLC_GRID;
    hw->reserved = 0;
    hw->mean[0] = lut.offset_r;
    hw->mean[1] = lut.offset_gr;
    hw->mean[2] = lut.offset_gb;
    hw->mean[3] = lut.offset_b;
    std::copy(lut.mesh_blc_r, lut.mesh_blc_r + LBLC_NODES, hw->lut[0]);
    std::copy(lut.mesh_blc_gr, lut.mesh_blc_gr + LBLC_NODES, hw->lut[1]);
    std::copy(lut.mesh_blc_gb, lut.mesh_blc_gb + LBLC_NODES, hw->lut[2]);
    std::copy(lut.mesh_blc_b, lut.mesh_blc_b + LBLC_NODES, hw->lut[3]);
    hw->roi_enable = lblc_cfg->roi_enable;
    hw->roi = lblc_cfg->roi;
    lblc::calc_hw_grid_step(static_cast<uint16_t>(lblc_cfg->img_width / 2), hw->step_x, hw->inv_step_x);
    lblc::calc_hw_grid_step(static_cast<uint16_t>(lblc_cfg->img_height / 2), hw->step_y, hw->inv_step_y);
    // The column walk reads step_x straight through to entry 31, so the second half must be
    // written out before isp_local_blc_hw runs. The row walk mirrors step_y by index and needs no
    // such copy.
    for (int i = 0; i < (hw->grid_num_x - 1) / 2; ++i) {
        hw->step_x[31 - i] = hw->step_x[i];
        hw->inv_step_x[31 - i] = hw->inv_step_x[i];
    }
    isp_local_blc_hw(data_in, data_out, lblc_cfg->img_width, lblc_cfg->img_height, hw.get());
    isp_dither(data_out, data_out, lblc_cfg->img_width, lblc_cfg->img_height, hw.get());
    return 0;
}

int32_t mpi_isp_lblc_correction(const isp_lblc_calibration_cfg *lblc_cfg, const isp_cmos_lblc *lblc_table,
                                uint16_t *raw_out)
{
    lblc::ClearDebugInfo();
    if (lblc_cfg == nullptr) {
        lblc::DebugInfo("%s: LINE: %d lblc_cfg is null pointer!\n", kCorrectionName, 361);
        return -1;
    }
    if (lblc_table == nullptr) {
        lblc::DebugInfo("%s: LINE: %d lblc_table is null pointer!\n", kCorrectionName, 369);
        return -1;
    }
    if (raw_out == nullptr) {
        lblc::DebugInfo("%s: LINE: %d raw_out is null pointer!\n", kCorrectionName, 377);
        return -1;
    }
    if (lblc::isp_lblc_check_cfg(lblc_cfg) != 0)
        return -1;
    lblc::RawFile file;
    if (!file.Open(lblc_cfg->raw_file_path)) {
        lblc::DebugInfo("%s: LINE: %d Fail to open Input Files! %s\n", kCorrectionName, 408, lblc_cfg->raw_file_path);
        return -1;
    }
    // Records 0 and 1 take the frames read, record 2 the corrected frame.
    const int32_t prepared = file.Prepare(*lblc_cfg, 3);
    if (prepared != 0)
        return Report("Error: ALG_LIB_InitRawMemEx failed!\n err 0x%x!\n", prepared);
    // Every frame is corrected alike and the dither restarts with each frame, so the output
    // depends on the last frame alone: only that one is corrected. The frame before it is kept
    // for a file that ends early.
    int current = 0;
    bool have_previous = false;
    for (int f = 0; f < lblc_cfg->frame_num; ++f) {
        const int32_t ret = file.Read(current);
        if (ret != 0) {
            static const char kText[] =
                "Error: ALG_LIB_ReadOneRawFrameEx failed!\n err 0x%x! raw_file_path %s (frame %d of frame_num %d)\n";
            printf(kText, static_cast<unsigned>(ret), lblc_cfg->raw_file_path, f + 1, lblc_cfg->frame_num);
            lblc::DebugInfo(kText, static_cast<unsigned>(ret), lblc_cfg->raw_file_path, f + 1, lblc_cfg->frame_num);
            return ret;
        }
        size_t beyond = 0;
        // A read that met the end is not checked, as its record is not used. Every other frame is,
        // even those never corrected, so one sample too deep anywhere refuses the run.
        if (!file.AtEnd() && !file.SamplesWithin(current, beyond)) {
            lblc::DebugInfo("%s: LINE: %d sample %zu of frame %d of raw_file_path %s is %u, beyond raw_bit %u bits!\n",
                            kCorrectionName, __LINE__, beyond, f + 1, lblc_cfg->raw_file_path,
                            file.Samples(current)[beyond], lblc_cfg->raw_bit);
            return -1;
        }
        if (file.AtEnd()) {
            printf("Oops, end of the file.\n");
            if (have_previous) {
                // The record just read belongs to the frame that ended early; the other one holds
                // the last whole frame, still unscaled.
                const int32_t corrected = CorrectFrame(*lblc_cfg, *lblc_table, file.Frame(1 - current), file.Frame(2), raw_out);
                if (corrected != 0)
                    return corrected;
            }
            break;
        }
        if (f == lblc_cfg->frame_num - 1) {
            const int32_t corrected = CorrectFrame(*lblc_cfg, *lblc_table, file.Frame(current), file.Frame(2), raw_out);
            if (corrected != 0)
                return corrected;
        }
        // The next read goes to the other record, so the frame just read survives it.
        current = 1 - current;
        have_previous = true;
    }
    const int32_t released = file.Close();
    if (released != 0)
        return Report("Error: ALG_LIB_FreeRawMem failed!\n err 0x%x!\n", released);
    return 0;
}
