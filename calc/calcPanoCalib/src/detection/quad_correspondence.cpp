/*
 * Matches quads and points between two sets of 3D directions. The two alignment functions try the
 * four cyclic shifts of the second quad's corners and measure how far the first quad's corners lie
 * from the great circles through its edges, relative to the second quad's own size. They never
 * reverse the corner order, so both quads must run round in the same sense. The all-pairs matching
 * keeps every pair whose alignment cost is small enough, while the point matching works separately
 * by nearest neighbour.
 */
#include "detection/quad_correspondence.h"

#include "detection/sphere_angles.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

namespace panocalib {

namespace {

constexpr double quarter_turn = M_PI / 2.0;
constexpr double all_pairs_cost_bound = 1.2;

using Corners = std::array<Eigen::Vector3d, 4>;

// The four corner rows of quad, as they stand or as unit directions; nothing when a row is not
// one of the matrix's rows of three columns.
std::optional<Corners> corners_of(const FeatureQuad &quad, const Eigen::MatrixXd &points, bool unit)
{
    if (points.cols() != 3)
        return std::nullopt;
    Corners corners;
    for (std::size_t t = 0; t < 4; ++t) {
        if (quad[t] < 0 || quad[t] >= points.rows())
            return std::nullopt;
        const Eigen::Vector3d row = points.row(quad[t]).transpose();
        corners[t] = unit ? unit_or_unchanged(row) : row;
    }
    return corners;
}

// quad's rows starting at position shift, cyclically.
std::array<std::int32_t, 4> shifted_rows(const FeatureQuad &quad, int shift)
{
    std::array<std::int32_t, 4> rows{};
    for (int t = 0; t < 4; ++t)
        rows[std::size_t(t)] = quad[std::size_t((t + shift) % 4)];
    return rows;
}

// How far direction u lies from the great circle of unit normal n, in radians, signed towards n.
double signed_circle_distance(const Eigen::Vector3d &n, const Eigen::Vector3d &u)
{
    // The dot product is the cosine of the angle to the normal: 0 gives distance 0, on the circle,
    // and 0.5 gives pi/2 - pi/3 = pi/6.
    return quarter_turn - clamped_acos(n.dot(u));
}

void raise_to(double &maximum, double value)
{
    if (value > maximum)
        maximum = value;
}

} // namespace

// One corner pair at most 90 degrees apart is enough. Invalid rows or matrices without three
// columns give false.
bool quads_within_hemisphere(const FeatureQuad &quad_a, const FeatureQuad &quad_b, const Eigen::MatrixXd &points_a,
                             const Eigen::MatrixXd &points_b)
{
    const std::optional<Corners> a = corners_of(quad_a, points_a, true), b = corners_of(quad_b, points_b, true);
    if (!a || !b)
        return false;
    for (const Eigen::Vector3d &u : *a)
        for (const Eigen::Vector3d &v : *b)
            if (clamped_acos(u.dot(v)) <= quarter_turn)
                return true;
    return false;
}

// For invalid input the rows stay in quad_b's own order and both costs keep the largest double, so
// a caller can compare costs without a separate failure flag.
QuadAlignment align_quad_corners(const FeatureQuad &quad_a, const FeatureQuad &quad_b, const Eigen::MatrixXd &points_a,
                                 const Eigen::MatrixXd &points_b, bool use_sum)
{
    constexpr double largest = std::numeric_limits<double>::max();
    QuadAlignment result{quad_b.corners, largest, largest};
    const std::optional<Corners> A = corners_of(quad_a, points_a, true), B = corners_of(quad_b, points_b, true);
    if (!A || !B)
        return result;

    Corners normals;
    std::array<double, 4> separation{};
    for (int j = 0; j < 4; ++j)
        normals[j] = unit_or_unchanged((*B)[j].cross((*B)[(j + 1) % 4]));
    // Edge j runs from corner j to j + 1, so the other two corners measure how wide the quad is as
    // seen from that edge. Distances divided by this are in quad widths.
    for (int j = 0; j < 4; ++j)
        separation[j] = (std::abs(signed_circle_distance(normals[j], (*B)[(j + 2) % 4])) +
                         std::abs(signed_circle_distance(normals[j], (*B)[(j + 3) % 4]))) *
                        0.5;

    double chosen = largest;
    for (int s = 0; s < 4; ++s) {
        double D = std::numeric_limits<double>::min(), E = std::numeric_limits<double>::min();
        for (int t = 0; t < 4; ++t) {
            // Corner t of A is paired with corner t + s of B, where edge t + s begins and edge t +
            // s - 1 ends. Adding 3 instead of subtracting 1 keeps the index from going negative.
            const int edge = (t + s) % 4, previous = (t + s + 3) % 4;
            const double g1 = std::abs(signed_circle_distance(normals[edge], (*A)[t])) / separation[edge];
            const double g2 = std::abs(signed_circle_distance(normals[previous], (*A)[t])) / separation[previous];
            if (std::isnan(g1) || std::isnan(g2)) { // a degenerate quad: this shift has no cost
                D = E = std::numeric_limits<double>::quiet_NaN();
                break;
            }
            raise_to(D, std::max(g1, g2));
            raise_to(E, g1 + g2);
        }
        // The flag only selects which cost picks the rows. On equal costs the smaller shift stays.
        const double criterion = use_sum ? E : D;
        if (criterion < chosen) {
            chosen = criterion;
            result.rows = shifted_rows(quad_b, s);
        }
        // The two minima are taken separately, so they can come from different shifts than the
        // chosen rows. The running minimum must be the first argument: std::min then keeps it when
        // the new cost is not a number.
        result.max_cost = std::min(result.max_cost, D);
        result.sum_cost = std::min(result.sum_cost, E);
    }
    return result;
}

// Unlike align_quad_corners, this scales by edge length and adds the signed distances of both
// edges at a corner. A corner 0.1 rad off an edge 0.5 rad long contributes 0.2 in size.
QuadFit quad_alignment_cost(const FeatureQuad &quad_a, const FeatureQuad &quad_b, const Eigen::MatrixXd &points_a,
                            const Eigen::MatrixXd &points_b)
{
    QuadFit result{quad_b.corners, std::numeric_limits<double>::max()};
    const std::optional<Corners> P = corners_of(quad_a, points_a, true), Q = corners_of(quad_b, points_b, false);
    if (!P || !Q)
        return result;

    Corners normals;
    std::array<double, 4> lengths{};
    for (int j = 0; j < 4; ++j) {
        const Eigen::Vector3d &from = (*Q)[j], &to = (*Q)[(j + 1) % 4];
        const Eigen::Vector3d c = from.cross(to);
        normals[j] = c / c.norm();
        // quad_b's rows are not normalised here, so the norms are divided out to get the angle
        // between the corners.
        lengths[j] = clamped_acos(from.dot(to) / (from.norm() * to.norm()));
    }

    bool found = false;
    for (int s = 0; s < 4; ++s) {
        // The largest corner value counts, starting from 0, so a cost is never negative.
        double h = 0.0;
        for (int t = 0; t < 4 && !std::isnan(h); ++t) {
            const int edge = (t + s) % 4, previous = (t + s + 3) % 4;
            const double v = signed_circle_distance(normals[previous], (*P)[t]) / lengths[previous] +
                             signed_circle_distance(normals[edge], (*P)[t]) / lengths[edge];
            h = std::isnan(v) ? v : std::max(h, v); // a degenerate quad: this shift has no cost
        }
        if (std::isnan(h))
            continue;
        // The first shift with a cost is taken whatever its size; later ones must be strictly
        // cheaper.
        if (!found || h < result.cost) {
            found = true;
            result.cost = h;
            result.rows = shifted_rows(quad_b, s);
        }
    }
    return result;
}

// Matches are not one to one: a quad can appear in several pairs. The rows of b are stored already
// shifted, so equal positions in a match belong together.
std::vector<QuadMatch> match_quads_all_pairs(const std::vector<FeatureQuad> &quads_a,
                                             const std::vector<FeatureQuad> &quads_b, const Eigen::MatrixXd &points_a,
                                             const Eigen::MatrixXd &points_b)
{
    std::vector<QuadMatch> matches;
    for (const FeatureQuad &a : quads_a)
        for (const FeatureQuad &b : quads_b) {
            const QuadFit fit = quad_alignment_cost(a, b, points_a, points_b);
            if (fit.cost < all_pairs_cost_bound)
                matches.push_back({a.corners, fit.rows});
        }
    return matches;
}

// Each row of B gets at most one partner, its nearest row of A, but a row of A can serve several
// rows of B. The pairs come out by increasing distance, with A's rows in first and B's in second.
PointMatches naive_matching(const Eigen::MatrixXd &points_a, const Eigen::MatrixXd &points_b, double threshold)
{
    PointMatches matches;
    if (points_a.cols() != 3 || points_b.cols() != 3 || points_a.rows() == 0)
        return matches;

    // Row-major copy of A for the inner loop.
    const Eigen::Index count_a = points_a.rows(), count_b = points_b.rows();
    const Eigen::Matrix<double, Eigen::Dynamic, 3, Eigen::RowMajor> a = points_a;
    std::vector<Eigen::Index> nearest(std::size_t(count_b), 0);
    std::vector<double> distance(std::size_t(count_b), 0.0);
    for (Eigen::Index i = 0; i < count_b; ++i) {
        const double bx = points_b(i, 0), by = points_b(i, 1), bz = points_b(i, 2);
        const double *row = a.data();
        double best = std::numeric_limits<double>::infinity();
        Eigen::Index best_j = 0;
        for (Eigen::Index j = 0; j < count_a; ++j, row += 3) {
            const double dx = bx - row[0], dy = by - row[1], dz = bz - row[2];
            const double d = (dx * dx + dy * dy) + dz * dz;
            // The strict comparison keeps the lowest row of A on a tie. A coordinate that is not a
            // number never compares as smaller, so the distance stays infinite and the row is
            // dropped below.
            if (d < best) {
                best = d;
                best_j = j;
            }
        }
        nearest[std::size_t(i)] = best_j;
        distance[std::size_t(i)] = best;
    }

    std::vector<Eigen::Index> order(static_cast<std::size_t>(count_b));
    std::iota(order.begin(), order.end(), Eigen::Index(0));
    // The stable sort keeps B's row order among equal distances, so the result is repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](Eigen::Index l, Eigen::Index r) { return distance[std::size_t(l)] < distance[std::size_t(r)]; });
    // The stored distances are squared, so the threshold is squared too: 0.5 becomes 0.25, and a
    // point 0.4 away passes with 0.16.
    const double bound = threshold * threshold;
    for (const Eigen::Index i : order) {
        if (!(distance[std::size_t(i)] < bound))
            continue;
        matches.first.push_back(nearest[std::size_t(i)]);
        matches.second.push_back(i);
    }
    return matches;
}

} // namespace panocalib
