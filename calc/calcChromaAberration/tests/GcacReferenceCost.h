/*
 * Computes the mean absolute difference between the green plane and a colour plane resampled under
 * a radial displacement model with three parameters. Each call spreads the rows over threads, and
 * every row leaves its cost sum and its count of valid pixels in a slot of its own. The caller
 * then adds the slots in row order, so the result does not depend on the thread count. Because the
 * slots belong to the object, two calls on one object must not overlap.
 */
#pragma once

// The fit's cost as a plain per-pixel loop over the buffer's arrays, one row after the other
// (or rows on threads, summed in row order): the reference of the tests and the benchmark.

#include "gcac.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace gcactest {

class ReferenceCost
{
public:
    // Buffer and plane are kept by reference and pointer, so both must outlive this object.
    ReferenceCost(const gcac_buffer &buffer, const uint16_t *plane, int width, int height, double scale, bool weighted,
                  int threads = 1)
        : b(buffer), p(plane), w(width), h(height), scale(scale), weighted(weighted), threads(threads),
          rowCost(static_cast<size_t>(height)), rowValid(static_cast<size_t>(height))
    {
    }

    double operator()(const double v[3])
    {
        if (w <= 9 || h <= 9)
            return -1.0;
        std::vector<std::thread> pool;
        // The calling thread takes share 0 itself. With 8 threads, share 3 is rows 3, 11, 19 and
        // so on, so no two threads write the same slot and no lock is needed.
        for (int t = 1; t < threads; ++t)
            pool.emplace_back([=] {
                for (int j = t; j < h; j += threads)
                    Row(j, v);
            });
        for (int j = 0; j < h; j += threads)
            Row(j, v);
        for (std::thread &thread : pool)
            thread.join();
        double sum = 0.0;
        int64_t valid = 0;
        for (int j = 0; j < h; ++j) {
            sum += rowCost[static_cast<size_t>(j)];
            valid += rowValid[static_cast<size_t>(j)];
        }
        // Infinity marks parameters that push every pixel out of the frame, which also avoids 0 /
        // 0.
        return valid == 0 ? std::numeric_limits<double>::infinity() : sum / static_cast<double>(valid);
    }

private:
    void Row(int j, const double v[3])
    {
        constexpr int kMargin = 5;
        const double xFirst = b.pos_x[0];
        const double xLast = b.pos_x[w - 1];
        const double yFirst = b.pos_y[0];
        const double yLast = b.pos_y[static_cast<size_t>(h - 1) * w];
        const size_t rowStart = static_cast<size_t>(j) * w;
        const double py = b.pos_y[rowStart];
        double sum = 0.0;
        int64_t valid = 0;
        for (int k = 0; k < w; ++k) {
            const double d =
                scale * v[0] + (scale * v[1] * b.radius[rowStart + k] + scale * v[2] * b.radius_sq[rowStart + k]) / 256.0;
            // The narrowing to float is part of the result: keeping double would change its last
            // bits. With d = 7 and a coordinate of -200 the shift is 1400 / 4096, about 0.34,
            // towards the centre.
            const float dy = static_cast<float>(-static_cast<double>(b.ver_coord[j]) * d / 4096.0);
            const float dx = static_cast<float>(-b.hor_coord[k] * d / 4096.0);
            const double x = b.pos_x[k] + static_cast<double>(dx);
            const double y = py + static_cast<double>(dy);
            // Written as a negated range test so that a NaN position is skipped too.
            if (!(x >= xFirst && x <= xLast && y >= yFirst && y <= yLast))
                continue;
            // Counted before the margin test, so border pixels enlarge the divisor without adding
            // cost. An unshifted 11 x 13 frame divides the cost of 3 pixels by 143.
            ++valid;
            if (j < kMargin || j > h - 1 - kMargin || k < kMargin || k > w - 1 - kMargin)
                continue;
            const int fx = static_cast<int>(std::floor(x));
            const int fy = static_cast<int>(std::floor(y));
            const int x0 = fx + w / 2 - 1;
            const int y0 = fy + h / 2 - 1;
            // On the last column x is whole and wx is 1, so the neighbour cancels out; stepping
            // back merely keeps the read inside the row.
            const int x1 = x0 == w - 1 ? x0 - 1 : x0 + 1;
            const int y1 = y0 == h - 1 ? y0 - 1 : y0 + 1;
            const double wx = fx + 1 - x;
            const double wy = fy + 1 - y;
            const uint16_t *r0 = p + static_cast<size_t>(y0) * w;
            const uint16_t *r1 = p + static_cast<size_t>(y1) * w;
            const double top = r0[x1] + (static_cast<double>(r0[x0]) - r0[x1]) * wx;
            const double bottom = r1[x1] + (static_cast<double>(r1[x0]) - r1[x1]) * wx;
            const double value = bottom + (top - bottom) * wy;
            float cost = std::fabs(static_cast<float>(b.plane_g[rowStart + k] - value));
            // A weight of 64 leaves the cost unchanged, 32 halves it.
            if (weighted)
                cost = cost * static_cast<float>(b.weight[rowStart + k]) / 64.0f;
            sum += cost;
        }
        rowCost[static_cast<size_t>(j)] = sum;
        rowValid[static_cast<size_t>(j)] = valid;
    }

    const gcac_buffer &b;
    const uint16_t *p;
    int w;
    int h;
    double scale;
    bool weighted;
    int threads;
    std::vector<double> rowCost;
    std::vector<int64_t> rowValid;
};

} // namespace gcactest
