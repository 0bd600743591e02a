/*
 * Finds the smallest and largest y over all points, widens that span by the reach and cuts it to
 * the image height.
 */
#include "drawn_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace camgeom {

std::pair<int, int> RowsAround(const std::vector<const std::vector<cv::Point2f> *> &points, double reach, int height)
{
    double top = std::numeric_limits<double>::infinity();
    double bottom = -top;
    for (const std::vector<cv::Point2f> *set : points)
        for (const cv::Point2f &p : *set) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return {0, height};
            top = std::min(top, double(p.y));
            bottom = std::max(bottom, double(p.y));
        }
    if (!std::isfinite(top) || !std::isfinite(bottom))
        return {0, 0};
    const double first = std::floor(top) - reach;
    // The end is exclusive, hence the 1: y from 10.2 to 12.5 with reach 3 gives 7 and 17.
    const double end = std::ceil(bottom) + reach + 1;
    if (!std::isfinite(first) || !std::isfinite(end))
        return {0, height};
    // Clamped as doubles, so the casts to int cannot overflow.
    return {static_cast<int>(std::clamp(first, 0.0, double(height))),
            static_cast<int>(std::clamp(end, 0.0, double(height)))};
}

} // namespace camgeom
