/*
 * Refines the camera models from features matched between pairs of overlapping views. Each match
 * becomes a one-point board with a free position, seeded on the fixture sphere. The optimiser then
 * moves cameras and points together, while constraints pull the cameras towards their starting
 * models and the points towards the fixture radius. Afterwards the remaining pixel errors and the
 * movement of the features are measured from the optimised sets and models, so these measures can
 * only follow the solve.
 */
#include "pipelines/production_solve.h"

#include "detection/production_report.h"
#include "detection/sphere_grid.h"
#include "model/calibration_set.h"
#include "model/constraints.h"
#include "model/optimiser.h"
#include "model/projection.h"
#include "model/rotations.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace panocalib {

namespace {

// Serves as the start value of the running minima and maxima, and as the reported average where a
// camera or pair has no data.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The production run refines a rig the model calibration has already calibrated, so its optical
// axes stay a hundred times closer to their pointing axes (about 0.8 degrees for a residual of one).
constexpr double kAxisTie = 1e-4;
// The image scales |H| and |V| are hundreds of pixels long; they may move ten times as far as the
// image centres, whose tolerance the caller gives in pixels.
constexpr double kScaleToCentreTolerance = 10.0;
// Every observation counts (rejection is off); the threshold is the optimiser's usual one.
constexpr double kRejectThreshold = 24.0;
// Stop tolerances on the absolute and relative change of the error, and an iteration limit that
// bounds the run: the solve starts close to its end point.
constexpr double kAbsTolerance = 1e-5;
constexpr double kRelTolerance = 1e-7;
constexpr double kIterationLimit = 50;

// Camera 0 frees seven parameters, the others thirteen. It lacks its centre C_0 to C_2, its
// pointing angles A_th and A_ph, and H_1. These stay at their input values, so camera 0 anchors
// the rig and the other cameras are refined relative to it.
const std::vector<parameter_name> kReferenceFree = {H_0, H_2, V_0, V_1, V_2, O_th, O_ph};
const std::vector<parameter_name> kCameraFree = {H_0, H_1, H_2, V_0, V_1, V_2, A_th,
                                                 A_ph, C_0, C_1, C_2, O_th, O_ph};

Eigen::Vector3d row3(const Eigen::MatrixXd &m, std::uint64_t r)
{
    return m.row(Eigen::Index(r)).transpose();
}

// The camera index is tested before it is used to reach the matrix. The column count also rejects
// a matrix of the wrong shape, such as a default empty one, before row3 or a row access reads from
// it.
bool valid_row(const std::vector<Eigen::MatrixXd> &lists, std::uint64_t camera, std::uint64_t row, int cols)
{
    return camera < lists.size() && lists[camera].cols() == cols && row < std::uint64_t(lists[camera].rows());
}

// Adds eight constraints per camera. Apart from the axis tie, their targets are computed from the
// model passed in, so it has to be the starting model: the solve is then pulled back to the input
// calibration and leaves it only as far as the observations outweigh the tolerances.
std::vector<Constraint> camera_constraints(const RigParameters &models, const SolveTolerances &tol)
{
    std::vector<Constraint> constraints;
    for (std::size_t c = 0; c < models.size(); ++c) {
        CameraParameters m = models[c];
        const Eigen::Vector3d A = angles_to_unit_vector(m[A_th], m[A_ph]);
        const Eigen::Vector3d H(m[H_0], m[H_1], m[H_2]), V(m[V_0], m[V_1], m[V_2]);
        constraints.push_back(odota_constraint(c, kAxisTie));
        for (parameter_name p : {C_0, C_1, C_2})
            constraints.push_back(is_const_constraint(p, c, m[p], tol.mount_tolerance));
        constraints.push_back(y_centre_constraint_const(c, A.dot(V), tol.lens_tolerance));
        constraints.push_back(x_centre_constraint_const(c, A.dot(H), tol.lens_tolerance));
        // A lens_tolerance of 2 gives the two centre constraints above a tolerance of 2 and these
        // two scale constraints 20.
        constraints.push_back(y_scale_constraint_const(c, V.norm(), kScaleToCentreTolerance * tol.lens_tolerance));
        constraints.push_back(x_scale_constraint_const(c, H.norm(), kScaleToCentreTolerance * tol.lens_tolerance));
    }
    return constraints;
}

// Running figures of one set, that is, one camera pair. The infinite start values let the first
// real value replace them; a set without measurements keeps them.
struct SetStatistics {
    double max_error = -kInfinity;
    double error_sum = 0.0;
    std::int32_t count = 0;
    double min_radius = kInfinity;
    double max_radius = -kInfinity;
};

// Reprojection errors and feature radii of the optimised sets into qa, and the per-feature
// error pairs into pair_errors.
void reprojection_statistics(const std::vector<CalibrationSet> &sets, RigParameters &models, ProdQaMeasures &qa,
                             PairErrorLists &pair_errors)
{
    double max_error = -kInfinity, error_sum = 0.0, min_radius = kInfinity, max_radius = -kInfinity;
    std::int32_t count = 0;
    std::vector<SetStatistics> per_set;
    for (const CalibrationSet &set : sets) {
        SetStatistics s;
        std::vector<std::pair<double, double>> errors;
        // Each pose is one feature, and image_points[p] holds its observations in the order of
        // camera_indices.
        for (std::size_t p = 0; p < set.poses.size() && p < set.image_points.size(); ++p) {
            const Eigen::Vector3d &t = set.poses[p].trans;
            double e[2] = {0.0, 0.0};
            const std::vector<Eigen::MatrixXd> &observed = set.image_points[p];
            for (std::size_t q = 0; q < observed.size() && q < set.camera_indices.size(); ++q) {
                const std::uint64_t camera = set.camera_indices[q];
                // An observation without a model or without a coordinate pair is passed over, and
                // its entry in e stays 0.
                if (camera >= models.size() || observed[q].rows() < 1 || observed[q].cols() < 2)
                    continue;
                Eigen::VectorXd X, Y;
                DerivativeColumns dX, dY;
                // The feature's position goes in as the point itself, with both pose vectors zero.
                // This gives the same projection as a board point at the origin moved by t.
                project_points(X, Y, dX, dY, t.transpose(), models[camera], Eigen::Vector3d::Zero(),
                               Eigen::Vector3d::Zero(), false, {});
                const double dx = observed[q](0, 0) - X(0), dy = observed[q](0, 1) - Y(0);
                const double err = std::sqrt(dy * dy + dx * dx);
                s.max_error = std::max(s.max_error, err);
                s.error_sum += err;
                ++s.count;
                max_error = std::max(max_error, err);
                error_sum += err;
                // e has room for two errors, one per camera of a pair; an error from a further
                // camera would still enter the totals.
                if (q < 2)
                    e[q] = err;
            }
            // Counts observations, not features: ten features, each seen by two cameras, add 20.
            count += std::int32_t(observed.size());
            // The length of t is the feature's distance from the rig's origin, the quantity the
            // fixture radius describes.
            const double d = t.norm();
            min_radius = std::min(min_radius, d);
            max_radius = std::max(max_radius, d);
            s.min_radius = std::min(s.min_radius, d);
            s.max_radius = std::max(s.max_radius, d);
            errors.push_back({e[0], e[1]});
        }
        per_set.push_back(s);
        // Appended without clearing, so a list that already holds entries would grow and its
        // indices would no longer match the sets.
        pair_errors.push_back(std::move(errors));
    }
    // Without any set the radii and the maximum error keep their infinite start values, while the
    // overall average becomes 0. An empty pair, in contrast, reports an infinite average below.
    qa.minimum_point_radius = min_radius;
    qa.maximum_point_radius = max_radius;
    qa.maximum_reproj_err = max_error;
    qa.average_reproj_err = count > 0 ? error_sum / count : 0.0;
    qa.matched_point_count = count;
    // Clearing first lets the same qa be filled again without old entries staying in front.
    qa.pair_matched_point_count.clear();
    qa.pair_minimum_point_radius.clear();
    qa.pair_maximum_point_radius.clear();
    qa.pair_maximum_reproj_err.clear();
    qa.pair_average_reproj_err.clear();
    // Entry k belongs to set k. A camera pair that produced no set has no entry, so k is not an
    // index into the list of camera pairs.
    for (const SetStatistics &s : per_set) {
        qa.pair_average_reproj_err.push_back(s.count > 0 ? s.error_sum / s.count : kInfinity);
        qa.pair_maximum_reproj_err.push_back(s.max_error);
        qa.pair_matched_point_count.push_back(s.count);
        qa.pair_maximum_point_radius.push_back(s.max_radius);
        qa.pair_minimum_point_radius.push_back(s.min_radius);
    }
}

// How far every feature moved between its placement before and after the solve, in units of
// the feature spacing (millimetres when the spacing is 0).
void feature_deltas(const std::vector<Eigen::MatrixXd> &start_points, const std::vector<Eigen::MatrixXd> &end_points,
                    double med_nn_dist, ProdQaMeasures &qa)
{
    double sum = 0.0, maximum = 0.0;
    std::size_t deltas = 0;
    qa.camera_average_feature_delta.clear();
    qa.camera_maximum_feature_delta.clear();
    for (std::size_t k = 0; k < start_points.size() && k < end_points.size(); ++k) {
        const Eigen::MatrixXd &start = start_points[k], &end = end_points[k];
        // Row i must be the same feature in both matrices. Matrices without three columns count as
        // having no features, and surplus rows are ignored.
        const Eigen::Index rows =
            (start.cols() == 3 && end.cols() == 3) ? std::min(start.rows(), end.rows()) : Eigen::Index(0);
        double camera_sum = 0.0, camera_max = 0.0;
        for (Eigen::Index i = 0; i < rows; ++i) {
            const double delta = (start.row(i) - end.row(i)).norm();
            camera_sum += delta;
            camera_max = std::max(camera_max, delta);
        }
        sum += camera_sum;
        maximum = std::max(maximum, camera_max);
        deltas += std::size_t(rows);
        double average = kInfinity;
        // With a spacing of 50, movements of 10 and 30 give an average of 40 / (2 * 50) = 0.4 and
        // a maximum of 0.6. A camera without features reports an infinite average and a maximum of
        // 0.
        if (rows > 0)
            average = med_nn_dist != 0.0 ? camera_sum / (double(rows) * med_nn_dist) : camera_sum;
        qa.camera_average_feature_delta.push_back(average);
        qa.camera_maximum_feature_delta.push_back(med_nn_dist != 0.0 ? camera_max / med_nn_dist : camera_max);
    }
    const double scale = med_nn_dist != 0.0 ? med_nn_dist : 1.0;
    // Weighted by feature: the summed movement is divided by the number of features, so a camera
    // with many features counts for more than it would in a mean of the camera averages.
    qa.average_feature_delta = deltas > 0 ? sum / (double(deltas) * scale) : kInfinity;
    qa.maximum_feature_delta = maximum / scale;
}

} // namespace

