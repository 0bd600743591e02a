/*
 * Feeds synthetic lookup tables to the coverage check and compares the fault text it returns,
 * where an empty string means the table is accepted. The helpers walk a square grid row by row,
 * announce each row with next_run, add its positions, and ask for the fault once the grid is
 * complete. The cases separate tables that cover an area from those that collapse to a line or a
 * point, miss the frame, or jump about like noise.
 */
#include "lut_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using stitchcommon::lut_coverage;

namespace {

constexpr int kWidth = 640, kHeight = 480, kGrid = 33;

// A grid of kGrid x kGrid positions, row by row, from position(column, row) in [0, 1]^2.
std::string fault_of(const std::function<void(double, double, double &, double &)> &position)
{
    lut_coverage coverage(kWidth, kHeight, false);
    for (int r = 0; r < kGrid; ++r) {
        coverage.next_run();
        for (int c = 0; c < kGrid; ++c) {
            double x = 0, y = 0;
            // Dividing by kGrid - 1 = 32 makes the last column and row exactly 1, so the
            // whole-frame case reaches pixels 639 and 479.
            position(c / double(kGrid - 1), r / double(kGrid - 1), x, y);
            coverage.add(x, y);
        }
    }
    return coverage.fault();
}

} // namespace

TEST(LutCoverage, ALutMustMapTheFrameInBothDirections)
{
    struct Case {
        const char *name;
        std::function<void(double, double, double &, double &)> position;
        std::string fault;
    };
    // A patch of 160x120 pixels is enough, while a band 20 pixels wide is refused although it
    // spans the full height. The extents in the messages are last minus first position, hence 479
    // and not 480 for a full column.
    const Case cases[] = {
        {"the whole frame", [](double u, double v, double &x, double &y) { x = u * (kWidth - 1); y = v * (kHeight - 1); },
         ""},
        {"a quarter of it", [](double u, double v, double &x, double &y) { x = 100 + u * 160; y = 50 + v * 120; }, ""},
        {"one column", [](double, double v, double &x, double &y) { x = 320.5; y = v * (kHeight - 1); },
         "it maps only 0x479 pixels of the 640x480 frame"},
        {"one row", [](double u, double, double &x, double &y) { x = u * (kWidth - 1); y = 17.25; },
         "it maps only 639x0 pixels of the 640x480 frame"},
        {"a thin band of columns", [](double u, double v, double &x, double &y) { x = 300 + u * 20; y = v * 479; },
         "it maps only 20x479 pixels of the 640x480 frame"},
        {"one point", [](double, double, double &x, double &y) { x = 5; y = 6; },
         "it maps the 640x480 frame to only 1 pixels"},
        {"outside", [](double u, double v, double &x, double &y) { x = -1e7 * (1 + u); y = v; },
         "none of its positions lies in the 640x480 frame"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fault_of(c.position), c.fault);
    }
}

namespace {

// A grid of points x points positions, row by row, from position(column, row, index).
std::string fault_of_grid(int points, const std::function<void(int, int, double &, double &)> &position)
{
    lut_coverage coverage(kWidth, kHeight, false);
    for (int r = 0; r < points; ++r) {
        coverage.next_run();
        for (int c = 0; c < points; ++c) {
            double x = 0, y = 0;
            position(c, r, x, y);
            coverage.add(x, y);
        }
    }
    return coverage.fault();
}

} // namespace

TEST(LutCoverage, NeighboursStepAsFarAsTheLutIsCoarse)
{
    // A coarse LUT (a small output of a wide view): 9 points a run over the whole frame, 80 pixels apart.
    const auto spread = [](int points) {
        // points is captured by value because the returned function outlives the call to spread.
        // With 9 points the steps are 639 / 8 = 79.9 pixels across and 479 / 8 = 59.9 down; with
        // 65 they are about 10 and 7.5.
        return [points](int c, int r, double &x, double &y) {
            x = c * (kWidth - 1.0) / (points - 1);
            y = r * (kHeight - 1.0) / (points - 1);
        };
    };
    EXPECT_EQ(fault_of_grid(9, spread(9)), "");
    EXPECT_EQ(fault_of_grid(65, spread(65)), "");
    // Noise jumps about the frame however long or short its runs are.
    for (int points : {5, 9, 33, 65}) {
        // A fixed seed, set anew for each grid size, keeps the noise repeatable. The generator is
        // captured by reference so that successive positions differ.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> across(0.0, kWidth - 1.0), down(0.0, kHeight - 1.0);
        const std::string fault = fault_of_grid(points, [&](int, int, double &x, double &y) {
            x = across(random);
            y = down(random);
        });
        // Just a fragment of the message is matched, and the whole text is printed if it is
        // absent.
        EXPECT_NE(fault.find("lie near their neighbour"), std::string::npos) << points << ": " << fault;
    }
}
