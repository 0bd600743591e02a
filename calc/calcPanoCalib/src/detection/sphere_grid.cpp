/*
 * Places one camera's image points on the fixture sphere. grid_points_on_sphere back-projects a
 * coarse lattice of nodes, turns the centre ray towards the camera axis, lets orient_grid_rays
 * spread that sense over the other nodes and stores their forward meeting points.
 * project_to_sphere needs that grid: it intersects each feature ray in both senses and keeps the
 * point nearer to the grid point of the feature's cell. The grid has to come from the same camera
 * and radius for that comparison to mean anything.
 */
#include "detection/sphere_grid.h"

#include "interface/geometry_utils.h"
#include "model/back_projection.h"
#include "model/rotations.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <vector>

namespace panocalib {

namespace {

struct Node {
    int ix = 0;
    int iy = 0;
};

struct FloodEntry {
    Node node;
    Node parent;
};

// The cell of a coordinate, v times 1/32 truncated toward zero, clamped to 0 .. last.
Eigen::Index cell_of(double v, Eigen::Index last)
{
    // One cell is 32 pixels: v = 100 gives 3.125 and so cell 3. The range is tested on the double,
    // so the cast below only sees values from 1 up to last.
    const double scaled = v * 0.03125;
    if (!(scaled >= 1.0)) // below one, or not a number
        return 0;
    if (scaled >= static_cast<double>(last))
        return last;
    return static_cast<Eigen::Index>(scaled);
}

} // namespace

void orient_grid_rays(Eigen::MatrixXd &rays, int nx, int ny, int centre_ix, int centre_iy)
{
    const Node centre{centre_ix, centre_iy};
    // Sizes or a centre that do not fit leave rays unchanged, without any signal to the caller.
    if (nx < 1 || ny < 1 || rays.rows() != Eigen::Index(nx) * ny || rays.cols() != 3 || centre.ix < 0 ||
        centre.ix >= nx || centre.iy < 0 || centre.iy >= ny)
        return;
    const auto row = [ny](const Node &n) { return Eigen::Index(n.ix) * ny + n.iy; };
    const auto inside = [nx, ny](const Node &n) { return n.ix >= 0 && n.ix < nx && n.iy >= 0 && n.iy < ny; };
    std::vector<char> visited(std::size_t(nx) * std::size_t(ny), 0);
    visited[row(centre)] = 1;
    std::deque<FloodEntry> queue;
    const auto push_neighbours = [&queue](const Node &n) {
        queue.push_back({{n.ix - 1, n.iy}, n});
        queue.push_back({{n.ix, n.iy - 1}, n});
        queue.push_back({{n.ix + 1, n.iy}, n});
        queue.push_back({{n.ix, n.iy + 1}, n});
    };
    // The centre pushes (ix, iy - 1) first, unlike push_neighbours. The order decides which
    // visitor reaches a node first, and so which sense it takes.
    queue.push_back({{centre.ix, centre.iy - 1}, centre});
    queue.push_back({{centre.ix - 1, centre.iy}, centre});
    queue.push_back({{centre.ix + 1, centre.iy}, centre});
    queue.push_back({{centre.ix, centre.iy + 1}, centre});
    while (!queue.empty()) {
        const FloodEntry entry = queue.front();
        queue.pop_front();
        // inside has to be tested first, since row would index outside visited. Nodes are marked
        // when popped, not when pushed, so one may be queued several times and its first entry
        // wins.
        if (!inside(entry.node) || visited[row(entry.node)])
            continue;
        visited[row(entry.node)] = 1;
        const Eigen::Vector3d p = rays.row(row(entry.parent)).transpose();
        const Eigen::Vector3d v = rays.row(row(entry.node)).transpose();
        // The difference is longer than the sum exactly when the dot product is negative. The
        // parent was turned before it pushed this node, so its sense is already final.
        if ((p - v).norm() > (p + v).norm())
            rays.row(row(entry.node)) = -v.transpose();
        push_neighbours(entry.node);
    }
}

void grid_points_on_sphere(SphereGrid &grid, const CameraParameters &camera, int width, int height, double radius)
{
    grid = SphereGrid();
    if (width < 1 || height < 1)
        return;
    // A width of 1920 gives 1919 / 32 + 1 = 60 columns, the last node at pixel 1888.
    const int nx = (width - 1) / sphere_grid_step + 1, ny = (height - 1) / sphere_grid_step + 1;
    Eigen::MatrixXd nodes(Eigen::Index(nx) * ny, 2);
    for (int ix = 0; ix < nx; ++ix)
        for (int iy = 0; iy < ny; ++iy)
            nodes.row(Eigen::Index(ix) * ny + iy) << double(sphere_grid_step * ix), double(sphere_grid_step * iy);

    const Eigen::Vector3d axis = angles_to_unit_vector(camera.at(A_th), camera.at(A_ph));
    Eigen::MatrixXd rays = back_project_points(nodes, camera);
    // Equals nx / 2 and ny / 2, so it lies inside the grid: width 1920 gives 1951 / 64 = 30, pixel
    // 960.
    const Node centre{(width + 31) / 64, (height + 31) / 64};
    const Eigen::Index centre_row = Eigen::Index(centre.ix) * ny + centre.iy;
    if (axis.dot(rays.row(centre_row).transpose()) < 0.0)
        rays.row(centre_row) *= -1.0;
    orient_grid_rays(rays, nx, ny, centre.ix, centre.iy);

    grid.points = ray_sphere_intersect(camera_centre(camera), rays, radius, false);
    grid.rows_per_column = ny;
}

void project_to_sphere(Eigen::MatrixXd &sphere_points, const CameraParameters &camera,
                       const Eigen::MatrixXd &image_points, const SphereGrid &grid, double radius)
{
    const Eigen::Vector3d centre = camera_centre(camera);
    const Eigen::MatrixXd rays = back_project_points(image_points, camera);
    const Eigen::MatrixXd forward = ray_sphere_intersect(centre, rays, radius, false);
    const Eigen::MatrixXd backward = ray_sphere_intersect(centre, rays, radius, true);
    const Eigen::Index ny = grid.rows_per_column, nx = grid.columns();
    const Eigen::Index count = std::min(image_points.rows(), rays.rows());
    sphere_points.resize(count, 3);
    for (Eigen::Index j = 0; j < count; ++j) {
        // Without a grid the reference stays NaN; the comparison below is then false and the
        // backward point is taken.
        Eigen::Vector3d reference = Eigen::Vector3d::Constant(std::numeric_limits<double>::quiet_NaN());
        if (nx > 0) {
            const Eigen::Index cx = cell_of(image_points(j, 0), nx - 1), cy = cell_of(image_points(j, 1), ny - 1);
            reference = grid.points.row(cx * ny + cy).transpose();
        }
        const Eigen::Vector3d f = forward.row(j).transpose(), k = backward.row(j).transpose();
        sphere_points.row(j) = ((reference - k).norm() > (reference - f).norm() ? f : k).transpose();
    }
}

} // namespace panocalib
