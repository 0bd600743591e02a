#pragma once

/* Helpers shared by the source files of calcChromaAberration; hidden from its exports. */

#include "gcac.h"
#include "tb_parallel.h"
#include "tb_simd.h"

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <functional>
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

/* The record's Bayer order (0 to 3) and black levels (0 to 4095): true, or false with a line
 * naming the field printed for the entry point. */
bool RecordTaken(const char *entry, const gcac_calib_cfg *cfg);
/* The largest sample of the 12-bit frames the block takes. */
constexpr int32_t kLargestSample = 4095;
/* Every sample of the frame is a 12-bit one: true, or false with a line naming the frame and the
 * first sample beyond printed for the entry point. */
bool FrameTaken(const char *entry, const uint16_t *frame, const Frame &f);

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

/* Runs body(row) for rows 0..rows-1, in bands on the process's one pool for large counts. */
void ParallelRows(int32_t rows, const std::function<void(int32_t)> &body);

/* The rows and columns at each side of the frame that the cost leaves out. */
constexpr int kCostMargin = 5;

/* The fit's cost of one colour plane against G: the mean weighted absolute difference between
 * G and the plane displaced by (A, B, C) x scale, over the pixels whose displaced position
 * stays in the frame; -1 for frames of 9 or fewer rows or columns. The buffer holds what the
 * preparation filled. */
class Cost
{
public:
    Cost(const gcac_buffer &buffer, const uint16_t *plane, int32_t width, int32_t height, double scale, bool weighted,
         tb_parallel::Pool &workers);

    double operator()(const double v[3]);

private:
    /* Sums and valid counts of rows begin..end-1 for the terms of one evaluation. */
    void Rows(int32_t begin, int32_t end, const double t[7]);

    const gcac_buffer &b;
    const uint16_t *p;
    int32_t w;
    int32_t h;
    double scale;
    bool weighted;
    tb_parallel::Pool &workers;
    std::vector<double> colX;  /* column offsets from the centre */
    std::vector<double> colH;  /* negated normalised column coordinates */
    std::vector<double> rowY;
    std::vector<double> rowV;
    std::vector<double> rowCost;
    std::vector<int64_t> rowValid;
};

/* Limits the cost to its paths (scalar, AVX2, AVX-512, which give the same bits) up to limit
 * (all by default); returns the path it takes now: the widest the processor has and
 * TUNEBENCH_SIMD allows. */
tb_simd::Path LimitCostPath(tb_simd::Path limit);

/* Downhill simplex from the start values; the best vertex, in units of the scale, and its cost
 * returned. */
double Search(const std::function<double(const double[3])> &cost, const int32_t init[3], int32_t iterations,
              double best[3]);

} // namespace gcac
