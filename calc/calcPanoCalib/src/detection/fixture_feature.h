#pragma once

// A corner of the fixture's cell pattern found in one camera image.

#include <opencv2/core.hpp>

namespace panocalib {

// Sub-pixel corner position (x = column, y = row) and the unit directions of the two grid
// lines that cross there. A feature's position in its list is its identity for quads,
// matches and drawings.
struct FixtureFeature {
    double x = 0.0;
    double y = 0.0;
    cv::Vec2d dir_a;
    cv::Vec2d dir_b;
};
static_assert(sizeof(FixtureFeature) == 48, "a feature is six doubles");

} // namespace panocalib
