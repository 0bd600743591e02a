/*
 * Builds camera outlines as lists of great-circle arcs and tests whether two of them cross. Border
 * pixels are back-projected to directions, which become either spokes from the image centre or a
 * closed ring, and SphereHull::build derives each arc's normal and length. sphere_hulls_cross then
 * takes the arcs of one hull in turn, and arcs_do_intersect compares each with all arcs of the
 * other through the fractions from arc_crossing_parameters. Directions must have unit length,
 * because angles are taken as the acos of plain dot products.
 */
#include "detection/sphere_hull.h"

#include "detection/sphere_angles.h"
#include "model/back_projection.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>

namespace panocalib {

namespace {

constexpr int border_point_count = 32;

double arc_angle(const Eigen::Vector3d &u, const Eigen::Vector3d &v)
{
    return clamped_acos(u.dot(v));
}

// a + k (b - a) / 7 for k = 0..7.
double spaced(double a, double b, int k)
{
    return a + k * (b - a) / 7.0;
}

// Walks the frame top, right, bottom, left, eight points a side. Each side stops an eighth short
// of the next corner, which the next side supplies: width 1920 gives x = 0, 240 .. 1680 along the
// top. The eighths are integer divisions, so width 100 uses 12.
Eigen::MatrixXd frame_points(int width, int height)
{
    const double W = width, H = height, W8 = width / 8, H8 = height / 8;
    Eigen::MatrixXd points(border_point_count, 2);
    for (int k = 0; k < 8; ++k) {
        points.row(k) << spaced(0.0, W - W8, k), 0.0;
        points.row(8 + k) << W, spaced(0.0, H - H8, k);
        points.row(16 + k) << spaced(W, W8, k), H;
        points.row(24 + k) << 0.0, spaced(H, H8, k);
    }
    return points;
}

// t runs from 0 to 7 pi / 4 in 31 equal steps, starting at (width / 2, height); the ring form
// closes the remaining pi / 4 with its last arc.
Eigen::MatrixXd ellipse_points(int width, int height)
{
    Eigen::MatrixXd points(border_point_count, 2);
    for (int k = 0; k < border_point_count; ++k) {
        const double t = k * (7.0 * M_PI / 4.0) / 31.0;
        points.row(k) << (std::sin(t) + 1.0) * width / 2.0, (std::cos(t) + 1.0) * height / 2.0;
    }
    return points;
}

Eigen::MatrixX3d border_rays(const CameraParameters &camera, int width, int height, bool circular)
{
    return back_project_points(hull_border_points(width, height, circular), camera);
}

} // namespace

bool SphereHull::build(const Eigen::MatrixX3d &starts, const Eigen::MatrixX3d &ends)
{
    if (starts.rows() != ends.rows()) {
        *this = SphereHull();
        return false;
    }
    arc_starts = starts;
    arc_normals.resize(starts.rows(), 3);
    arc_lengths.resize(starts.rows());
    for (Eigen::Index i = 0; i < starts.rows(); ++i) {
        const Eigen::Vector3d s = starts.row(i).transpose(), e = ends.row(i).transpose();
        arc_normals.row(i) = s.cross(e).transpose();
        arc_lengths(i) = arc_angle(s, e);
    }
    return true;
}

Eigen::MatrixXd hull_border_points(int width, int height, bool circular)
{
    return circular ? ellipse_points(width, height) : frame_points(width, height);
}

void make_sphere_hull(SphereHull &hull, const CameraParameters &camera, int width, int height, bool circular)
{
    const Eigen::MatrixX3d ends = border_rays(camera, width, height, circular);
    // The centre is repeated in every row so that starts and ends pair up row by row.
    Eigen::MatrixXd centres(border_point_count, 2);
    centres.col(0).setConstant(width * 0.5);
    centres.col(1).setConstant(height * 0.5);
    hull.build(back_project_points(centres, camera), ends);
}

void make_sphere_hull_edges(SphereHull &hull, const CameraParameters &camera, int width, int height, bool circular)
{
    const Eigen::MatrixX3d starts = border_rays(camera, width, height, circular);
    Eigen::MatrixX3d ends(starts.rows(), 3);
    // Ends are the starts shifted up by one row, and the first start closes the ring.
    ends.topRows(starts.rows() - 1) = starts.bottomRows(starts.rows() - 1);
    ends.row(starts.rows() - 1) = starts.row(0);
    hull.build(starts, ends);
}

void arc_crossing_parameters(Eigen::VectorXd &a_1, Eigen::VectorXd &b_1, Eigen::VectorXd &a_2, Eigen::VectorXd &b_2,
                             const Eigen::Vector3d &P, const Eigen::Vector3d &n, double L, const SphereHull &hull)
{
    const Eigen::Index count = hull.size();
    a_1.resize(count);
    b_1.resize(count);
    a_2.resize(count);
    b_2.resize(count);
    const double first_length = L == 0.0 ? 1.0 : L;
    for (Eigen::Index j = 0; j < count; ++j) {
        const Eigen::Vector3d S = hull.arc_starts.row(j).transpose();
        // Z lies in both arcs' planes, so the circles meet at Zn and -Zn. With P = (1, 0, 0), n =
        // (0, 0, 1), L = pi / 2 and a hull arc from (0.5, 0.5, -0.707) to (0.5, 0.5, 0.707), Zn is
        // (0.707, 0.707, 0) and a_1 = b_1 = 0.5.
        const Eigen::Vector3d Z = n.cross(Eigen::Vector3d(hull.arc_normals.row(j).transpose()));
        const Eigen::Vector3d Zn = Z * (1.0 / Z.norm()); // NaN where the circles coincide
        const double Lj = hull.arc_lengths(j);
        a_1(j) = arc_angle(P, Zn) / first_length;
        b_1(j) = arc_angle(S, Zn) / Lj;
        // The angle from -P to Zn equals that from P to -Zn, so negating the starts measures the
        // opposite meeting point.
        a_2(j) = arc_angle(-P, Zn) / L;
        b_2(j) = arc_angle(-S, Zn) / Lj;
    }
}

bool arcs_do_intersect(const Eigen::Vector3d &P, const Eigen::Vector3d &n, double L, const SphereHull &hull)
{
    Eigen::VectorXd a_1, b_1, a_2, b_2;
    arc_crossing_parameters(a_1, b_1, a_2, b_2, P, n, L, hull);
    // Strict bounds: arcs that only touch at an end do not count, and NaN fails both comparisons.
    const auto inside = [](double f) { return 0.0 < f && f < 1.0; };
    for (Eigen::Index j = 0; j < hull.size(); ++j)
        if ((inside(a_2(j)) && inside(b_2(j))) || (inside(a_1(j)) && inside(b_1(j))))
            return true;
    return false;
}

bool sphere_hulls_cross(const SphereHull &border, const SphereHull &star)
{
    for (Eigen::Index i = 0; i < border.size(); ++i)
        if (arcs_do_intersect(border.arc_starts.row(i).transpose(), border.arc_normals.row(i).transpose(),
                              border.arc_lengths(i), star))
            return true;
    return false;
}

} // namespace panocalib
