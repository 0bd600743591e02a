// Quad alignment costs, the two quad matchers and the nearest-neighbour point matcher.

#include "FixtureViews.h"

#include "detection/production_report.h"
#include "detection/quad_correspondence.h"
#include "detection/quad_matching.h"
#include "detection/sphere_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace matchtest {
namespace {

using namespace panocalib;

// Directions of a small square around +z, corners counter-clockwise seen from outside:
// rows 0..3, and row 4 its centre.
Eigen::MatrixXd square_points(double half = 0.05)
{
    // The corners are not scaled to unit length. With half 0.05 each has length sqrt(0.0025 +
    // 0.0025 + 1), about 1.0025, and a side measures 0.1.
    Eigen::MatrixXd p(5, 3);
    p << -half, -half, 1, half, -half, 1, half, half, 1, -half, half, 1, 0, 0, 1;
    return p;
}

// Corner k is row k, so a result whose rows equal square.corners has put row k opposite corner k.
const FeatureQuad square{{0, 1, 2, 3}};

// The returned rows are quad_b's, turned cyclically until entry k faces corner k of quad_a. So 1,
// 2, 3, 0 against the square comes back as 0, 1, 2, 3, and the square against a quad that starts
// at corner 2 comes back as 2, 3, 0, 1.
TEST(QuadAlignment, IdenticalQuadsKeepTheirOrderAndARotatedOneIsTurnedBack)
{
    const Eigen::MatrixXd p = square_points();
    // One shift fits exactly here, with both costs near zero, so the flag must not change the
    // rows.
    for (const bool use_sum : {false, true}) {
        const QuadAlignment same = align_quad_corners(square, square, p, p, use_sum);
        EXPECT_EQ(same.rows, square.corners);
        EXPECT_LT(same.max_cost, 1e-6);
        EXPECT_LT(same.sum_cost, 1e-6);
        const QuadAlignment turned = align_quad_corners(square, FeatureQuad{{1, 2, 3, 0}}, p, p, use_sum);
        EXPECT_EQ(turned.rows, square.corners);
        const QuadAlignment twice = align_quad_corners(FeatureQuad{{2, 3, 0, 1}}, square, p, p, use_sum);
        EXPECT_EQ(twice.rows, (std::array<std::int32_t, 4>{2, 3, 0, 1}));
    }
    // The quad 3, 0, 1, 2 has to be turned by one place to face 0, 1, 2, 3. The check for at least
    // 0 also fails on NaN.
    const QuadFit fit = quad_alignment_cost(square, FeatureQuad{{3, 0, 1, 2}}, p, p);
    EXPECT_EQ(fit.rows, square.corners);
    EXPECT_GE(fit.cost, 0.0);
    EXPECT_LT(fit.cost, 1e-9);
    // The diagonal neighbour cell costs more than the matcher's bound.
    Eigen::MatrixXd diagonal = p;
    // A side is 0.1, so moving by 0.1 in both x and y puts corner 0 at (0.05, 0.05), where corner
    // 2 was: the two cells touch at one corner and share no side.
    diagonal.col(0).array() += 0.1;
    diagonal.col(1).array() += 0.1;
    EXPECT_GT(quad_alignment_cost(square, square, p, diagonal).cost, 1.2);
}

TEST(QuadAlignment, EqualCostsChooseTheLowestShift)
{
    // All four corners of quad_a at the square's centre: every shift costs the same.
    const Eigen::MatrixXd p = square_points();
    // With four equal corners no turn is better than another. Shift 0 then leaves b as 2, 3, 0, 1,
    // and b starts at row 2 so that an unturned result cannot be confused with the square's own
    // order.
    const FeatureQuad centre{{4, 4, 4, 4}};
    const FeatureQuad b{{2, 3, 0, 1}};
    EXPECT_EQ(align_quad_corners(centre, b, p, p, true).rows, b.corners);
    EXPECT_EQ(align_quad_corners(centre, b, p, p, false).rows, b.corners);
    EXPECT_EQ(quad_alignment_cost(centre, b, p, p).rows, b.corners);
}

TEST(QuadAlignment, DegenerateAndOutOfRangeQuadsCostTheMost)
{
    // quad_b with all corners at one point: no separation, no finite cost; the rows stay.
    const Eigen::MatrixXd p = square_points();
    // Row 4 four times gives a quad whose sides all have length zero.
    const FeatureQuad point{{4, 4, 4, 4}};
    const QuadAlignment a = align_quad_corners(square, point, p, p, true);
    EXPECT_EQ(a.rows, point.corners);
    // Written as a negated less-than, this holds for the largest double, infinity and NaN alike. A
    // test of the form cost < bound turns the quad down in each of those cases.
    EXPECT_FALSE(a.max_cost < std::numeric_limits<double>::max());
    Eigen::MatrixXd missing = p;
    // One NaN corner is enough to make the whole quad cost the maximum, whether it is in the first
    // or the second point matrix.
    missing.row(2).setConstant(std::nan(""));
    EXPECT_EQ(align_quad_corners(square, square, p, missing, true).max_cost, std::numeric_limits<double>::max());
    EXPECT_EQ(align_quad_corners(square, square, missing, p, true).sum_cost, std::numeric_limits<double>::max());
    EXPECT_EQ(quad_alignment_cost(square, square, p, missing).cost, std::numeric_limits<double>::max());
    EXPECT_EQ(quad_alignment_cost(square, point, p, p).cost, std::numeric_limits<double>::max());
    // The matrix has rows 0 to 4, so row 9 lies outside it. The alignment functions answer with
    // the maximum cost and the hemisphere test with false, on whichever side the quad stands.
    const FeatureQuad outside{{0, 1, 2, 9}};
    EXPECT_EQ(align_quad_corners(square, outside, p, p, false).max_cost, std::numeric_limits<double>::max());
    EXPECT_EQ(quad_alignment_cost(outside, square, p, p).cost, std::numeric_limits<double>::max());
    EXPECT_FALSE(quads_within_hemisphere(square, outside, p, p));
}

TEST(QuadHemisphere, AQuarterTurnApartIsStillWithin)
{
    Eigen::MatrixXd a(4, 3), b(4, 3);
    // All four corners of a point along +x, so the dot product with a corner of b is simply that
    // corner's x.
    a << 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0;
    // Each x is 0, a quarter turn from +x, and a dot product of exactly 0 still counts as within.
    b << 0, 1, 0, 0, 1, 0, 0, 0, -1, 0, 0, -1;
    EXPECT_TRUE(quads_within_hemisphere(square, square, a, b));
    // Now each x is negative: -1, -1, -0.01 and -0.01. The last two are barely past a quarter
    // turn.
    b << -1, 0.01, 0, -1, 0, 0.01, -0.01, 0, -1, -0.01, 1, 0;
    EXPECT_FALSE(quads_within_hemisphere(square, square, a, b));
}

TEST(MatchQuads, TheBoundItselfRejectsAndTheModeFollowsTheBounds)
{
    Eigen::MatrixXd p = square_points();
    Eigen::MatrixXd q = p;
    // Corner 2 moves by 0.01 in x, which makes both costs positive but finite. The bounds below
    // are taken from these exact costs, so a perfect fit would leave nothing to test.
    q.row(2) << 0.06, 0.05, 1.0; // one corner off
    const std::vector<FeatureQuad> quads{square};
    const QuadAlignment r = align_quad_corners(square, square, p, q, false);
    ASSERT_GT(r.max_cost, 0.0);
    ASSERT_GT(r.sum_cost, 0.0);

    std::vector<QuadMatch> matches{QuadMatch{}}; // appended to, never cleared
    // A sum bound of 0 is not above the max bound after scaling by sqrt(2), so the max cost
    // decides. A cost equal to its bound is refused and the next larger double lets it in, which
    // pins the comparison as strict.
    match_quads(quads, quads, p, q, r.max_cost, 0.0, matches);
    EXPECT_EQ(matches.size(), 1u);
    match_quads(quads, quads, p, q, std::nextafter(r.max_cost, 10.0), 0.0, matches);
    ASSERT_EQ(matches.size(), 2u);
    // The two quads are listed in the same order, so both row lists come back unturned.
    EXPECT_EQ(matches[1].lower_rows, square.corners);
    EXPECT_EQ(matches[1].higher_rows, square.corners);
    // sqrt(2) times the sum bound above the other bound: the sum cost decides.
    match_quads(quads, quads, p, q, 0.0, r.sum_cost, matches);
    EXPECT_EQ(matches.size(), 2u);
    match_quads(quads, quads, p, q, 0.0, std::nextafter(r.sum_cost, 10.0), matches);
    EXPECT_EQ(matches.size(), 3u);

    // An empty list on either side adds nothing, even with bounds as wide as 10.
    match_quads({}, quads, p, q, 10.0, 10.0, matches);
    match_quads(quads, {}, p, q, 10.0, 10.0, matches);
    EXPECT_EQ(matches.size(), 3u);
    // Quads on opposite sides of the sphere are not compared.
    match_quads(quads, quads, p, -q, 1e300, 1e300, matches);
    // Negating q sends each corner to the opposite side of the sphere. Bounds of 1e300 would let a
    // fit of ordinary cost through, so the unchanged size shows the pair was left out.
    EXPECT_EQ(matches.size(), 3u);
}

// Each row of b looks for its nearest row of a, and the pairs are then sorted by distance. The
// matching is not one to one: row 1 of a is used twice at threshold 0.5.
TEST(NaiveMatching, NearestPointsBelowTheThresholdInOrderOfDistance)
{
    Eigen::MatrixXd a(3, 3), b(5, 3);
    a << 0, 0, 0, 10, 0, 0, 20, 0, 0;
    // The coordinates 10.25, 19.75 and 0.5 are exact in binary, so the tie at 0.25 and the
    // distance equal to the threshold are exact too.
    b << 10.25, 0, 0, // nearest a row 1 at 0.25
        0.5, 0, 0,    // exactly at the threshold 0.5: no match
        19.75, 0, 0,  // row 2 at 0.25, equal to row 0: after it
        15, 0, 0,     // equally near rows 1 and 2: row 1, but too far
        9.9, 0, 0;    // row 1 again, nearest of all
    // The distances for b's rows 0 to 4 are 0.25, 0.5, 0.25, 5 and 0.1. Below 0.5 that leaves row
    // 4, then the tied rows 0 and 2 in row order.
    const PointMatches m = naive_matching(a, b, 0.5);
    EXPECT_EQ(m.first, (std::vector<std::int64_t>{1, 1, 2}));
    EXPECT_EQ(m.second, (std::vector<std::int64_t>{4, 0, 2}));
    // A threshold of 6 also admits row 1 at 0.5 and row 3 at 5. Row 3 is as near to a's row 2 as
    // to row 1 and goes to the lower one.
    const PointMatches wide = naive_matching(a, b, 6.0);
    EXPECT_EQ(wide.second, (std::vector<std::int64_t>{4, 0, 2, 1, 3}));
    EXPECT_EQ(wide.first, (std::vector<std::int64_t>{1, 1, 2, 0, 1}));

    EXPECT_TRUE(naive_matching(a, Eigen::MatrixXd(0, 3), 1.0).first.empty());
    const PointMatches none = naive_matching(Eigen::MatrixXd(0, 3), b, 1.0);
    EXPECT_TRUE(none.first.empty());
    EXPECT_TRUE(none.second.empty());
}

// Two overlapping cameras of a rendered rig with their true models: the features are the true
// corners, the quads the fixture cells, split by colour as the detectors' groups are, and camera
// b lists the corners of each cell from another start.
struct OverlappingPair {
    std::vector<CameraView> views;
    // Row r is the direction of the corner ids[r] of the same view, so rows in a match can be
    // turned back into corner ids.
    std::array<Eigen::MatrixXd, 2> sphere;
    std::array<std::array<std::vector<FeatureQuad>, 2>, 2> groups; // [camera][colour]
    // Indexed like groups. The first number is the median max cost and the second the median sum
    // cost, each taken against the closest other quad of the same group.
    std::array<std::array<std::pair<double, double>, 2>, 2> misfits;
};

OverlappingPair overlapping_pair(const rigrender::Rig &rig, int a, int b)
{
    const double radius = 1000.0;
    OverlappingPair pair;
    const std::vector<CameraView> all = fixture_views(rig, radius);
    pair.views = {all[std::size_t(a)], all[std::size_t(b)]};
    for (int k = 0; k < 2; ++k) {
        const CameraView &view = pair.views[std::size_t(k)];
        // A fresh grid for each view: it is filled from that view's model and size, and
        // project_to_sphere then needs it filled.
        SphereGrid grid;
        grid_points_on_sphere(grid, view.model, view.width, view.height, radius);
        project_to_sphere(pair.sphere[std::size_t(k)], view.model, view.image_points, grid, radius);
        for (std::size_t q = 0; q < view.quads.size(); ++q) {
            // Turning the corner list by cell.first % 4 makes the matchers undo a real shift: a
            // cell with first 6 starts two corners later. This relies on cell.first being 0 or
            // more, since a negative remainder would step before begin().
            const CornerId cell = view.quad_cells[q];
            FeatureQuad quad = view.quads[q];
            if (k == 1)
                std::rotate(quad.corners.begin(), quad.corners.begin() + (cell.first % 4), quad.corners.end());
            // The parity of the two cell indices gives a chessboard, so cells that share a side
            // fall into different groups: (2, 3) goes to 1 and (2, 4) to 0.
            pair.groups[std::size_t(k)][std::size_t((cell.first + cell.second) % 2)].push_back(quad);
        }
        // The misfits compare a quad with the others of its group, so they have to wait until all
        // quads of the view are sorted in.
        for (int colour = 0; colour < 2; ++colour)
            pair.misfits[std::size_t(k)][std::size_t(colour)] =
                closest_quad_misfits(pair.groups[std::size_t(k)][std::size_t(colour)], pair.sphere[std::size_t(k)]);
    }
    return pair;
}

struct MatchCount {
    // Cells of one colour that both cameras see.
    std::size_t shared = 0;
    std::size_t right = 0;
    std::size_t wrong = 0;
    // Stays at 1e300 when no match is wrong, so a lower limit on it then holds by itself.
    double nearest_wrong = 1e300; // distance between the centres of the closest wrong pair
};

MatchCount count_matches(const OverlappingPair &pair, const std::vector<QuadMatch> &matches, int colour)
{
    MatchCount count;
    // A set of corner ids names the cell whatever corner its list starts from. Comparing the lists
    // directly would miss shared cells, because camera b's lists are turned.
    const auto cell_of = [&](int k, const FeatureQuad &q) {
        std::set<CornerId> cell;
        for (std::size_t c = 0; c < 4; ++c)
            cell.insert(pair.views[std::size_t(k)].ids[std::size_t(q[c])]);
        return cell;
    };
    std::set<std::set<CornerId>> cells_a;
    for (const FeatureQuad &q : pair.groups[0][std::size_t(colour)])
        cells_a.insert(cell_of(0, q));
    for (const FeatureQuad &q : pair.groups[1][std::size_t(colour)])
        count.shared += cells_a.count(cell_of(1, q));
    for (const QuadMatch &m : matches) {
        // Right means that all four corners agree in order, so the true cell with a wrong turn
        // counts as wrong.
        bool right = true;
        for (std::size_t c = 0; c < 4; ++c)
            right = right && pair.views[0].ids[std::size_t(m.lower_rows[c])] ==
                                 pair.views[1].ids[std::size_t(m.higher_rows[c])];
        ++(right ? count.right : count.wrong);
        if (!right) {
            Eigen::Vector3d ca = Eigen::Vector3d::Zero(), cb = Eigen::Vector3d::Zero();
            for (std::size_t c = 0; c < 4; ++c) {
                ca += pair.sphere[0].row(m.lower_rows[c]).transpose();
                cb += pair.sphere[1].row(m.higher_rows[c]).transpose();
            }
            // ca and cb are sums of four corners, so a quarter of their difference is the distance
            // between the two centres.
            count.nearest_wrong = std::min(count.nearest_wrong, (ca - cb).norm() / 4.0);
        }
    }
    return count;
}

TEST(QuadMatchingRendered, BothMatchersPairTheSharedCellsCornerForCorner)
{
    for (const auto &[name, a, b] : std::vector<std::tuple<std::string, int, int>>{{"fisheye4", 0, 1},
                                                                                 {"fisheye4", 1, 2},
                                                                                 {"pinhole2", 0, 1},
                                                                                 {"fisheye3", 0, 2}}) {
        const OverlappingPair pair = overlapping_pair(rigrender::Rig::preset(name), a, b);
        for (int colour = 0; colour < 2; ++colour) {
            // The limits come from the views themselves: 0.6 of the smaller median misfit of the
            // two cameras, so medians of 1.0 and 1.2 give a bound of 0.6. This keeps the bound
            // below the typical cost of confusing a cell with its closest neighbour.
            const auto &ma = pair.misfits[0][std::size_t(colour)], &mb = pair.misfits[1][std::size_t(colour)];
            std::vector<QuadMatch> bounded;
            match_quads(pair.groups[0][std::size_t(colour)], pair.groups[1][std::size_t(colour)], pair.sphere[0],
                        pair.sphere[1], 0.6 * std::min(ma.first, mb.first), 0.6 * std::min(ma.second, mb.second),
                        bounded);
            const std::vector<QuadMatch> all = match_quads_all_pairs(
                pair.groups[0][std::size_t(colour)], pair.groups[1][std::size_t(colour)], pair.sphere[0], pair.sphere[1]);
            for (const auto &[label, matches] : {std::make_pair("match_quads", bounded), std::make_pair("all pairs", all)}) {
                const MatchCount count = count_matches(pair, matches, colour);
                SCOPED_TRACE(name + " " + std::to_string(a) + "-" + std::to_string(b) + " colour " +
                             std::to_string(colour) + " " + label);
                // Without enough shared cells the 95 percent check would say little. With 20
                // shared cells at least 19 must be paired rightly.
                ASSERT_GT(count.shared, 10u);
                EXPECT_GE(double(count.right), 0.95 * double(count.shared));
                EXPECT_LE(count.right, count.shared);
                // The bounded matcher pairs no other cell; the all-pairs one, without a hemisphere
                // test, only cells of the far side of the sphere (whose signed distances from the
                // edge circles change sign).
                if (std::string(label) == "match_quads")
                    EXPECT_EQ(count.wrong, 0u);
                else
                    EXPECT_GT(count.nearest_wrong, 1.9 * 1000.0);
            }
        }
    }
}

TEST(QuadMatchingRendered, NaiveMatchingPairsTheTrueCorners)
{
    const OverlappingPair pair = overlapping_pair(rigrender::Rig::fisheye4(), 0, 1);
    std::vector<std::pair<std::vector<FeatureQuad>, std::vector<FeatureQuad>>> quads(2);
    // Each camera contributes its two colour groups as the two lists that the median runs over.
    for (std::size_t k = 0; k < 2; ++k)
        quads[k] = {pair.groups[k][0], pair.groups[k][1]};
    // An arc of 4.5 degrees on radius 1000 is 1000 * 4.5 * pi / 180, about 78.5, which lies
    // between the two limits below.
    const double spacing = median_quad_side_length(quads, {pair.sphere[0], pair.sphere[1]});
    EXPECT_GT(spacing, 60.0);
    EXPECT_LT(spacing, 90.0); // cells of 4.5 degrees on 1 m
    // Half a spacing, about 39, is less than the way to a neighbouring corner, so a corner that
    // the other camera does not see finds no partner.
    const PointMatches m = naive_matching(pair.sphere[0], pair.sphere[1], 0.5 * spacing);
    std::size_t shared = 0;
    for (const CornerId &id : pair.views[1].ids)
        shared += pair.views[0].row_of.count(id);
    ASSERT_GT(shared, 20u);
    // Equality works both ways: no shared corner is missed, and no corner seen by one camera alone
    // is paired.
    ASSERT_EQ(m.first.size(), shared);
    for (std::size_t k = 0; k < m.first.size(); ++k)
        EXPECT_EQ(pair.views[0].ids[std::size_t(m.first[k])], pair.views[1].ids[std::size_t(m.second[k])]);
}

} // namespace
} // namespace matchtest
