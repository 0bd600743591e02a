#pragma once

// The rows of a debug image that marks drawn around points take, so that the rows outside them can
// be decoded and encoded without being held.

#include <opencv2/core.hpp>

#include <utility>
#include <vector>

namespace camgeom {

/* The rows [top, bottom) of an image `height` rows high that the points and `reach` rows around
 * them take: all when a point or the reach is not finite, none when there are no points. */
std::pair<int, int> RowsAround(const std::vector<const std::vector<cv::Point2f> *> &points, double reach, int height);

} // namespace camgeom
