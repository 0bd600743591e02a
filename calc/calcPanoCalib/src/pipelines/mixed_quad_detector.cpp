/*
 * Calibrates a rig from one colour image per camera by finding the fixture's quads, matching them
 * between camera pairs and handing the matched corners to the production solve. Each image is
 * reduced to features, colour groups of quads and points on the fixture sphere. Matching then runs
 * twice with the same colour class pairs: loosely on the sphere points to feed the rotation
 * search, and more tightly on the points that search has turned. The second result, filled up with
 * nearest neighbours, becomes the correspondences.
 */
#include "pipelines/mixed_quad_detector.h"

#include "detection/corner_search_state.h"
#include "detection/debug_drawings.h"
#include "detection/gradient_features.h"
#include "detection/production_report.h"
#include "detection/quad_candidates.h"
#include "detection/quad_colour_classes.h"
#include "detection/quad_correspondence.h"
#include "detection/quad_finder.h"
#include "detection/quad_matching.h"
#include "detection/sphere_grid.h"
#include "pipelines/fixture_routine_support.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace panocalib {

namespace {

// A quad bound is one of the first two factors times the smaller median misfit of the two groups
// compared. The first pass is looser because the cameras have not been turned yet: with a spacing
// of 10 the bounds are 6 and then 5.
constexpr double kFirstBoundFactor = 0.6;
constexpr double kSecondBoundFactor = 0.5;
constexpr double kNaiveMatchFactor = 0.5;

using QuadGroups = std::vector<std::vector<FeatureQuad>>;
using GroupSpacings = std::vector<std::pair<double, double>>; // (max-cost, sum-cost) medians
// Per pair: (group of b, group of a) classes that show the same colour.
using ClassMatchMap = std::map<CameraPair, std::vector<std::pair<std::size_t, std::size_t>>>;

// What one camera contributes to the matching. A row number means the same feature in features,
// image_points and sphere_points, and groups[g] goes with spacings[g], so none of these may be
// reordered alone.
struct CameraProducts {
    std::vector<FixtureFeature> features;
    Eigen::MatrixXd image_points;
    QuadGroups groups;
    ColourMixture mixture;
    GroupSpacings spacings;
    Eigen::MatrixXd sphere_points;
};

// Steps of one camera: features, quads, colour classes and groups, the sphere points and the
// group spacings, and its debug images.
struct CameraDetector {
    CornerSearchState corner_state;
    GradientScratch gradients;
    ColourScratch colours;

