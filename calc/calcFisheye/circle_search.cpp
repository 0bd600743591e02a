/*
 * Finds the image circle of a luma plane by random sampling. FindCircle box-filters the needed
 * parts of the plane into the caller's work buffer, then runs 400 trials: each draws start rows,
 * scans the filtered rows for threshold changes and puts a circle through three points. The
 * records are sorted by vertical offset and the middle ones averaged, so that stray fits fall to
 * the ends. The filter must run before the scans, since they read work and not the plane; work
 * needs stride x height bytes. The state shared by the trials is the RandomSource, so the order of
 * its draws decides the result.
 */
#include "circle_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace fisheye {

namespace {

constexpr int kTrials = 400;
// The middle 50 of 400 sorted records are 175 .. 224, which leaves 175 on either side. These three
// constants must change together.
constexpr int kMiddleFirst = 175;
constexpr int kMiddleCount = 50;
constexpr int kScanRows = 20;
constexpr int kRadiusBias = 3;

int ClampIndex(int v, int size)
{
    return v < 0 ? 0 : (v >= size ? size - 1 : v);
}

// Drops the fraction, gives 0 for NaN and clamps to the int32_t range. The checks come before the
// cast because casting an out-of-range double is undefined in C++, and near-collinear points do
// give such values.
int32_t TruncSaturated(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

bool Bright(const uint8_t *row, int k, uint8_t threshold)
{
    return row[k] > threshold;
}

// A value in [0, 1): the largest is 32767 / 32768, so Draw * w cut to an integer stays at or below
// w - 1.
double Draw(RandomSource &random)
{
    return random.Next() / 32768.0;
}

/* The first row from `first` (at most 20 rows, inside the frame) where the scan finds a change. */
template <typename Scan>
EdgePoint ScanRows(int first, int height, EdgePoint start, Scan scan)
{
    // A scan reports "no change" by handing back the start column. When no row has a change, the
    // result is the start point itself, and the trial goes on with it.
    EdgePoint found = start;
    for (int y = first; y < std::min(first + kScanRows, height); ++y) {
        found = scan(y, start);
        if (found.x != start.x)
            break;
    }
    return found;
}

// Equal distance from p1 and p2, and from p2 and p3, gives two linear equations, a*cx + b*cy = u
// and c*cx + d*cy = v, solved by Cramer's rule. For (0,5), (10,5), (5,10): det = -200, u = 100, v
// = 0, so both coordinates come to 5.5, cut to 5, and the radius is 5.
CircleRecord CircleThrough(EdgePoint p1, EdgePoint p2, EdgePoint p3, int width, int height)
{
    const double a = 2.0 * (p2.x - p1.x);
    const double b = 2.0 * (p2.y - p1.y);
    const double c = 2.0 * (p3.x - p2.x);
    const double d = 2.0 * (p3.y - p2.y);
    const double det = b * c - a * d;
    int32_t cx = 0;
    int32_t cy = 0;
    // Collinear or coincident points have no circle. The centre then stays at (0, 0) with p1's
    // distance from it as the radius, and the record still counts as one of the 400.
    if (det != 0.0) {
        const int64_t u = int64_t(p2.x) * p2.x + int64_t(p2.y) * p2.y - int64_t(p1.x) * p1.x - int64_t(p1.y) * p1.y;
        const int64_t v = int64_t(p3.x) * p3.x + int64_t(p3.y) * p3.y - int64_t(p2.x) * p2.x - int64_t(p2.y) * p2.y;
        cx = TruncSaturated((b * v - d * u) / det + 0.5);
        cy = TruncSaturated((c * u - a * v) / det + 0.5);
    }
    const double dx = double(cx) - p1.x;
    const double dy = double(cy) - p1.y;
    const int32_t radius = TruncSaturated(std::sqrt(dx * dx + dy * dy));
    return {TruncSaturated(double(cy) - height / 2), TruncSaturated(double(cx) - width / 2), cx, cy, radius};
}

} // namespace

int RandomSource::Next()
{
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. Bits 16 .. 30 are
    // returned because the low bits of such a generator repeat quickly. Seed 1 gives 16838 first.
    m_state = m_state * 1103515245u + 12345u;
    return static_cast<int>((m_state >> 16) & 0x7fff);
}

uint8_t BrightThreshold(int32_t bitWidth)
{
    // The mask keeps the shift below 64, where it is defined. 8 bits give 256 / 3 = 85, so 85
    // counts as dark and 86 as bright.
    const unsigned bits = static_cast<unsigned>(bitWidth) & 63u;
    return static_cast<uint8_t>((uint64_t(1) << bits) / 3);
}

int FilterSize(unsigned filter)
{
    switch (filter) {
    case 0:
        return 3;
    case 1:
        return 5;
    default:
        return 9;
    }
}

// Keeps one vertical sum per column and slides a window of k sums along the row, so the cost per
// pixel does not grow with k. The rectangle is cut to the plane first, and an empty one writes
// nothing.
void BoxFilter(const LumaPlane &luma, int k, int rowBegin, int rowEnd, int colBegin, int colEnd, uint8_t *work)
{
    const int h = (k - 1) / 2;
    rowBegin = std::max(rowBegin, 0);
    rowEnd = std::min(rowEnd, luma.height);
    colBegin = std::max(colBegin, 0);
    colEnd = std::min(colEnd, luma.width);
    if (rowBegin >= rowEnd || colBegin >= colEnd)
        return;
    // Column sums over the window rows for the columns colBegin - h .. colEnd + h - 1, the
    // columns outside the plane repeating its edge columns.
    const int sumBegin = colBegin - h;
    const int sumCount = colEnd - colBegin + 2 * h;
    std::vector<uint32_t> sums(static_cast<size_t>(sumCount), 0);
    const int inside = std::max(0, -sumBegin);                        // first sum of a column >= 0
    const int beyond = std::min(sumCount, luma.width - sumBegin);     // first sum of a column >= W
    auto rowAt = [&](int y) { return luma.data + static_cast<size_t>(ClampIndex(y, luma.height)) * luma.stride; };
    auto addRow = [&](const uint8_t *row) {
        for (int i = 0; i < inside; ++i)
            sums[i] += row[0];
        for (int i = inside; i < beyond; ++i)
            sums[i] += row[sumBegin + i];
        for (int i = beyond; i < sumCount; ++i)
            sums[i] += row[luma.width - 1];
    };
    // A difference may be negative and wrap when added to the unsigned sum. The wrap cancels,
    // since the true sum is not negative.
    auto moveRow = [&](const uint8_t *entering, const uint8_t *leaving) {
        for (int i = 0; i < inside; ++i)
            sums[i] += entering[0] - leaving[0];
        for (int i = inside; i < beyond; ++i)
            sums[i] += entering[sumBegin + i] - leaving[sumBegin + i];
        for (int i = beyond; i < sumCount; ++i)
            sums[i] += entering[luma.width - 1] - leaving[luma.width - 1];
    };
    for (int dy = -h; dy <= h; ++dy)
        addRow(rowAt(rowBegin + dy));
    // Division by the box area as a multiplication: exact for every sum of up to 81 bytes.
    const uint32_t area = static_cast<uint32_t>(k) * k;
    // The + 1 makes up for the fraction lost in the division. For k = 3 and nine samples of 255,
    // 2295 * 1864136 >> 24 is 255; with 1864135 it would be 254.
    const uint64_t reciprocal = (uint64_t(1) << 24) / area + 1;
    const int width = colEnd - colBegin;
    for (int y = rowBegin; y < rowEnd; ++y) {
        uint32_t window = 0;
        for (int i = 0; i < k; ++i)
            window += sums[i];
        uint8_t *out = work + static_cast<size_t>(y) * luma.stride + colBegin;
        for (int x = 0; x < width; ++x) {
            out[x] = static_cast<uint8_t>((window * reciprocal) >> 24);
            // The guard matters at the last pixel, where sums[x + k] would lie one past the end.
            if (x + 1 < width)
                window += sums[x + k] - sums[x];
        }
        // Near the top or bottom rowAt repeats the edge row, so it is taken out as many times as
        // it was added.
        if (y + 1 < rowEnd)
            moveRow(rowAt(y + 1 + h), rowAt(y - h));
    }
}

void BoxFilterForSearch(const LumaPlane &luma, int k, uint8_t *work)
{
    const int h = (k - 1) / 2;
    const int w = luma.width;
    const int height = luma.height;
    // Scans start below row 3H/5 at the latest (4H/5 for the third point) and read 20 rows.
    const int bandBegin = std::max(height / 5 - h, 0);
    // For H = 1000 and k = 9 the band is rows 196 .. 820. The lowest third point starts at row 799
    // and its scan ends at 818, so the scans read filtered rows. Above and below the band just the
    // edge columns are written.
    const int bandEnd = std::min(height, 4 * height / 5 + kScanRows + 1);
    BoxFilter(luma, k, bandBegin, bandEnd, 0, w, work);
    for (const auto &rows : {std::pair{0, bandBegin}, std::pair{bandEnd, height}}) {
        BoxFilter(luma, k, rows.first, rows.second, 0, h, work);
        BoxFilter(luma, k, rows.first, rows.second, w - h - 1, w, work);
    }
}

EdgePoint LeftCirclePoint(int row, int stride, int width, const uint8_t *buffer, uint8_t threshold, EdgePoint start)
{
    if (buffer == nullptr) {
        printf("null ptr in fisheye_left_circle_point... \n");
        return {0, 0};
    }
    const uint8_t *line = buffer + static_cast<size_t>(row) * stride;
    EdgePoint result = start;
    // Stops at the second change, so from a start column of -1 the first one stays. The test k + 1
    // < width keeps the read inside the row; the row itself is for the caller to keep in the
    // frame.
    for (int k = 0; k <= width / 2 && k + 1 < width; ++k) {
        if (Bright(line, k, threshold) == Bright(line, k + 1, threshold))
            continue;
        if (result.x != start.x)
            break;
        result = {k, row};
    }
    return result;
}

EdgePoint RightCirclePoint(int row, int stride, int width, const uint8_t *buffer, uint8_t threshold, EdgePoint start)
{
    if (buffer == nullptr) {
        printf("null ptr in fisheye_right_circle_point... \n");
        return {0, 0};
    }
    const uint8_t *line = buffer + static_cast<size_t>(row) * stride;
    EdgePoint result = start;
    // Mirrors the left scan. In a row of 10 with columns 3 .. 6 bright, the left scan gives 2 and
    // this one 7, both the dark pixel beside the bright run.
    for (int k = width - 1; k >= width / 2 && k >= 1; --k) {
        if (Bright(line, k, threshold) == Bright(line, k - 1, threshold))
            continue;
        if (result.x != start.x)
            break;
        result = {k, row};
    }
    return result;
}

bool FindCircle(const LumaPlane &luma, uint8_t *work, unsigned filter, uint8_t threshold, RandomSource &random,
                CircleRecord &result)
{
    const int k = FilterSize(filter);
    const int w = luma.width;
    const int h = luma.height;
    // One side may be shorter than 5 k as long as the other is not.
    if ((w < 5 * k && h < 5 * k) || w <= 0 || h <= 0)
        return false;
    BoxFilterForSearch(luma, k, work);

    const double fifth = h / 5.0;
    const double twoFifths = (h + h) / 5.0;
    const double threeFifths = 3.0 * h / 5.0;
    auto left = [&](int y, EdgePoint start) { return LeftCirclePoint(y, luma.stride, w, work, threshold, start); };
    auto right = [&](int y, EdgePoint start) { return RightCirclePoint(y, luma.stride, w, work, threshold, start); };
    std::vector<CircleRecord> records;
    records.reserve(kTrials);
    for (int trial = 0; trial < kTrials; ++trial) {
        // For h = 1000 the first two points start in rows 200 .. 599 and the third in 600 .. 799.
        // The draws stand in separate statements so that their order is fixed.
        const int y0 = static_cast<int>(Draw(random) * twoFifths + fifth);
        const int y1 = static_cast<int>(Draw(random) * twoFifths + fifth);
        const int x3 = static_cast<int>(Draw(random) * w);
        const int y2 = static_cast<int>(fifth * Draw(random) + threeFifths);
        const EdgePoint p1 = ScanRows(y0, h, {-1, y0}, left);
        const EdgePoint p2 = ScanRows(y1, h, {-1, y1}, right);
        // Draws once more for each row scanned, to pick the side, so a trial uses 5 to 24 numbers.
        // Changing the scan length shifts the sequence for the trials after it.
        const EdgePoint p3 = ScanRows(y2, h, {x3, y2}, [&](int y, EdgePoint start) {
            return Draw(random) < 0.5 ? left(y, start) : right(y, start);
        });
        records.push_back(CircleThrough(p1, p2, p3, w, h));
    }
    // A stable sort keeps records of equal offset in trial order, so the same seed picks the same
    // middle 50.
    std::stable_sort(records.begin(), records.end(),
                     [](const CircleRecord &a, const CircleRecord &b) { return a.offsetV < b.offsetV; });
    // 64 bits, because saturated centres near the int32_t limits would overflow a 32-bit sum.
    int64_t sumX = 0, sumY = 0, sumR = 0;
    for (int i = kMiddleFirst; i < kMiddleFirst + kMiddleCount; ++i) {
        sumX += records[i].centreX;
        sumY += records[i].centreY;
        sumR += records[i].radius;
    }
    const int64_t cx = sumX / kMiddleCount;
    const int64_t cy = sumY / kMiddleCount;
    const int64_t offsetV = cy - h / 2;
    const int64_t offsetH = cx - w / 2;
    // Nearly collinear edge points give a centre that the result cannot hold.
    if (offsetV < INT32_MIN || offsetV > INT32_MAX || offsetH < INT32_MIN || offsetH > INT32_MAX) {
        printf("no image circle found: the fitted centre is out of range!\n");
        return false;
    }
    // Written on success alone; on false the caller's record is unchanged. A mean radius of 1003
    // is reported as 1000.
    result = {static_cast<int32_t>(offsetV), static_cast<int32_t>(offsetH), static_cast<int32_t>(cx),
              static_cast<int32_t>(cy), static_cast<int32_t>(sumR / kMiddleCount - kRadiusBias)};
    return true;
}

} // namespace fisheye
