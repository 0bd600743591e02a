#pragma once

// Images of a model calibration's reprojection errors: every detected chessboard corner of
// every accepted view marked on the first frame of its camera by an 11 x 11 square whose colour
// tells the size of the error, one image per camera of each set configuration.

#include "model/calibration_set.h"
#include "model/camera_parameters.h"
#include "pipelines/set_configs.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace panocalib {

// The marker colour (blue, green, red) of an error of e pixels: blue below 0.5, green below 1,
// yellow below 2, orange below 4, red beyond and for a value that is not a number. false for
// e = 0, which gets no marker.
bool reprojection_marker_colour(double e, cv::Vec3b &colour);

// Draws the errors of the optimised sets (group_counts[k] consecutive sets per configuration k;
// the walk ends at a count of 0) on the first frame of each camera and writes
// "<folder>ReprojErrImage_<set name>_vid_<camera index>.jpg". seed_parameters must match
// camera_to_opt in length and pose_to_opt hold at most 6 entries; otherwise an ERROR line is
// printed and nothing written. A camera whose first frame cannot be read gets a line and no image.
void write_reprojection_images(const RigParameters &seed_parameters, const std::vector<CalibrationSet> &sets,
                               const std::vector<CalibrationSetConfig> &configs,
                               const std::vector<std::vector<parameter_name>> &camera_to_opt,
                               const std::vector<pose_param_name> &pose_to_opt, const std::string &folder,
                               const std::vector<int> &group_counts);

// The same, with the image of camera index k read from "<folder>camera<k>.jpg".
void write_set_reprojection_images(const RigParameters &seed_parameters, const std::vector<CalibrationSet> &sets,
                                   const std::vector<CalibrationSetConfig> &configs,
                                   const std::vector<std::vector<parameter_name>> &camera_to_opt,
                                   const std::vector<pose_param_name> &pose_to_opt, const std::string &folder,
                                   const std::vector<int> &group_counts);

// Fills the square of half side 5 about the corner (truncated to whole pixels), clipped to the
// image.
void draw_corner_marker(cv::Mat &image, double x, double y, const cv::Vec3b &colour);

} // namespace panocalib