    // Fills the products in dependency order: quads need features, colour classes need quads, and
    // the spacings need both the groups and the sphere points. k only numbers the debug images.
    CameraProducts detect(const cv::Mat &image, const CameraParameters &camera, double radius, std::size_t k)
    {
        CameraProducts p;
        cv::Mat grey;
        cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
        std::vector<cv::Point2d> candidates;
        find_quad_candidates(grey, corner_state, candidates);
        p.features = quad_gradient_features(grey, gradients, candidates.begin(), candidates.end());
        const std::vector<FeatureQuad> quads = find_fixture_quads(p.features);
        QuadColourAnalysis analysis;
        classify_quad_colours(analysis, image, quads, p.features, colours);
        p.groups = group_quads_by_class(quads, analysis.quads, analysis.mixture);
        p.mixture = std::move(analysis.mixture);

        p.image_points = image_points_of(p.features);
        SphereGrid grid;
        grid_points_on_sphere(grid, camera, image.cols, image.rows, radius);
        project_to_sphere(p.sphere_points, camera, p.image_points, grid, radius);
        for (const std::vector<FeatureQuad> &group : p.groups)
            p.spacings.push_back(closest_quad_misfits(group, p.sphere_points));

        write_drawing(raw_quads_image_path(k), [&](cv::Mat &d) { draw_quads(image, d, p.features, quads); });
        write_drawing(found_points_image_path(k), [&](cv::Mat &d) { draw_feature_points(image, d, p.features); });
        for (std::size_t g = 0; g < p.groups.size(); ++g)
            write_drawing(quad_group_image_path(k, g),
                          [&](cv::Mat &d) { draw_quads(image, d, p.features, p.groups[g]); });
        return p;
    }
};

// The colour classes two cameras share: always the two classless groups, then every pair of
// colour components within 7.81 of each other that neither shares with a third.
ClassMatchMap match_colour_classes(const std::vector<CameraProducts> &cameras, const CameraPairs &pairs)
{
    // Components 2 and up of a mixture are the colours, numbered 0 to size - 3, and number size -
    // 2 is the classless group. A mixture of 5 components has colours 0, 1 and 2 and classless
    // group 3.
    ClassMatchMap classes;
    for (const CameraPair &pair : pairs) {
        const ColourMixture &ma = cameras[pair.first].mixture, &mb = cameras[pair.second].mixture;
        // The unsigned subtractions of 2 below would wrap on a smaller mixture. A pair skipped
        // here has no entry in the map, which the caller takes as no quad matches.
        if (ma.size() < 2 || mb.size() < 2) {
            std::cout << "ERROR: mixture_a.size() < 2 || mixture_b.size() < 2 " << std::endl;
            continue;
        }
        auto &list = classes[pair];
        list.push_back({mb.size() - 2, ma.size() - 2});
        std::vector<std::pair<std::size_t, std::size_t>> candidates;
        std::vector<int> hits_a(ma.size(), 0), hits_b(mb.size(), 0);
        for (std::size_t i = 0; i + 2 < ma.size(); ++i)
            for (std::size_t l = 0; l + 2 < mb.size(); ++l)
                if (colour_component_distance(ma[i + 2], mb[l + 2]) < kSameColourBound) {
                    candidates.push_back({l, i});
                    ++hits_a[i];
                    ++hits_b[l];
                }
        // Only a match that is unique from both sides is kept. If colour 0 of a is near colours 0
        // and 1 of b, hits_a[0] is 2 and both candidates are dropped.
        for (const auto &[l, i] : candidates)
            if (hits_a[i] == 1 && hits_b[l] == 1)
                list.push_back({l, i});
    }
    return classes;
}

// The quads of the matching classes of a pair, in both halves, matched on the given points
// with bounds of factor times the smaller group spacings.
std::vector<QuadMatch> match_class_quads(const CameraProducts &a, const CameraProducts &b,
                                         const Eigen::MatrixXd &points_a, const Eigen::MatrixXd &points_b,
                                         const std::vector<std::pair<std::size_t, std::size_t>> &class_matches,
                                         double factor)
{
    std::vector<QuadMatch> matches;
    // Groups come in two halves of size - 1 classes each. With 5 components the halves are groups
    // 0 to 3 and 4 to 7, so class 1 means groups 1 and 5. The subtraction cannot wrap, since
    // class_matches exists only for mixtures of at least 2.
    const std::size_t half_a = a.mixture.size() - 1, half_b = b.mixture.size() - 1;
    for (const auto &[l, i] : class_matches)
        for (std::size_t offset : {std::size_t(0), std::size_t(1)}) {
            const std::size_t ga = i + offset * half_a, gb = l + offset * half_b;
            if (ga >= a.groups.size() || gb >= b.groups.size())
                continue;
            // The group with the smaller spacing sets the bound: sum or max spacings of 10 and 8
            // with factor 0.6 give 4.8.
            const double max_bound = factor * std::min(a.spacings[ga].first, b.spacings[gb].first);
            const double sum_bound = factor * std::min(a.spacings[ga].second, b.spacings[gb].second);
            match_quads(a.groups[ga], b.groups[gb], points_a, points_b, max_bound, sum_bound, matches);
        }
    return matches;
}

bool has_grouped_quad(const std::vector<CameraProducts> &cameras)
{
    for (const CameraProducts &c : cameras)
        for (const std::vector<FeatureQuad> &g : c.groups)
            if (!g.empty())
                return true;
    return false;
}

// For every point, the distance to the nearest other point of the same set (infinity for a
// lone point).
std::vector<double> nearest_other_distances(const Eigen::MatrixXd &points)
{
    const Eigen::Index count = points.rows();
    const Eigen::MatrixXd p = points.transpose(); // one point per column
    std::vector<double> nearest(std::size_t(count), std::numeric_limits<double>::infinity());
    for (Eigen::Index i = 0; i < count; ++i)
        for (Eigen::Index j = i + 1; j < count; ++j) {
            // Each unordered pair is visited once and updates both ends. Squared distances order
            // the same way as distances, so the root is taken once per point at the end, and
            // infinity stays infinity.
            const double d = (p.col(i) - p.col(j)).squaredNorm();
            nearest[std::size_t(i)] = std::min(nearest[std::size_t(i)], d);
            nearest[std::size_t(j)] = std::min(nearest[std::size_t(j)], d);
        }
    for (double &d : nearest)
        d = std::sqrt(d);
    return nearest;
}

// Admits the pairs whose turned points lie closer than half the feature spacing and closer than
// half the distance from either point to its nearest neighbour in its own camera: a wrong
// partner lies about a cell away, a true one within the residual of the turn.
class LocalSpacingGate
{
public:
    // Keeps references to the two matrices, so they must outlive the gate. The neighbour distances
    // are computed once here and only looked up in admits.
    LocalSpacingGate(const Eigen::MatrixXd &turned_a, const Eigen::MatrixXd &turned_b, double spacing)
        : a_(turned_a), b_(turned_b), spacing_a_(nearest_other_distances(turned_a)),
          spacing_b_(nearest_other_distances(turned_b)), spacing_(spacing)
    {
    }

