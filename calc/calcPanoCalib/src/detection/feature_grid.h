#pragma once

// A bucket grid over a camera's feature positions for the ray walks of the quad finder. Its
// answers equal those of the plain scan over the whole list (next_point_along_ray), including
// the choice of the first of equal costs.

#include "detection/fixture_feature.h"
#include "detection/ray_walk.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace panocalib {

class FeatureGrid
{
public:
    // Keeps a reference to features, which must outlive the grid unchanged.
    explicit FeatureGrid(const std::vector<FixtureFeature> &features);

    // As next_point_along_ray over the whole list.
    RayStep next_along_ray(cv::Point2d origin, cv::Vec2d direction,
                           const std::unordered_set<std::int32_t> &excluded) const;

private:
    RayStep scan_all(cv::Point2d origin, cv::Vec2d direction, const std::unordered_set<std::int32_t> &excluded) const;
    void scan_cell(int cx, int cy, cv::Point2d origin, cv::Vec2d direction,
                   const std::unordered_set<std::int32_t> &excluded, RayStep &best) const;

    const std::vector<FixtureFeature> &features_;
    double min_x_ = 0.0, min_y_ = 0.0, cell_ = 1.0;
    int nx_ = 0, ny_ = 0;
    std::vector<std::int32_t> cell_start_; // nx * ny + 1 offsets into members_
    std::vector<std::int32_t> members_;    // feature indices, by cell, each cell in list order
};

} // namespace panocalib
