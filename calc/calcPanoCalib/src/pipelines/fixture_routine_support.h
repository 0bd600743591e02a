#pragma once

// What the two production fixture routines share once their cells are found: the debug images
// in tmp/, point rows and camera pairs, the rotation search over the matched cells, and the
// production solve with its final match images and reprojection report.

#include "detection/camera_pair.h"
#include "detection/fixture_feature.h"
#include "detection/point_matches.h"
#include "detection/rotation_ransac.h"
#include "interface/calibration_records.h"
#include "model/camera_parameters.h"
#include "pipelines/production_solve.h"

#include <Eigen/Core>
#include <opencv2/core.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace panocalib {

// Debug images never stop a fixture routine: a failed write (a missing tmp folder) passes
// silently, and so does a drawing that throws.
void write_debug_image(const std::string &path, const cv::Mat &image);

template <typename Draw>
void write_drawing(const std::string &path, Draw draw)
{
    try {
        cv::Mat drawing;
        draw(drawing);
        write_debug_image(path, drawing);
    } catch (...) {
    }
}

// name in the tmp folder below the working folder.
std::string tmp_path(const std::string &name);

// The positions of the features, one row (column, row) per feature.
Eigen::MatrixXd image_points_of(const std::vector<FixtureFeature> &features);
// The rows of points (N x 3) that rows names, in that order.
Eigen::MatrixXd rows_of(const Eigen::MatrixXd &points, const std::vector<std::int64_t> &rows);
std::vector<std::uint64_t> unsigned_rows(const std::vector<std::int64_t> &rows);

// Whether every pair names two different cameras of the rig.
bool pairs_inside(const CameraPairs &pairs, std::size_t camera_count);

// The result 2 of a camera whose image shows no feature of the fixture, with its message.
int no_fixture_feature(std::size_t camera);

// Names the debug image of a pair's matches as seen by one of its cameras.
using PairImagePath = std::function<std::string(const CameraPair &, std::uint64_t camera)>;

// Draws the matches of a pair on both images (with their errors when given) and writes them.
void write_pair_match_images(const PairImagePath &path, const CameraPair &pair, const std::vector<cv::Mat> &images,
                             const std::vector<std::vector<FixtureFeature>> &features, const PointMatches &matches,
                             const std::vector<std::pair<double, double>> *errors);

// The rotation search over the matched cells; on success the sphere points of every camera
// are turned into turned and every camera model is turned in place.
struct RotationSearchInput {
    const NeighbourMap *neighbours = nullptr;
    const CameraPairs *pairs = nullptr;
    const std::vector<Eigen::MatrixXd> *sphere_points = nullptr;
    double med_nn_dist = 0.0;
    const QuadMatchMap *quad_matches = nullptr;
    const PointPairMap *point_pairs = nullptr;
};
int turn_cameras_by_rotation_search(const RotationSearchInput &input, RigParameters &cameras,
                                    std::vector<Eigen::MatrixXd> &turned);

// The production solve on the final matches, then the final match images (with the solve's
// errors for a pair with matches) and tmp/Prod_Reprojection_Error.txt. Returns the solve's
// result.
struct FixtureSolveInput {
    const std::vector<Eigen::MatrixXd> *image_points = nullptr;
    const CorrespondenceMap *correspondences = nullptr;
    const std::vector<Eigen::MatrixXd> *turned = nullptr;
    const std::vector<Eigen::MatrixXd> *sphere_points = nullptr;
    double med_nn_dist = 0.0;
    const std::vector<cv::Mat> *images = nullptr;
    const CameraPairs *pairs = nullptr;
    const std::vector<std::vector<FixtureFeature>> *features = nullptr;
    PairImagePath final_image_path;
};
int solve_fixture_matches(const FixtureSolveInput &input, ProdQaMeasures &qa, RigParameters &output_models,
                          const RigParameters &cameras, const SolveTolerances &settings, bool verbose);

} // namespace panocalib