    bool admits(std::int64_t row_a, std::int64_t row_b) const
    {
        // Checked while the rows are still signed, so a negative row is refused instead of
        // wrapping to a huge index in the casts below.
        if (row_a < 0 || row_b < 0 || row_a >= a_.rows() || row_b >= b_.rows())
            return false;
        // With a spacing of 10 and local distances of 6 and 8 the bound is 3. A lone point's
        // infinity drops out of the minimum, while a point with an exact duplicate has distance 0
        // and gets no partner, because the comparison is strict.
        const double bound =
            kNaiveMatchFactor * std::min({spacing_, spacing_a_[std::size_t(row_a)], spacing_b_[std::size_t(row_b)]});
        return (a_.row(Eigen::Index(row_a)) - b_.row(Eigen::Index(row_b))).norm() < bound;
    }

private:
    const Eigen::MatrixXd &a_, &b_;
    std::vector<double> spacing_a_, spacing_b_;
    double spacing_;
};

} // namespace

PointMatches completed_matches(const std::vector<QuadMatch> &quad_matches, const Eigen::MatrixXd &turned_a,
                               const Eigen::MatrixXd &turned_b, double med_nn_dist)
{
    const LocalSpacingGate gate(turned_a, turned_b, med_nn_dist);
    const PointMatches corners = distinct_corner_pairs(quad_matches);
    PointMatches rows;
    for (std::size_t k = 0; k < corners.first.size(); ++k)
        if (gate.admits(corners.first[k], corners.second[k])) {
            rows.first.push_back(corners.first[k]);
            rows.second.push_back(corners.second[k]);
        }
    const PointMatches naive = naive_matching(turned_a, turned_b, kNaiveMatchFactor * med_nn_dist);
    // Built from the admitted pairs only, so a corner pair the gate refused leaves its rows open
    // to a nearest neighbour unless another admitted pair uses them.
    const std::set<std::int64_t> in_a(rows.first.begin(), rows.first.end()),
        in_b(rows.second.begin(), rows.second.end());
    for (std::size_t k = 0; k < naive.first.size() && k < naive.second.size(); ++k)
        if (!in_a.count(naive.first[k]) && !in_b.count(naive.second[k]) &&
            gate.admits(naive.first[k], naive.second[k])) {
            rows.first.push_back(naive.first[k]);
            rows.second.push_back(naive.second[k]);
        }
    return rows;
}

// Quads can share corners, so the same row pair can turn up in several matches; the set lets it
// through once and the lists keep the order of first appearance. Only whole pairs are compared:
// (3, 7) and (3, 8) both stay.
PointMatches distinct_corner_pairs(const std::vector<QuadMatch> &matches)
{
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    PointMatches rows;
    for (const QuadMatch &m : matches)
        for (std::size_t c = 0; c < 4; ++c)
            if (seen.insert({m.lower_rows[c], m.higher_rows[c]}).second) {
                rows.first.push_back(m.lower_rows[c]);
                rows.second.push_back(m.higher_rows[c]);
            }
    return rows;
}

std::string raw_quads_image_path(std::size_t camera)
{
    return tmp_path("1_raw_quads_" + std::to_string(camera) + ".jpg");
}

std::string found_points_image_path(std::size_t camera)
{
    return tmp_path("0_found_points_" + std::to_string(camera) + ".jpg");
}

std::string quad_group_image_path(std::size_t camera, std::size_t group)
{
    return tmp_path("2_type_cam" + std::to_string(camera) + "_seg" + std::to_string(group) + ".jpg");
}

std::string pair_matches_image_path(int stage, const CameraPair &pair, std::uint64_t camera)
{
    std::ostringstream name;
    name << stage << (stage == 3 ? "_" : ".") << "matches_cam" << pair.first << pair.second << "_" << camera << ".jpg";
    return tmp_path(name.str());
}

