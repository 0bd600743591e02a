#pragma once

// Image points of one camera placed on the fixture sphere. A ray from a camera centre inside
// the sphere meets it twice; a coarse grid of image nodes whose rays were given one consistent
// sense decides which of the two meeting points belongs to a feature.

#include "model/camera_parameters.h"

#include <Eigen/Core>

#include <cstdint>

namespace panocalib {

// The sphere points of the image nodes (32 ix, 32 iy), 0 <= ix < nx, 0 <= iy < ny, node
// (ix, iy) in row ix * ny + iy of points.
struct SphereGrid {
    Eigen::MatrixXd points = Eigen::MatrixXd(0, 3);
    std::int32_t rows_per_column = 0; // ny

    // nx, the number of node columns.
    Eigen::Index columns() const { return rows_per_column > 0 ? points.rows() / rows_per_column : 0; }
};

// Pixel spacing of the grid nodes.
constexpr int sphere_grid_step = 32;

// Gives every node ray (row ix * ny + iy of rays) the sense of the node that first reaches it
// in a breadth-first flood fill from the centre node, whose ray stays as it is: a ray is
// negated when it points into the other half-space than its visitor's. Visits push the
// neighbours (ix - 1, iy), (ix, iy - 1), (ix + 1, iy), (ix, iy + 1) in this order.
void orient_grid_rays(Eigen::MatrixXd &rays, int nx, int ny, int centre_ix, int centre_iy);

// The node grid of a width x height image on the sphere of the given radius: the nodes' rays,
// turned by a breadth-first flood fill from the centre node into the half-space of their first
// visitor (the centre node into that of the camera axis A), meet the sphere forwards. An
// image without pixels gives an empty grid. Camera parameters are read with at().
void grid_points_on_sphere(SphereGrid &grid, const CameraParameters &camera, int width, int height, double radius);

// Row j of sphere_points: where the ray of image point j meets the sphere, of its forward and
// backward meeting points the one nearer to the grid point of the point's 32-pixel cell (on
// equal distances, or without a usable reference, the backward one). A cell outside the grid
// is clamped to it.
void project_to_sphere(Eigen::MatrixXd &sphere_points, const CameraParameters &camera,
                       const Eigen::MatrixXd &image_points, const SphereGrid &grid, double radius);

} // namespace panocalib
