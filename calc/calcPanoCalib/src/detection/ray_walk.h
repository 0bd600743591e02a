#pragma once

// One step of a walk along a grid line of the fixture: the feature that best continues a line
// from an origin in a direction.

#include <opencv2/core.hpp>

#include <cstdint>
#include <limits>

namespace panocalib {

struct RayStep {
    std::int32_t index = -1; // -1: no feature qualifies
    double cost = std::numeric_limits<double>::max();
};

// Cost of continuing the line from origin along the unit direction to a position: t + 5 s,
// t the distance along the line and s the distance from it; false when the position lies
// behind the origin (t < 0; t = 0 counts).
inline bool ray_walk_cost(cv::Point2d origin, cv::Vec2d direction, cv::Point2d position, double &cost)
{
    const double dx = position.x - origin.x, dy = position.y - origin.y;
    const double t = direction[0] * dx + direction[1] * dy;
    if (t < 0.0)
        return false;
    const double ex = dx - t * direction[0], ey = dy - t * direction[1];
    cost = t + 5.0 * std::sqrt(ex * ex + ey * ey);
    return true;
}

// The lower cost wins; of equal costs the lower index (the first in list order).
inline void offer_step(RayStep &best, std::int32_t index, double cost)
{
    if (cost < best.cost || (cost == best.cost && best.index >= 0 && index < best.index))
        best = {index, cost};
}

} // namespace panocalib
