#pragma once

// The model calibration of a multi-camera rig: starting lens models from the cameras' fields of
// view, the soft constraints that tie the cameras' lenses together, the calibration steps, and
// the calibration file of the result.

#include "interface/calibration_records.h"
#include "interface/camera_info.h"
#include "model/camera_parameters.h"
#include "model/constraints.h"

#include <string>
#include <vector>

namespace panocalib {

// The starting model of a camera: the image centre on the axis -z (A = O = (0, 0, -1)), the
// focal factor from the field of view (1 / tan(hfov / 2) for a lens of type 0, 1 / (2 sin(hfov /
// 4)) for a fisheye), L = 1 for type 0 and -0.5 for a fisheye. false for another lens type.
bool starting_model(const CameraInfo &camera, CameraParameters &model);

// The constraints of a rig: per camera the optical axis near the pointing axis and the radial
// terms near zero; within the fisheyes and within the other lenses, every camera's linearity,
// radial terms, image centre and scales tied to the group's first camera.
std::vector<Constraint> rig_constraints(const std::vector<CameraInfo> &cameras);

// Calibrates the rig from the job's sets and writes the calibration file to output_path.
// 0; 7 for a lens type outside 0..2; the steps' result; 4 when the file cannot be written.
int model_calibration(const std::string &output_path, const std::string &base_directory,
                      const std::vector<CameraInfo> &cameras, const std::vector<CalibrationSetFiles> &sets,
                      QaMeasures &qa, bool verbose);

// The whole job at config_path as the exported entry point runs it: the job read (image files,
// debug frames saved), 2 to 8 cameras required (6), sets whose first camera has no frames
// dropped, the calibration, and on success the QA reports after the output file name. qa
// receives the measures. The result is the exported code.
int model_calibration_job(const char *config_path, QaMeasures &qa);

} // namespace panocalib
