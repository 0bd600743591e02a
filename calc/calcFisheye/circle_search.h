#pragma once

// The image-circle search of a fisheye frame's luma: a box filter, row scans for bright-dark
// changes, and circles through random triples of edge points.

#include <cstdint>

namespace fisheye {

struct LumaPlane {
    const uint8_t *data;
    int width;
    int height;
    int stride;
};

struct EdgePoint {
    int32_t x; // column
    int32_t y; // row
};

struct CircleRecord {
    int32_t offsetV;
    int32_t offsetH;
    int32_t centreX;
    int32_t centreY;
    int32_t radius;
};

/* Integers 0 .. 32767 from a seed; the same seed gives the same sequence. */
class RandomSource
{
public:
    explicit RandomSource(uint32_t seed) : m_state(seed) {}
    int Next();

private:
    uint32_t m_state;
};

/* The level above which a sample is bright: a third of the full scale of bitWidth bits, in 8 bits. */
uint8_t BrightThreshold(int32_t bitWidth);

/* Box size of a filter choice: 0, 1, 2 give 3, 5, 9; any other value 9. */
int FilterSize(unsigned filter);

/* Box means (integer) of size k over the rectangle [rowBegin, rowEnd) x [colBegin, colEnd),
 * coordinates outside the plane clamped to its edge, written into work at the plane's stride. */
void BoxFilter(const LumaPlane &luma, int k, int rowBegin, int rowEnd, int colBegin, int colEnd, uint8_t *work);

/* The rows and columns the search reads: the edge columns of every row, and every column of
 * the rows from H/5 - h to below the lowest row a scan reaches. */
void BoxFilterForSearch(const LumaPlane &luma, int k, uint8_t *work);

/* First bright-dark change from the left of a row, up to the middle: its left pixel. */
EdgePoint LeftCirclePoint(int row, int stride, int width, const uint8_t *buffer, uint8_t threshold, EdgePoint start);
/* First change from the right, down to the middle: its right pixel. */
EdgePoint RightCirclePoint(int row, int stride, int width, const uint8_t *buffer, uint8_t threshold, EdgePoint start);

/* Centre and radius from 400 circles through random edge triples of the filtered luma: the
 * middle 50 by centre row, averaged. False when the frame is smaller than 5 k both ways. */
bool FindCircle(const LumaPlane &luma, uint8_t *work, unsigned filter, uint8_t threshold, RandomSource &random,
                CircleRecord &result);

} // namespace fisheye
