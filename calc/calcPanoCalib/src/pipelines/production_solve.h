#pragma once

// The last stage of a production calibration: every matched fixture feature becomes a free
// point on the fixture sphere, all camera models are refined together with these points under
// soft constraints that keep the rig near its model calibration, and the result is measured.

#include "detection/camera_pair.h"
#include "detection/feature_quad.h"
#include "interface/calibration_records.h"
#include "model/calibration_set.h"
#include "model/camera_parameters.h"

#include <Eigen/Core>
#include <opencv2/core.hpp>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace panocalib {

// Per camera pair (i, j): feature rows of camera i and, position for position, of camera j.
using CorrespondenceMap =
    std::map<CameraPair, std::pair<std::vector<std::uint64_t>, std::vector<std::uint64_t>>>;
// Per calibration set, per matched feature: the reprojection error in its first and second camera.
using PairErrorLists = std::vector<std::vector<std::pair<double, double>>>;

struct SolveTolerances {
    double fixture_radius = 0.0; // mm
    double rig_tolerance = 0.0;  // per cent
    double lens_tolerance = 0.0; // pixels
    double mount_tolerance = 0.0; // mm
};

// Refines the models of all cameras on the matched features of the pairs and fills qa.
// image_points, sphere_points and start_points are per camera (N x 2, N x 3, N x 3, the same
// rows); sphere_points seed the feature positions, start_points are compared with the
// features' placement after the solve. Only the sizes of the images are read. One error list
// per pair with matches is appended to pair_errors. Returns 0.
int create_calibration(const std::vector<Eigen::MatrixXd> &image_points, const CorrespondenceMap &matches,
                       const std::vector<Eigen::MatrixXd> &sphere_points,
                       const std::vector<Eigen::MatrixXd> &start_points, double med_nn_dist, ProdQaMeasures &qa,
                       RigParameters &output_models, const std::vector<cv::Mat> &images,
                       const RigParameters &initial_models, const CameraPairs &pairs,
                       const SolveTolerances &tolerances, PairErrorLists &pair_errors, bool verbose);

// One two-camera set per pair with at least one usable match: a single board point at the
// origin, one pose per matched feature seeded on the sphere of the given radius, the feature's
// image points as observations.
std::vector<CalibrationSet> production_calibration_sets(const std::vector<Eigen::MatrixXd> &image_points,
                                                        const CorrespondenceMap &matches,
                                                        const std::vector<Eigen::MatrixXd> &sphere_points,
                                                        const CameraPairs &pairs, double radius);

// The seed of a feature seen at sphere points a and b of two cameras: the direction of their
// midpoint placed on the sphere of the given radius ((0, radius, 0) for opposite points).
Eigen::Vector3d seed_on_sphere(const Eigen::Vector3d &a, const Eigen::Vector3d &b, double radius);

// The sigma of the radial pose constraint: radius sqrt(0.1 f (2 - f)), f = rig_tolerance / 100
// held within 0 .. 2.
double radial_sigma(double radius, double rig_tolerance);

// The free parameters: camera 0 without its centre, its axis and H_1; every other camera all of
// its frame.
std::vector<std::vector<parameter_name>> production_free_parameters(std::size_t camera_count);

// The median side length on the sphere of the quads in all groups of all cameras: the root of
// the median squared side; 0 when the two lists differ in length or there is no quad. A quad
// with a row outside its camera's points is left out.
double median_nn_distance(const std::vector<std::vector<std::vector<FeatureQuad>>> &quad_groups,
                          const std::vector<Eigen::MatrixXd> &points);

} // namespace panocalib
