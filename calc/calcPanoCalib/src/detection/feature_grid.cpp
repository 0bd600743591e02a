/*
 * Sorts features with finite positions into a uniform grid of square cells and finds the cheapest
 * next feature along a ray by visiting cells in growing rings around the origin. The search stops
 * once no cell farther out could hold a cheaper feature. The cells share one member array, in
 * which cell c owns the entries from cell_start_[c] up to cell_start_[c + 1]. Queries for which
 * the stopping rule would not hold test every feature instead.
 */
#include "detection/feature_grid.h"

#include <algorithm>
#include <cmath>

namespace panocalib {

namespace {

constexpr int kMaxCellsPerSide = 2048;
// A walk's cost is never below the distance to the feature (for a unit direction; the margin
// covers rounding and directions a little off unit length).
constexpr double kBoundMargin = 1e-4;
constexpr double kUnitTolerance = 1e-6;

bool finite_position(const FixtureFeature &f)
{
    return std::isfinite(f.x) && std::isfinite(f.y);
}

} // namespace

FeatureGrid::FeatureGrid(const std::vector<FixtureFeature> &features) : features_(features)
{
    double max_x = 0.0, max_y = 0.0;
    std::size_t finite = 0;
    for (const FixtureFeature &f : features) {
        if (!finite_position(f))
            continue;
        if (finite == 0) {
            min_x_ = max_x = f.x;
            min_y_ = max_y = f.y;
        }
        min_x_ = std::min(min_x_, f.x);
        max_x = std::max(max_x, f.x);
        min_y_ = std::min(min_y_, f.y);
        max_y = std::max(max_y, f.y);
        ++finite;
    }
    if (finite == 0)
        return;
    // About four features per cell on an even spread.
    const double width = max_x - min_x_, height = max_y - min_y_;
    // The square root is the spacing of an even spread; the second term takes over when the
    // features lie on one horizontal or vertical line and the area is 0. For 100 features over
    // 1000 x 1000 the spacing is 100 and the cell 200, giving 6 cells per side.
    const double spacing = std::max(std::sqrt(width * height / double(finite)), std::max(width, height) / double(finite));
    // The quotients cap the cells per side, and the small constant keeps the divisions below valid
    // when all features coincide.
    cell_ = std::max({2.0 * spacing, width / kMaxCellsPerSide, height / kMaxCellsPerSide, 1e-6});
    nx_ = std::min(int(width / cell_) + 1, kMaxCellsPerSide + 1);
    ny_ = std::min(int(height / cell_) + 1, kMaxCellsPerSide + 1);

    std::vector<std::int32_t> cell_of(features.size(), -1);
    cell_start_.assign(std::size_t(nx_) * ny_ + 1, 0);
    for (std::size_t k = 0; k < features.size(); ++k) {
        if (!finite_position(features[k]))
            continue;
        const int cx = std::min(int((features[k].x - min_x_) / cell_), nx_ - 1);
        const int cy = std::min(int((features[k].y - min_y_) / cell_), ny_ - 1);
        cell_of[k] = cy * nx_ + cx;
        // Counting one place further on lets the running sum turn counts into starts: counts 2, 0,
        // 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
        ++cell_start_[cell_of[k] + 1];
    }
    for (std::size_t c = 1; c < cell_start_.size(); ++c)
        cell_start_[c] += cell_start_[c - 1];
    members_.resize(finite);
    // A moving write position per cell; cell_start_ itself must stay unchanged for the queries.
    // Members of a cell end up in ascending index order.
    std::vector<std::int32_t> fill(cell_start_.begin(), cell_start_.end() - 1);
    for (std::size_t k = 0; k < features.size(); ++k)
        if (cell_of[k] >= 0)
            members_[fill[cell_of[k]]++] = std::int32_t(k);
}

RayStep FeatureGrid::scan_all(cv::Point2d origin, cv::Vec2d direction,
                              const std::unordered_set<std::int32_t> &excluded) const
{
    RayStep best;
    for (std::size_t k = 0; k < features_.size(); ++k) {
        double cost = 0.0;
        if (excluded.count(std::int32_t(k)) == 0 &&
            ray_walk_cost(origin, direction, cv::Point2d(features_[k].x, features_[k].y), cost))
            offer_step(best, std::int32_t(k), cost);
    }
    return best;
}

void FeatureGrid::scan_cell(int cx, int cy, cv::Point2d origin, cv::Vec2d direction,
                            const std::unordered_set<std::int32_t> &excluded, RayStep &best) const
{
    // Rings may reach past the grid, so cells outside are skipped here and the ring loops need no
    // clipping.
    if (cx < 0 || cy < 0 || cx >= nx_ || cy >= ny_)
        return;
    const std::size_t cell = std::size_t(cy) * nx_ + cx;
    for (std::int32_t m = cell_start_[cell]; m < cell_start_[cell + 1]; ++m) {
        const std::int32_t k = members_[m];
        double cost = 0.0;
        if (excluded.count(k) == 0 && ray_walk_cost(origin, direction, cv::Point2d(features_[k].x, features_[k].y), cost))
            offer_step(best, k, cost);
    }
}

RayStep FeatureGrid::next_along_ray(cv::Point2d origin, cv::Vec2d direction,
                                    const std::unordered_set<std::int32_t> &excluded) const
{
    const double length = std::sqrt(direction.dot(direction));
    // The negated comparison also catches a length that is not a number. Without a unit direction
    // the cost bound fails, and without a finite origin there is no starting cell.
    if (nx_ == 0 || !(std::abs(length - 1.0) <= kUnitTolerance) || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y))
        return scan_all(origin, direction, excluded);

    // Cells in rings of growing Chebyshev distance about the origin's cell (clamped to the
    // grid); every cell beyond ring k lies at least k cells from the origin.
    const int ox = int(std::clamp(std::floor((origin.x - min_x_) / cell_), 0.0, double(nx_ - 1)));
    const int oy = int(std::clamp(std::floor((origin.y - min_y_) / cell_), 0.0, double(ny_ - 1)));
    // The ring that reaches the farthest side of the grid: from column 1 of 6 that takes 4 rings.
    const int last_ring = std::max({ox, nx_ - 1 - ox, oy, ny_ - 1 - oy});
    RayStep best;
    for (int k = 0; k <= last_ring; ++k) {
        if (k == 0) {
            scan_cell(ox, oy, origin, direction, excluded, best);
        } else {
            // The top and bottom rows include the corners and the side columns below leave them
            // out, so no cell is scanned twice; ring 1 has 3 + 3 + 2 = 8 cells.
            for (int i = -k; i <= k; ++i) {
                scan_cell(ox + i, oy - k, origin, direction, excluded, best);
                scan_cell(ox + i, oy + k, origin, direction, excluded, best);
            }
            for (int j = -k + 1; j <= k - 1; ++j) {
                scan_cell(ox - k, oy + j, origin, direction, excluded, best);
                scan_cell(ox + k, oy + j, origin, direction, excluded, best);
            }
        }
        // Unvisited cells lie at least k cells away, and so do their costs. With cells of 200 and
        // k = 2, a best cost below 399.96 ends the search; ring 0 alone cannot, since its bound is
        // 0.
        if (best.index >= 0 && best.cost < k * cell_ * (1.0 - kBoundMargin))
            break;
    }
    return best;
}

} // namespace panocalib
