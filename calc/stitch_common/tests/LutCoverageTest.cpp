#include "lut_check.h"

#include <gtest/gtest.h>

#include <functional>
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