std::vector<CalibrationSet> production_calibration_sets(const std::vector<Eigen::MatrixXd> &image_points,
                                       const CorrespondenceMap &matches,
                                       const std::vector<Eigen::MatrixXd> &sphere_points, const CameraPairs &pairs,
                                       double radius)
{
    std::vector<CalibrationSet> sets;
    // Walking the pairs rather than the map fixes the order of the sets, and with it the order of
    // the per-pair measures.
    for (const CameraPair &pair : pairs) {
        const auto found = matches.find(pair);
        if (found == matches.end())
            continue;
        const auto &[rows_i, rows_j] = found->second;
        // The board is a single point at the origin, so the translation of a pose is the feature's
        // position and its rotation has no effect. This is why only the translations are
        // optimised.
        CalibrationSet set({pair.first, pair.second}, Eigen::MatrixXd::Zero(1, 3), {}, {});
        for (std::size_t k = 0; k < rows_i.size() && k < rows_j.size(); ++k) {
            const std::uint64_t a = rows_i[k], b = rows_j[k];
            // A match with any invalid index is dropped whole, before anything is stored, so poses
            // and image_points keep the same length.
            if (!valid_row(sphere_points, pair.first, a, 3) || !valid_row(sphere_points, pair.second, b, 3) ||
                !valid_row(image_points, pair.first, a, 2) || !valid_row(image_points, pair.second, b, 2))
                continue;
            ModelPose pose;
            pose.trans = seed_on_sphere(row3(sphere_points[pair.first], a), row3(sphere_points[pair.second], b), radius);
            set.poses.push_back(pose);
            // The order must follow the set's camera indices, pair.first and then pair.second.
            set.image_points.push_back({image_points[pair.first].row(Eigen::Index(a)),
                                        image_points[pair.second].row(Eigen::Index(b))});
        }
        if (!set.poses.empty())
            sets.push_back(std::move(set));
    }
    return sets;
}

