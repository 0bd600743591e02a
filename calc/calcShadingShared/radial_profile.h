#pragma once

/* The radial brightness profile shared by the mesh library's noise-reduction gains and the
 * radial shading library: trimmed window means of one Bayer channel and the gain codes
 * made from them. Compiled into each user (CMake object library calcRadialProfile) and
 * hidden there. */

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace radialprofile {

/* Mean of the sorted values[k / 10 .. 9k / 10 - 1] (10 % trimmed at each end), integer
 * division; 0 for fewer than two values. Sorts the values. */
uint32_t TrimmedMean(uint32_t *values, size_t count);

/* A trimmed mean and the spread of the values it keeps. A flat field's window spreads far less
 * than its level; samples of noise over the whole range spread further. */
struct TrimmedLevel {
    uint32_t mean;
    uint32_t spread; /* the largest kept value less the smallest kept; 0 for fewer than two values */
};

/* TrimmedMean of the values with the spread of the values it keeps, sorting them once. */
TrimmedLevel TrimmedMeanAndSpread(uint32_t *values, size_t count);

/* Whether more than a tenth of the sorted values lie at `white` or above: the trimmed mean, which
 * drops the top tenth, then keeps clipped samples and reads the field too dark there. */
bool ClippedBeyondTrim(const uint32_t *sorted, size_t count, uint32_t white);

/* A Bayer frame with the circle the profile is measured in. */
struct ProfileFrame {
    const uint16_t *data;
    int64_t width;
    int64_t height;
    int64_t stride; /* samples per row */
    uint32_t bayer; /* low 2 bits used */
    int64_t centreX;
    int64_t centreY;
    uint64_t radiusSquared;
};

/* Trimmed mean of channel `channel` (its sample less black, at least 0) over the 2 x 2 cells
 * whose even top-left corner lies in the window of `window` pixels around (x, y) (from
 * max(p - window / 2, 0) up to min(p + window / 2, size - 1), exclusive) and within the
 * circle; 0 for a point outside the frame. */
uint32_t PointLevel(const ProfileFrame &frame, int64_t x, int64_t y, int64_t window, uint32_t channel, uint32_t black,
                    std::vector<uint32_t> &scratch);

/* The level of a window as PointLevel takes it, the spread of the cells its trimmed mean keeps,
 * and whether it held enough cells for a mean (two or more): a level of 0 that is measured is a
 * window at the black level. */
struct WindowLevel {
    TrimmedLevel trimmed;
    bool measured;
};

WindowLevel PointWindow(const ProfileFrame &frame, int64_t x, int64_t y, int64_t window, uint32_t channel,
                        uint32_t black, std::vector<uint32_t> &scratch);

/* Gain code of a level against the channel's largest level: gain = largest / level
 * (largest for a level of 0); for scale s of 6 or less gain x 2^(15 - s), above 6
 * (gain - 1) x 2^(23 - s); truncated, at most 65535. */
uint32_t GainCode(uint32_t level, uint32_t largest, uint32_t scale);

/* The first node of a radial gain profile (`count` levels, their largest `largest`) whose measured
 * level gives a code beyond 16 bits; -1 when every code fits. Nodes without samples (level 0)
 * take the largest code by rule and are not counted. */
int FirstGainBeyondRange(const uint32_t *levels, size_t count, uint32_t largest, uint32_t scale);

} // namespace radialprofile