// The early returns come before the solve, so they leave qa and output_models as they were.
// cameras is different: the rotation search works on it directly, before the second matching.
int fixture_calibration_mixed_quads(ProdQaMeasures &qa, RigParameters &output_models, const std::vector<cv::Mat> &images,
                                    RigParameters &cameras, const CameraPairs &pairs, const SolveTolerances &settings,
                                    bool verbose)
{
    // Camera numbers are checked once here; the loops below index products with them unchecked.
    if (images.size() != cameras.size() || !pairs_inside(pairs, cameras.size()))
        return -1;
    const std::size_t n = cameras.size();
    const double radius = settings.fixture_radius;

    std::vector<CameraProducts> products;
    {
        CameraDetector detector;
        for (std::size_t k = 0; k < n; ++k) {
            // An image that is not 8-bit BGR has no feature point.
            const bool usable = !images[k].empty() && images[k].type() == CV_8UC3;
            // An unusable image still gets an entry, so products[k] remains camera k; its empty
            // feature list ends the run in the next loop.
            products.push_back(usable ? detector.detect(images[k], cameras[k], radius, k) : CameraProducts());
        }
    }
    for (std::size_t k = 0; k < n; ++k)
        if (products[k].features.empty())
            return no_fixture_feature(k);
    if (!has_grouped_quad(products)) {
        std::cout << "No quad of the fixture found in the images of the cameras" << std::endl;
        return 2;
    }

    std::vector<QuadGroups> groups;
    std::vector<Eigen::MatrixXd> sphere_points, image_points;
    for (const CameraProducts &p : products) {
        groups.push_back(p.groups);
        sphere_points.push_back(p.sphere_points);
        image_points.push_back(p.image_points);
    }
    // Measured before the cameras are turned and used again afterwards, as a rotation leaves the
    // distances within one camera unchanged.
    const double med_nn_dist = median_nn_distance(groups, sphere_points);

    const ClassMatchMap class_matches = match_colour_classes(products, pairs);
    NeighbourMap neighbours(std::set<std::uint64_t>{});
    QuadMatchMap quad_matches;
    PointPairMap point_pairs;
    for (const CameraPair &pair : pairs) {
        const auto classes = class_matches.find(pair);
        const CameraProducts &a = products[pair.first], &b = products[pair.second];
        std::vector<QuadMatch> Q;
        if (classes != class_matches.end())
            Q = match_class_quads(a, b, a.sphere_points, b.sphere_points, classes->second, kFirstBoundFactor);
        const PointMatches rows = distinct_corner_pairs(Q);
        point_pairs[pair] = {rows_of(a.sphere_points, rows.first), rows_of(b.sphere_points, rows.second)};
        // A single quad match does not make two cameras neighbours for the search. The count has
        // to be read before Q is moved into quad_matches.
        if (Q.size() >= 2) {
            neighbours[pair.first].insert(pair.second);
            neighbours[pair.second].insert(pair.first);
        }
        quad_matches[pair] = std::move(Q);
    }

    std::vector<Eigen::MatrixXd> turned;
    const RotationSearchInput search{&neighbours, &pairs, &sphere_points, med_nn_dist, &quad_matches, &point_pairs};
    if (const int code = turn_cameras_by_rotation_search(search, cameras, turned))
        return code;

    std::vector<std::vector<FixtureFeature>> features;
    for (const CameraProducts &p : products)
        features.push_back(p.features);
    const PairImagePath second_matching = [](const CameraPair &pair, std::uint64_t camera) {
        return pair_matches_image_path(3, pair, camera);
    };
    CorrespondenceMap correspondences;
    for (const CameraPair &pair : pairs) {
        if (pair.first >= turned.size() || pair.second >= turned.size())
            continue;
        const auto classes = class_matches.find(pair);
        const CameraProducts &a = products[pair.first], &b = products[pair.second];
        std::vector<QuadMatch> Q;
        // The class pairs come from colour alone, so they are reused after the turn; only the
        // points and the bound factor change.
        if (classes != class_matches.end())
            Q = match_class_quads(a, b, turned[pair.first], turned[pair.second], classes->second, kSecondBoundFactor);
        const PointMatches rows = completed_matches(Q, turned[pair.first], turned[pair.second], med_nn_dist);
        // The gate admits no negative row, so the change to unsigned keeps the values.
        correspondences[pair] = {unsigned_rows(rows.first), unsigned_rows(rows.second)};
        write_pair_match_images(second_matching, pair, images, features, rows, nullptr);
    }

    const PairImagePath final_image = [](const CameraPair &pair, std::uint64_t camera) {
        return pair_matches_image_path(4, pair, camera);
    };
    const FixtureSolveInput solve{&image_points, &correspondences, &turned, &sphere_points, med_nn_dist,
                                  &images,       &pairs,           &features, final_image};
    solve_fixture_matches(solve, qa, output_models, cameras, settings, verbose);
    return 0;
}

} // namespace panocalib