// Gives the point at distance radius in the direction of a + b. For (1000, 0, 0) and (0, 1000, 0)
// with radius 1000 the result is about (707, 707, 0), whereas their plain mean (500, 500, 0) would
// lie inside the sphere.
Eigen::Vector3d seed_on_sphere(const Eigen::Vector3d &a, const Eigen::Vector3d &b, double radius)
{
    const Eigen::Vector3d z = a + b;
    // v is the angle in the x-y plane, counted from the y axis towards x, and r the elevation
    // above that plane. Nothing is divided by a length, so opposite points, whose sum is zero,
    // give (0, radius, 0) instead of NaN.
    const double v = std::atan2(z.x(), z.y());
    const double r = std::atan2(z.z(), z.x() * std::sin(v) + z.y() * std::cos(v));
    return radius * Eigen::Vector3d(std::sin(v) * std::cos(r), std::cos(v) * std::cos(r), std::sin(r));
}

double radial_sigma(double radius, double rig_tolerance)
{
    const double f = std::clamp(rig_tolerance / 100.0, 0.0, 2.0);
    return radius * std::sqrt(0.1 * f * (2.0 - f));
}

std::vector<std::vector<parameter_name>> production_free_parameters(std::size_t camera_count)
{
    std::vector<std::vector<parameter_name>> free(camera_count, kCameraFree);
    // An empty rig has no entry 0 to overwrite.
    if (camera_count > 0)
        free[0] = kReferenceFree;
    return free;
}

