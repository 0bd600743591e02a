#pragma once

/* Helpers shared by the source files of calcChromaAberration; hidden from its exports. */

#include "gcac.h"

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace gcac {

/* Widths and heights beyond this are refused (the coordinate tables hold 16-bit values). */
constexpr int32_t kMaxSide = 16384;

inline bool SideOk(int32_t side) { return side > 0 && side <= kMaxSide; }

inline void MakeBayerRow(int32_t bayer, uint8_t row[4])
{
    for (int i = 0; i < 4; ++i)
        row[i] = static_cast<uint8_t>((bayer & 3) ^ i);
}

inline int CodeAt(const uint8_t row[4], int64_t y, int64_t x) { return row[((y & 1) << 1) | (x & 1)]; }

/* The sizes the preparation works with. */
struct Frame {
    int32_t width;
    int32_t height;
    int32_t bx = 1;
    int32_t by = 1;

    int32_t ExtWidth() const { return width + 2 * bx; }
    size_t Pixels() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
    size_t ExtIndex(int64_t y, int64_t x) const
    {
        return static_cast<size_t>((y + by) * ExtWidth() + (x + bx));
    }
};

/* Separation, bordered copy and white balance of a frame into an interp buffer. */
int PrepareBordered(const uint16_t *frame, gcac_interp_buffer *buffer, const uint8_t row[4], const Frame &f,
                    const gcac_calib_cfg *cfg);

/* The 3 x 3 filter of a bordered plane at an index; green selects the cross. */
double FilterAt(const uint16_t *plane, size_t index, int32_t rowLength, bool green);

/* Direction flags of the buffer from its bordered G plane (borders 1). */
int DirectionIndex(gcac_interp_buffer *buffer, const Frame &f, const uint8_t row[4], uint32_t dirThr);

/* Directional G interpolation of the W x H plane g (G at G sites, 0 elsewhere) over rows
 * 1..H-2 and columns 1..W-2, into interp (starting as g) and the two detail planes
 * (starting at 0). */
void DirectionalInterp(const uint16_t *g, const Frame &f, const uint8_t row[4], const uint8_t *dirHor,
                       const uint8_t *dirVer, uint16_t *interp, int16_t *detailR, int16_t *detailB);

/* Runs body(row) for rows 0..rows-1 on a few threads. Each row is handled whole by one
 * thread, so results that are combined per row in row order do not depend on the thread
 * count. */
template <typename Body>
void ParallelRows(int32_t rows, Body body)
{
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const int32_t threads = static_cast<int32_t>(std::min<unsigned>(hardware, 8u));
    if (threads <= 1 || rows < 64) {
        for (int32_t r = 0; r < rows; ++r)
            body(r);
        return;
    }
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(threads));
    try {
        for (int32_t t = 0; t < threads; ++t) {
            pool.emplace_back([=, &body] {
                for (int32_t r = t; r < rows; r += threads)
                    body(r);
            });
        }
    } catch (...) {
        // No thread could be started: the rows not yet taken run here.
        const int32_t started = static_cast<int32_t>(pool.size());
        for (int32_t t = started; t < threads; ++t)
            for (int32_t r = t; r < rows; r += threads)
                body(r);
    }
    for (std::thread &thread : pool)
        thread.join();
}

} // namespace gcac
