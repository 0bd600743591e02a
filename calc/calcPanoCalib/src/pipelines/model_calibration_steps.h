#pragma once

// The body of a model calibration: chessboards in every frame, each camera's lens from its own
// boards, the cameras' placement from the boards they saw together, and the full refinement of
// every lens and placement with the QA measures of the result.

#include "interface/calibration_records.h"
#include "model/calibration_set.h"
#include "model/camera_parameters.h"
#include "model/constraints.h"
#include "pipelines/chessboard_detection.h"
#include "pipelines/set_configs.h"

#include <string>
#include <vector>

namespace panocalib {

// Runs the four steps on the set descriptions (their detection cursors advance) from one
// starting model per camera, and on success replaces models_out by the calibrated models (in
// camera 0's frame) and fills qa. 0; 5 for a camera without frames, a camera number outside the
// rig or a board scale that is not a positive finite number; the image reader's 3, 5 or 7; -1
// after "Camera <k> shares no chessboard with the other cameras" when camera k (counted from 1)
// is not linked to camera 1 by boards seen together, when an optimisation refuses its input, or
// when the placement or the calibrated models are not finite. On failure neither output is
// touched.
int model_calibration_steps(QaMeasures &qa, RigParameters &models_out, std::vector<CalibrationSetConfig> &sets,
                            const RigParameters &starting_models, const std::vector<Constraint> &constraints,
                            bool verbose, const std::string &base_directory);

// The board points of a set: the corner grid of its shape times its board scale.
Eigen::MatrixXd scaled_board_points(const CalibrationSetConfig &config);

// Step 2: one single-camera set per camera that found boards in a configuration, in increasing
// camera order, each board posed from that camera's model.
std::vector<CalibrationSet> single_camera_sets(const std::vector<CalibrationSetConfig> &configs,
                                               const std::vector<SetDetections> &detections,
                                               const RigParameters &models, bool verbose);

// Step 3's joint sets: per configuration one set per combination of cameras that found its board
// in a frame (lexicographic order of the combinations), each board posed from all its cameras'
// models; group_counts receives the number of combinations of each configuration.
std::vector<CalibrationSet> combination_sets(const std::vector<CalibrationSetConfig> &configs,
                                             const std::vector<SetDetections> &detections,
                                             const RigParameters &models, bool verbose,
                                             std::vector<int> &group_counts);

// The free camera parameters of the three optimisations (2-1, 3 and 4).
std::vector<std::vector<parameter_name>> lens_parameters(std::size_t camera_count);
std::vector<std::vector<parameter_name>> placement_parameters(std::size_t camera_count);
std::vector<std::vector<parameter_name>> full_parameters(std::size_t camera_count);

} // namespace panocalib