// Builds the sets and constraints, solves, then fills qa and pair_errors from the result.
// start_points must hold the features' places on the sphere before the solve, row for row with
// image_points, because they are compared with the places computed afterwards.
int create_calibration(const std::vector<Eigen::MatrixXd> &image_points, const CorrespondenceMap &matches,
                       const std::vector<Eigen::MatrixXd> &sphere_points,
                       const std::vector<Eigen::MatrixXd> &start_points, double med_nn_dist, ProdQaMeasures &qa,
                       RigParameters &output_models, const std::vector<cv::Mat> &images,
                       const RigParameters &initial_models, const CameraPairs &pairs,
                       const SolveTolerances &tolerances, PairErrorLists &pair_errors, bool verbose)
{
    const double radius = tolerances.fixture_radius;
    std::vector<CalibrationSet> sets = production_calibration_sets(image_points, matches, sphere_points, pairs, radius);
    const std::vector<Constraint> constraints = camera_constraints(initial_models, tolerances);
    // One constraint on the distance from the origin, with the fixture radius as its target; the
    // points may slide along the sphere more freely than they may leave it.
    const std::vector<PoseConstraint> pose_constraints = {
        radial_pose_constraint(radius, radial_sigma(radius, tolerances.rig_tolerance))};
    const std::vector<std::vector<parameter_name>> camera_to_opt = production_free_parameters(initial_models.size());
    const std::vector<pose_param_name> pose_to_opt = {TRANS_0, TRANS_1, TRANS_2};

    // The optimiser's own measures end here; qa is computed below from the optimised sets and
    // models.
    QaMeasures scratch;
    std::vector<CalibrationSet> optimised_sets;
    optimise_parameters(scratch, output_models, optimised_sets, initial_models, sets, camera_to_opt, pose_to_opt,
                        constraints, kRejectThreshold, pose_constraints, false, verbose, kAbsTolerance, kRelTolerance,
                        kIterationLimit, true);

    std::vector<Eigen::MatrixXd> end_points;
    for (std::size_t k = 0; k < images.size() && k < output_models.size(); ++k) {
        // A camera without features still adds an empty three-column matrix, so that index k stays
        // the camera number in feature_deltas.
        Eigen::MatrixXd end(0, 3);
        if (k < image_points.size() && image_points[k].cols() == 2) {
            SphereGrid grid;
            // The grid depends on the camera's model, so it is built anew from the refined one.
            // The same image points are then placed on a sphere of the same radius, and any shift
            // comes from the change of the model.
            grid_points_on_sphere(grid, output_models[k], images[k].cols, images[k].rows, radius);
            project_to_sphere(end, output_models[k], image_points[k], grid, radius);
        }
        end_points.push_back(std::move(end));
    }

    reprojection_statistics(optimised_sets, output_models, qa, pair_errors);
    feature_deltas(start_points, end_points, med_nn_dist, qa);
    return 0;
}

// Gives the typical side length of the feature quads, the unit in which feature_deltas expresses
// movements. Lists of different length give 0, which feature_deltas takes as a request for plain
// millimetres.
double median_nn_distance(const std::vector<std::vector<std::vector<FeatureQuad>>> &quad_groups,
                          const std::vector<Eigen::MatrixXd> &points)
{
    if (quad_groups.size() != points.size())
        return 0.0;
    // A single median gathers the quads of all cameras, so a camera with many quads influences it
    // more.
    RunningMedian median;
    for (std::size_t c = 0; c < quad_groups.size(); ++c) {
        if (points[c].cols() != 3)
            continue;
        for (const std::vector<FeatureQuad> &group : quad_groups[c])
            add_quad_side_squares(median, group, points[c]);
    }
    // The root is taken once, at the end, because the collected values are squares: for 1600, 2500
    // and 3600 the median is 2500 and the distance 50.
    return std::sqrt(median.median(0.0));
}

} // namespace panocalib
