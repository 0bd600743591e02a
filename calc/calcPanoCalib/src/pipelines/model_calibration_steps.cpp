/*
 * Turns the chessboard images of the listed sets into one calibrated model per camera, in stages
 * that build on each other's results. Boards are detected, lenses are optimised camera by camera,
 * the cameras are placed in camera 0's frame, and two joint optimisations follow, the second with
 * more parameters free. The detections are walked by for_each_frame, whose callbacks gather them
 * per pair, per camera or per combination of cameras. The number of combinations per set, recorded
 * while gathering, later ties the images and measures to their sets.
 */
#include "pipelines/model_calibration_steps.h"

#include "interface/chessboard.h"
#include "model/optimiser.h"
#include "model/rotations.h"
#include "pipelines/camera_alignment.h"
#include "pipelines/initial_pose.h"
#include "pipelines/qa_regrouping.h"
#include "pipelines/reprojection_images.h"

#include <cmath>
#include <iostream>
#include <map>

namespace panocalib {

namespace {

constexpr int kBadSet = 5;
constexpr int kFailed = -1;
constexpr double kRejectThreshold = 24.0;
constexpr double kAbsTolerance = 1e-4;
constexpr double kRelTolerance = 1e-16;
constexpr double kIterationLimit = 1e10;

const std::vector<pose_param_name> kPoseParameters = {ROD_0, ROD_1, ROD_2, TRANS_0, TRANS_1, TRANS_2};

void print_heading(const char *text)
{
    std::cout << std::endl << text << std::endl << std::endl;
}

void print_models(const RigParameters &models)
{
    for (const CameraParameters &model : models)
        print_camera_model(model);
}

// One optimisation of the steps; false when the optimiser refused its input (its ERROR line is
// printed).
bool optimise(QaMeasures &qa, RigParameters &models, std::vector<CalibrationSet> &optimised_sets,
              const RigParameters &seed, std::vector<CalibrationSet> &sets,
              const std::vector<std::vector<parameter_name>> &camera_to_opt, const std::vector<Constraint> &constraints,
              bool reject, bool verbose)
{
    // Cleared so that the size test below can tell a refusal from a result; models left over from
    // an earlier call would pass for success.
    models.clear();
    optimise_parameters(qa, models, optimised_sets, seed, sets, camera_to_opt, kPoseParameters, constraints,
                        kRejectThreshold, {}, reject, verbose, kAbsTolerance, kRelTolerance, kIterationLimit, false);
    return models.size() == seed.size();
}

// A board whose squares have no size poses nothing: every corner would fall in one point.
bool board_scale_usable(const CalibrationSetConfig &config)
{
    if (std::isfinite(config.board_scale) && config.board_scale > 0.0)
        return true;
    std::cout << "Board scale of set " << config.name << " is not a positive finite number: " << config.board_scale
              << std::endl;
    return false;
}

bool models_finite(const RigParameters &models)
{
    for (const CameraParameters &model : models)
        for (const auto &entry : model)
            if (!std::isfinite(entry.second))
                return false;
    return true;
}

// Calls view(camera index, corners) for every found board of every frame of every set, with the
// set's board points, frame by frame: begin_frame before the frame's boards, end_frame after.
template <typename Begin, typename View, typename End>
void for_each_frame(const std::vector<CalibrationSetConfig> &configs, const std::vector<SetDetections> &detections,
                    std::size_t camera_count, Begin &&begin_set, View &&view, End &&end_frame)
{
    // begin_set runs once per set, even for one without frames, and end_frame runs for each frame,
    // even one where no board was found. The gatherers below rely on both to flush and reset their
    // lists.
    for (std::size_t s = 0; s < configs.size() && s < detections.size(); ++s) {
        const CalibrationSetConfig &config = configs[s];
        const Eigen::MatrixXd board = scaled_board_points(config);
        begin_set(s, board);
        for (const std::vector<BoardDetection> &frame : detections[s]) {
            // q is a position within the set, not a camera number: with camera_indices {2, 5},
            // frame[1] is the view of camera 5.
            for (std::size_t q = 0; q < frame.size() && q < config.camera_indices.size(); ++q)
                if (frame[q].found && config.camera_indices[q] < camera_count)
                    view(config.camera_indices[q], frame[q].corners, board);
            end_frame(board);
        }
    }
}

std::vector<CameraPairKey> pairs_seen_together(const std::vector<CalibrationSetConfig> &configs,
                                               const std::vector<SetDetections> &detections,
                                               std::size_t camera_count)
{
    std::vector<CameraPairKey> pairs;
    std::vector<std::uint64_t> cameras;
    for_each_frame(
        configs, detections, camera_count, [](std::size_t, const Eigen::MatrixXd &) {},
        [&](std::uint64_t c, const Eigen::MatrixXd &, const Eigen::MatrixXd &) { cameras.push_back(c); },
        [&](const Eigen::MatrixXd &) {
            // A frame seen by cameras 0, 1 and 3 gives (0, 1), (0, 3) and (1, 3), lower number
            // first. A pair is added again for each further frame it shares.
            for (std::size_t i = 0; i < cameras.size(); ++i)
                for (std::size_t j = i + 1; j < cameras.size(); ++j)
                    pairs.emplace_back(std::min(cameras[i], cameras[j]), std::max(cameras[i], cameras[j]));
            cameras.clear();
        });
    return pairs;
}

// The boards of every frame in each camera's own frame (from its lens model), gathered per pair.
PairObservations pair_observations(const std::vector<CalibrationSetConfig> &configs,
                                   const std::vector<SetDetections> &detections, const RigParameters &models,
                                   bool verbose)
{
    PairObservations observations;
    std::vector<std::uint64_t> cameras;
    std::vector<Eigen::MatrixXd> corners;
    for_each_frame(
        configs, detections, models.size(), [](std::size_t, const Eigen::MatrixXd &) {},
        [&](std::uint64_t c, const Eigen::MatrixXd &points, const Eigen::MatrixXd &board) {
            const ModelPose pose = estimate_initial_pose({points}, board, {models[c]}, verbose);
            cameras.push_back(c);
            // This is R b + t for points stored as rows: the transposed rotation goes on the right
            // and t is added to each row. Under the identity and t = (0, 0, 5), corner (2, 0, 0)
            // becomes (2, 0, 5).
            corners.push_back((board * rodri_to_rot(pose.rod).transpose()).rowwise() + pose.trans.transpose());
        },
        [&](const Eigen::MatrixXd &) {
            // One camera alone says nothing about relative placement. cameras and corners match
            // entry for entry, so they are cleared together.
            if (cameras.size() >= 2)
                add_pair_observations(cameras, corners, observations);
            cameras.clear();
            corners.clear();
        });
    return observations;
}

// Every model turned and moved into camera 0's frame.
RigParameters placed_models(const RigParameters &models, const std::vector<Eigen::Matrix3d> &R,
                            const std::vector<Eigen::Vector3d> &t)
{
    RigParameters placed = models;
    // Camera 0 defines the common frame and is copied unchanged. The others are turned first and
    // then shifted, as t[c] is already expressed in that frame.
    for (std::size_t c = 1; c < models.size(); ++c) {
        placed[c] = rotate_camera_model(R[c], models[c]);
        placed[c][C_0] += t[c].x();
        placed[c][C_1] += t[c].y();
        placed[c][C_2] += t[c].z();
    }
    return placed;
}

// The rig placement of Step 3: pair rotations, their averaging, camera rotations and positions.
int place_cameras(const std::vector<CalibrationSetConfig> &configs, const std::vector<SetDetections> &detections,
                  const RigParameters &lens_models, bool verbose, RigParameters &placed)
{
    const std::size_t K = lens_models.size();
    const PairObservations observations = pair_observations(configs, detections, lens_models, verbose);
    PairRotations rotations = direct_pair_rotations(observations);
    if (!refine_until_linked(rotations, K)) {
        std::vector<CameraPairKey> pairs;
        for (const auto &entry : observations)
            pairs.push_back(entry.first);
        // The search can give K when the observed pairs do link the cameras, so the number is held
        // to K - 1 before 1 is added for the one-based name. With K = 4 that prints camera 4, not
        // 5.
        std::cout << "Camera " << std::min(first_unlinked_camera(pairs, K), K - 1) + 1
                  << " shares no chessboard with the other cameras" << std::endl;
        return kFailed;
    }
    const std::vector<Eigen::Matrix3d> R = camera_rotations(rotations, K);
    const std::optional<std::vector<Eigen::Vector3d>> t = camera_positions(observations, rotations, R);
    if (!t) {
        std::cout << "The boards seen together give no camera placement" << std::endl;
        return kFailed;
    }
    placed = placed_models(lens_models, R, *t);
    return 0;
}

std::vector<std::int64_t> signed_indices(const std::vector<std::uint64_t> &indices)
{
    return std::vector<std::int64_t>(indices.begin(), indices.end());
}

void print_group_sizes(const QaMeasures &qa)
{
    std::cout << "total group : " << qa.set_board_distances.size() << std::endl;
    for (std::size_t g = 0; g < qa.set_board_distances.size(); ++g)
        std::cout << qa.set_board_distances[g].size() << " board to be calculated in " << g << " group!"
                  << std::endl;
}

} // namespace

// The scale carries through to the poses and camera positions, which come out in its units. A
// scale of 25 moves a corner at (1, 2, 0) to (25, 50, 0).
Eigen::MatrixXd scaled_board_points(const CalibrationSetConfig &config)
{
    return make_board_points({config.board_shape[0], config.board_shape[1]}) * config.board_scale;
}

// Gives one CalibrationSet for each camera that saw a board in a configuration, with one view and
// one starting pose per frame, ordered by camera number within the configuration.
std::vector<CalibrationSet> single_camera_sets(const std::vector<CalibrationSetConfig> &configs,
                                               const std::vector<SetDetections> &detections,
                                               const RigParameters &models, bool verbose)
{
    std::vector<CalibrationSet> sets;
    std::map<std::uint64_t, std::pair<std::vector<std::vector<Eigen::MatrixXd>>, std::vector<ModelPose>>> views;
    Eigen::MatrixXd set_board;
    // Hands over the collected views together with set_board, so it has to run before set_board is
    // replaced by the next set's board.
    const auto flush = [&] {
        for (auto &[camera, entries] : views)
            sets.emplace_back(std::vector<std::uint64_t>{camera}, set_board, std::move(entries.first),
                              std::move(entries.second));
        views.clear();
    };
    for_each_frame(
        configs, detections, models.size(),
        [&](std::size_t, const Eigen::MatrixXd &board) {
            flush();
            set_board = board;
        },
        [&](std::uint64_t c, const Eigen::MatrixXd &points, const Eigen::MatrixXd &board) {
            auto &entries = views[c];
            entries.first.push_back({points});
            entries.second.push_back(estimate_initial_pose({points}, board, {models[c]}, verbose));
        },
        [](const Eigen::MatrixXd &) {});
    // The last set has no following begin_set to flush it.
    flush();
    return sets;
}

// Groups the frames of each configuration by the exact list of cameras that saw the board and
// makes one CalibrationSet per list. Frames seen by {0, 1}, {0, 1} and {0} give two sets: {0} with
// one view, then {0, 1} with two.
std::vector<CalibrationSet> combination_sets(const std::vector<CalibrationSetConfig> &configs,
                                             const std::vector<SetDetections> &detections,
                                             const RigParameters &models, bool verbose,
                                             std::vector<int> &group_counts)
{
    std::vector<CalibrationSet> sets;
    std::map<std::vector<std::uint64_t>, std::pair<std::vector<std::vector<Eigen::MatrixXd>>, std::vector<ModelPose>>>
        groups;
    Eigen::MatrixXd set_board;
    bool started = false;
    std::vector<std::uint64_t> cameras;
    std::vector<Eigen::MatrixXd> points;
    RigParameters frame_models;
    const auto flush = [&] {
        // Zero counts are recorded too, so group_counts has one entry per visited configuration.
        // Counts {2, 1} mean that the first two returned sets belong to configuration 0 and the
        // third to configuration 1. The flag skips the flush before the first set, which would add
        // a false leading zero.
        if (started)
            group_counts.push_back(int(groups.size()));
        for (auto &[combination, entries] : groups)
            sets.emplace_back(combination, set_board, std::move(entries.first), std::move(entries.second));
        groups.clear();
    };
    for_each_frame(
        configs, detections, models.size(),
        [&](std::size_t, const Eigen::MatrixXd &board) {
            flush();
            started = true;
            set_board = board;
        },
        [&](std::uint64_t c, const Eigen::MatrixXd &corners, const Eigen::MatrixXd &) {
            cameras.push_back(c);
            points.push_back(corners);
            frame_models.push_back(models[c]);
        },
        [&](const Eigen::MatrixXd &board) {
            if (!cameras.empty()) {
                auto &entries = groups[cameras];
                // The pose has to be estimated before the next line moves points away. cameras,
                // points and frame_models are filled together, so one index means the same camera
                // in all three.
                entries.second.push_back(estimate_initial_pose(points, board, frame_models, verbose));
                entries.first.push_back(std::move(points));
            }
            cameras.clear();
            points.clear();
            frame_models.clear();
        });
    flush();
    return sets;
}

// Each camera is optimised here on sets of its own with free board poses, so a move of the camera
// could not be told from a move of the boards. C_0 to C_2, A_th and A_ph therefore stay at their
// starting values.
std::vector<std::vector<parameter_name>> lens_parameters(std::size_t camera_count)
{
    return std::vector<std::vector<parameter_name>>(camera_count, {H_0, H_2, V_0, V_1, V_2, L});
}

// Camera 0 keeps C_0 to C_2, A_th, A_ph and H_1 fixed, six values for the six degrees of freedom
// of a rigid move. Were they free, the whole rig and its boards could drift together without
// changing a projection. Its O_th and O_ph are also held at this stage.
std::vector<std::vector<parameter_name>> placement_parameters(std::size_t camera_count)
{
    std::vector<std::vector<parameter_name>> free(
        camera_count, {H_0, H_1, H_2, V_0, V_1, V_2, L, A_th, A_ph, O_th, O_ph, C_0, C_1, C_2});
    if (camera_count > 0)
        free[0] = {H_0, H_2, V_0, V_1, V_2, L};
    return free;
}

// Adds the radial terms for all cameras, and O_th and O_ph for camera 0, which still keeps fixed
// the six values that anchor the common frame.
std::vector<std::vector<parameter_name>> full_parameters(std::size_t camera_count)
{
    std::vector<std::vector<parameter_name>> free(
        camera_count, {H_0, H_1, H_2, V_0, V_1, V_2, L, A_th, A_ph, C_0, C_1, C_2, O_th, O_ph, rho_0, rho_1, rho_2});
    if (camera_count > 0)
        free[0] = {H_0, H_2, V_0, V_1, V_2, L, O_th, O_ph, rho_0, rho_1, rho_2};
    return free;
}

int model_calibration_steps(QaMeasures &qa, RigParameters &models_out, std::vector<CalibrationSetConfig> &sets,
                            const RigParameters &starting_models, const std::vector<Constraint> &constraints,
                            bool verbose, const std::string &base_directory)
{
    const std::size_t K = starting_models.size();
    for (const CalibrationSetConfig &config : sets)
        if (!set_camera_numbers_valid(config) || !board_scale_usable(config))
            return kBadSet;

    print_heading("-----------Step 1. Chessboard detection-----------");
    std::vector<SetDetections> detections;
    if (const int result = detect_chessboards(sets, detections))
        return result;
    const std::size_t unlinked = first_unlinked_camera(pairs_seen_together(sets, detections, K), K);
    if (unlinked < K) {
        std::cout << "Camera " << unlinked + 1 << " shares no chessboard with the other cameras" << std::endl;
        return kFailed;
    }

    if (verbose)
        std::cout << "Initial Lens Calibration" << std::endl;
    print_heading("-----------Step 2. Initial lens calibration-----------");
    std::vector<CalibrationSet> lens_sets = single_camera_sets(sets, detections, starting_models, verbose);
    print_heading("-----------Step 2-1. Optimise parameters-----------");
    QaMeasures scratch;
    RigParameters lens_models;
    std::vector<CalibrationSet> unused;
    // Rejection is off here, and the optimised sets go unused because Step 3 estimates the board
    // poses again from the detections with the new lens models.
    if (!optimise(scratch, lens_models, unused, starting_models, lens_sets, lens_parameters(K), constraints, false,
                  verbose))
        return kFailed;

    print_heading("-----------Step 3. Estimate and then refine camera pose-----------");
    RigParameters placed;
    if (const int result = place_cameras(sets, detections, lens_models, verbose, placed))
        return result;
    if (verbose)
        print_models(placed);
    std::vector<int> group_counts;
    // The poses are estimated afresh against the placed models, so they are in camera 0's frame,
    // unlike the per-camera poses of Step 2.
    std::vector<CalibrationSet> joint_sets = combination_sets(sets, detections, placed, verbose, group_counts);
    scratch = QaMeasures();
    RigParameters rig_models;
    std::vector<CalibrationSet> rig_sets;
    // rig_sets receives the optimiser's output sets, and Step 4 continues from these instead of
    // joint_sets.
    if (!optimise(scratch, rig_models, rig_sets, placed, joint_sets, placement_parameters(K), constraints, true,
                  verbose))
        return kFailed;
    if (verbose)
        print_models(rig_models);

    print_heading("-----------Step 4. Full re-optimisation-----------");
    // Step 4 works on a copy, so qa keeps the caller's values if the step fails. The measures of
    // the earlier optimisations went to scratch and are not passed on.
    QaMeasures result = qa;
    RigParameters final_models;
    std::vector<CalibrationSet> final_sets;
    if (!optimise(result, final_models, final_sets, rig_models, rig_sets, full_parameters(K), constraints, true,
                  verbose))
        return kFailed;
    if (verbose)
        print_models(final_models);
    // optimise tests only the number of models, so a NaN or infinite parameter is caught here,
    // before images, models and measures are handed out.
    if (!models_finite(final_models)) {
        std::cout << "The calibrated camera models are not finite" << std::endl;
        return kFailed;
    }
    write_reprojection_images(final_models, final_sets, sets, full_parameters(K), kPoseParameters, base_directory,
                              group_counts);
    models_out = final_models;
    for (const CalibrationSetConfig &config : sets)
        result.set_cameras.push_back(signed_indices(config.camera_indices));
    // The sizes are printed before the regrouping, which is given group_counts to bring the
    // measures from camera combinations back to sets.
    print_group_sizes(result);
    regroup_qa_per_set(result, group_counts);
    qa = std::move(result);
    std::cout << std::endl << "-----------Model calibration finished!-----------" << std::endl;
    return 0;
}

} // namespace panocalib
