#pragma once

/* Helpers shared by the calcLocalBlackLevel sources and their tests. */

#include "lblc_calib.h"

#include "alg_lib.h"

#include <stdio.h>

namespace lblc {

/* Empties the calling thread's g_debug_info: an entry point starts with it, so that a success
 * never shows an earlier call's failure. */
void ClearDebugInfo();
/* Writes a diagnostic into g_debug_info (overwriting it); prints "snprintf_s failed!\n" when
 * the text cannot be formatted. */
void DebugInfo(const char *format, ...) __attribute__((format(printf, 1, 2)));

/* Validates a configuration for the calibration and the correction. */
int32_t isp_lblc_check_cfg(const isp_lblc_calibration_cfg *cfg);
/* The frame's part of the check: Bayer order, bit depth and size. */
int32_t isp_lblc_check_frame(const isp_lblc_calibration_cfg *cfg);
/* An enabled ROI lies inside the frame. */
int32_t isp_lblc_check_roi_inside(const isp_lblc_calibration_cfg *cfg);
/* The calibration's limits of an enabled ROI: at least 120 x 88, even, inside the frame. */
int32_t isp_lblc_check_roi(const isp_lblc_calibration_cfg *cfg);

/* Channel 0..3 of the sample at (row, col) for pattern bayer 0..3. */
inline int BayerChannel(int bayer, int row, int col)
{
    return bayer ^ (((row & 1) << 1) | (col & 1));
}

/* The 16 steps of half a side and their inverses (4096 / step, rounded). */
void calc_hw_grid_step(uint16_t half_side, uint16_t *step, uint16_t *inv_step);

/* A RAW file of a configuration and the frame records it is read into (at most three), closed
 * and released on every return. */
class RawFile
{
public:
    static constexpr int kMaxFrames = 3;
    RawFile() = default;
    ~RawFile() { Close(); }
    RawFile(const RawFile &) = delete;
    RawFile &operator=(const RawFile &) = delete;

    /* Opens a RAW file of at most 256 frames of 8192 x 8192 16-bit samples. */
    bool Open(const char *path);
    /* Prepares `count` frame records of 32-bit samples; the code of the failing allocation. */
    int32_t Prepare(const isp_lblc_calibration_cfg &cfg, int count);
    /* Reads the next frame into record `index`; the reader's code. */
    int32_t Read(int index);
    bool AtEnd() const { return m_file != nullptr && feof(m_file) != 0; }
    uint32_t *Samples(int index) const { return static_cast<uint32_t *>(m_frames[index].pRawData); }
    /* Every sample of record `index` fits raw_bit bits: true, or false with the first one beyond in at. */
    bool SamplesWithin(int index, size_t &at) const;
    algRAW_FRAME_S &Frame(int index) { return m_frames[index]; }
    /* Closes the file and releases the records; -1 when a release fails. */
    int32_t Close();

private:
    FILE *m_file = nullptr;
    algRAW_FRAME_S m_frames[kMaxFrames] = {};
    size_t m_samples = 0;
    uint32_t m_largestSample = 0;
};

/* The calibration's grid of a configuration. */
bool BuildGrid(int32_t width, int32_t height, isp_lblc_grid_step &grid);

} // namespace lblc
