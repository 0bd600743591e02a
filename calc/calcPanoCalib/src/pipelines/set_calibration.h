#pragma once

// Refinement of an existing rig calibration with the chessboards of a job's sets: the boards are
// detected as in a model calibration, posed from the loaded camera models, and every camera model
// and board pose is optimised together in one run.

#include "interface/calibration_records.h"
#include "interface/camera_info.h"
#include "model/calibration_set.h"
#include "model/camera_parameters.h"
#include "model/constraints.h"
#include "pipelines/set_configs.h"

#include <opencv2/core/types.hpp>

#include <string>
#include <vector>

namespace panocalib {

// Loads input_filename, refines its models on the sets' chessboards and saves them with the
// job's cameras to output_filename. crop_origins (of a mask job) is not used. 0; load_cal_file's
// result (7 for a camera count outside 1..8); -1 when the job's camera count differs from the
// loaded calibration's; 5 for a set camera without frames or with a number outside the job's
// cameras; the image reader's 3, 5 or 7; the save's 4. Nothing is written on failure.
int set_calibration(const std::string &input_filename, const std::string &output_filename,
                    const std::string &base_directory, const std::vector<CameraInfo> &cameras,
                    const std::vector<CalibrationSetFiles> &sets, QaMeasures &qa,
                    const std::vector<cv::Point2f> &crop_origins);

// The detection, the one optimisation from starting_models and the QA per set; models_out gets
// the optimised models. 0 or the detection's result.
int calibrate_sets(QaMeasures &qa, RigParameters &models_out, const RigParameters &starting_models,
                   std::vector<CalibrationSetConfig> &configs, const std::string &base_directory);

// The free camera parameters: the lens and orientation of camera 0, the lens, orientation and
// position of every other camera (never L or the radial terms).
std::vector<std::vector<parameter_name>> set_camera_parameters(std::size_t camera_count);

// Per camera: its orientation kept square, its position, principal point and scales held near
// their starting values.
std::vector<Constraint> set_constraints(const RigParameters &starting_models);

// Fills set_cameras and turns the optimiser's per-group lists into per-set lists, printing the
// board count of every group.
void regroup_set_qa(QaMeasures &qa, const std::vector<int> &group_counts,
                    const std::vector<CalibrationSetConfig> &configs);

} // namespace panocalib
