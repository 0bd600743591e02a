/*
 * Calibrates a rig from one image per camera of a fixture whose cells are bright or dark quads.
 * The cells are found in each image, their corners are projected to a sphere of the fixture's
 * radius, and cells of like colour in paired cameras become candidate matches. Those candidates
 * drive a rotation search; the turned points are then matched anew, and these matches go to the
 * solver. Per-camera lists share one index, the position in images and cameras.
 */
#include "pipelines/black_white_quad_detector.h"

#include "detection/corner_search_state.h"
#include "detection/debug_drawings.h"
#include "detection/gradient_features.h"
#include "detection/production_report.h"
#include "detection/quad_brightness.h"
#include "detection/quad_candidates.h"
#include "detection/quad_correspondence.h"
#include "detection/quad_finder.h"
#include "detection/sphere_grid.h"
#include "pipelines/fixture_routine_support.h"
#include "pipelines/mixed_quad_detector.h"

#include <opencv2/imgproc.hpp>

#include <chrono>
#include <set>

namespace panocalib {

namespace {

// Scales the median quad side length to the limit given to naive_matching, so the limit follows
// the size of the cells: a median of 8.0 gives 2.0.
constexpr double kNaiveMatchFactor = 0.25;

// One camera's cells. The quads refer to corners by row, and the same row is used in features,
// image_points and sphere_points, so reordering or filtering one list alone would break the
// others.
struct CameraCells {
    std::vector<FixtureFeature> features;
    std::vector<FeatureQuad> white;
    std::vector<FeatureQuad> black;
    Eigen::MatrixXd image_points;
    // Stays empty after detection; the pipeline fills it once the camera is known to have
    // features.
    Eigen::MatrixXd sphere_points;
};

// Features, quads and their split into white and black cells on one camera's image, and the
// image of the found points.
class CellDetector
{
public:
    CameraCells detect(const cv::Mat &image, std::size_t k)
    {
        CameraCells cells;
        // An image that is not 8-bit BGR has no feature point.
        if (image.empty() || image.type() != CV_8UC3)
            return cells;
        cv::Mat grey;
        cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
        std::vector<cv::Point2d> candidates;
        find_quad_candidates(grey, corner_state_, candidates);
        cells.features = quad_gradient_features(grey, gradients_, candidates.begin(), candidates.end());
        const std::vector<FeatureQuad> quads = find_fixture_quads(cells.features);
        BrightnessSplit split =
            split_quads_by_brightness(quads, quad_brightness_statistics(grey, quads, cells.features));
        cells.white = std::move(split.bright);
        cells.black = std::move(split.dark);
        cells.image_points = image_points_of(cells.features);
        write_drawing(found_points_image_path(k),
                      [&](cv::Mat &d) { draw_feature_points(image, d, cells.features); });
        return cells;
    }

private:
    // Handed to each detect call that gets past the image check, so one detector serves the
    // cameras one after another; concurrent calls on it would share this state.
    CornerSearchState corner_state_;
    GradientScratch gradients_;
};

// The cells of camera a and camera b that may show the same fixture cell: black with black,
// then white with white. The alignment cost alone also pairs cells of the far side of the
// sphere, where the signed distances from the edge circles change sign; such pairs are left out.
std::vector<QuadMatch> candidate_cell_pairs(const CameraCells &a, const CameraCells &b)
{
    std::vector<QuadMatch> matches;
    for (const auto &[quads_a, quads_b] : {std::make_pair(&a.black, &b.black), std::make_pair(&a.white, &b.white)})
        for (const QuadMatch &m : match_quads_all_pairs(*quads_a, *quads_b, a.sphere_points, b.sphere_points))
            if (quads_within_hemisphere(FeatureQuad{m.lower_rows}, FeatureQuad{m.higher_rows}, a.sphere_points,
                                        b.sphere_points))
                matches.push_back(m);
    return matches;
}

} // namespace

std::string black_quads_image_path(std::size_t camera)
{
    return tmp_path("1.black_quads_" + std::to_string(camera) + ".jpg");
}

std::string white_quads_image_path(std::size_t camera)
{
    return tmp_path("1.white_quads_" + std::to_string(camera) + ".jpg");
}

// Stage 2, pair (0, 1) and camera 1 give 2.matches_cam01_1.jpg; the last number keeps the two
// images of one pair apart.
std::string black_white_matches_image_path(int stage, const CameraPair &pair, std::uint64_t camera)
{
    return tmp_path(std::to_string(stage) + ".matches_cam" + std::to_string(pair.first) + std::to_string(pair.second) +
                    "_" + std::to_string(camera) + ".jpg");
}

int fixture_calibration_black_white_quads(ProdQaMeasures &qa, RigParameters &output_models,
                                          const std::vector<cv::Mat> &images, RigParameters &cameras,
                                          const CameraPairs &pairs, const SolveTolerances &settings, bool verbose)
{
    FixtureStageTimes unused;
    return fixture_calibration_black_white_quads(qa, output_models, images, cameras, pairs, settings, verbose, unused);
}

int fixture_calibration_black_white_quads(ProdQaMeasures &qa, RigParameters &output_models,
                                          const std::vector<cv::Mat> &images, RigParameters &cameras,
                                          const CameraPairs &pairs, const SolveTolerances &settings, bool verbose,
                                          FixtureStageTimes &times)
{
    auto stage_start = std::chrono::steady_clock::now();
    // Stores the milliseconds since the last lap and restarts from the same reading, so no time is
    // lost between stages: laps at 100 and 250 ms store 100 and 150.
    const auto lap = [&stage_start](double &ms) {
        const auto now = std::chrono::steady_clock::now();
        ms = std::chrono::duration<double, std::milli>(now - stage_start).count();
        stage_start = now;
    };
    // The loops below index images, cameras and cells without further checks and rely on this one.
    if (images.size() != cameras.size() || !pairs_inside(pairs, cameras.size()))
        return -1;
    const std::size_t n = cameras.size();
    const double radius = settings.fixture_radius;

    std::vector<SphereGrid> grids(n);
    for (std::size_t k = 0; k < n; ++k)
        grid_points_on_sphere(grids[k], cameras[k], images[k].cols, images[k].rows, radius);
    std::vector<CameraCells> cells;
    {
        CellDetector detector;
        for (std::size_t k = 0; k < n; ++k)
            cells.push_back(detector.detect(images[k], k));
    }
    for (std::size_t k = 0; k < n; ++k) {
        // A rejected image ends here too, since its matrix keeps zero rows. The first such camera
        // decides the returned code, and no stage time has been written by then.
        if (cells[k].image_points.rows() == 0)
            return no_fixture_feature(k);
        project_to_sphere(cells[k].sphere_points, cameras[k], cells[k].image_points, grids[k], radius);
    }

    std::vector<std::vector<FixtureFeature>> features;
    std::vector<Eigen::MatrixXd> sphere_points, image_points;
    CameraQuadLists quad_lists;
    for (std::size_t k = 0; k < n; ++k) {
        const CameraCells &c = cells[k];
        write_drawing(black_quads_image_path(k), [&](cv::Mat &d) { draw_quads(images[k], d, c.features, c.black); });
        write_drawing(white_quads_image_path(k), [&](cv::Mat &d) { draw_quads(images[k], d, c.features, c.white); });
        features.push_back(c.features);
        sphere_points.push_back(c.sphere_points);
        image_points.push_back(c.image_points);
        quad_lists.push_back({c.white, c.black});
    }
    // One length over all cameras and both colours; the search, the matching and the solver all
    // receive it, so they work to the same scale.
    const double med_nn_dist = median_quad_side_length(quad_lists, sphere_points);
    lap(times.detection_ms);

    NeighbourMap neighbours(std::set<std::uint64_t>{});
    QuadMatchMap quad_matches;
    PointPairMap point_pairs;
    for (const CameraPair &pair : pairs) {
        const CameraCells &a = cells[pair.first], &b = cells[pair.second];
        std::vector<QuadMatch> candidates = candidate_cell_pairs(a, b);
        // Neighbouring cells can share corners, so the cell matches are reduced to distinct corner
        // pairs. The two row lists run in parallel: entry i of one belongs to entry i of the
        // other.
        const PointMatches rows = distinct_corner_pairs(candidates);
        point_pairs[pair] = {rows_of(a.sphere_points, rows.first), rows_of(b.sphere_points, rows.second)};
        // A pair with one candidate or none still gets its entries in both maps, but does not link
        // its cameras as neighbours. The link is stored in both directions.
        if (candidates.size() >= 2) {
            neighbours[pair.first].insert(pair.second);
            neighbours[pair.second].insert(pair.first);
        }
        // Moved last, as the corner pairs and the count above still read candidates.
        quad_matches[pair] = std::move(candidates);
    }

    std::vector<Eigen::MatrixXd> turned;
    const RotationSearchInput search{&neighbours, &pairs, &sphere_points, med_nn_dist, &quad_matches, &point_pairs};
    if (const int code = turn_cameras_by_rotation_search(search, cameras, turned))
        return code;
    lap(times.ransac_ms);

    const PairImagePath matching_image = [](const CameraPair &pair, std::uint64_t camera) {
        return black_white_matches_image_path(2, pair, camera);
    };
    CorrespondenceMap correspondences;
    for (const CameraPair &pair : pairs) {
        // Works on the turned points, since positions from different cameras can be compared only
        // after the search. The cell candidates are not used again here.
        const PointMatches rows =
            naive_matching(turned[pair.first], turned[pair.second], kNaiveMatchFactor * med_nn_dist);
        correspondences[pair] = {unsigned_rows(rows.first), unsigned_rows(rows.second)};
        write_pair_match_images(matching_image, pair, images, features, rows, nullptr);
    }

    const PairImagePath final_image = [](const CameraPair &pair, std::uint64_t camera) {
        return black_white_matches_image_path(3, pair, camera);
    };
    const FixtureSolveInput solve{&image_points, &correspondences, &turned, &sphere_points, med_nn_dist,
                                  &images,       &pairs,           &features, final_image};
    const int solved = solve_fixture_matches(solve, qa, output_models, cameras, settings, verbose);
    // Taken before the return, so the solve time is stored whatever code came back.
    lap(times.solve_ms);
    return solved;
}

} // namespace panocalib
