#pragma once

// The production fixture detector for the fixture of black and white cells: corner features and
// quads per camera, split into white and black cells by their brightness, the features on the
// fixture sphere, cells of like colour matched between overlapping cameras, one rotation per
// camera from the rotation search, nearest-neighbour matching of the turned features and the
// production solve on the result. Debug images go to tmp/.

#include "detection/camera_pair.h"
#include "interface/calibration_records.h"
#include "model/camera_parameters.h"
#include "pipelines/production_solve.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace panocalib {

// Runs the detector on one colour image per camera. cameras are turned in place by the
// rotation search's result; qa and output_models are filled by the production solve, settings
// are handed on to it. Returns 0; -1 for a count of images other than of cameras, a pair naming
// a camera outside the rig, or when the rotation search fails; 2 when a camera has no feature
// point; 6 when the search cannot set up its workers.
int fixture_calibration_black_white_quads(ProdQaMeasures &qa, RigParameters &output_models,
                                          const std::vector<cv::Mat> &images, RigParameters &cameras,
                                          const CameraPairs &pairs, const SolveTolerances &settings, bool verbose);

// Wall-clock milliseconds of the detector's stages, for the benchmarks: the cells of every
// camera on the sphere, the cell matching and rotation search, the matching of the turned
// features and the solve.
struct FixtureStageTimes {
    double detection_ms = 0.0;
    double ransac_ms = 0.0;
    double solve_ms = 0.0;
};
int fixture_calibration_black_white_quads(ProdQaMeasures &qa, RigParameters &output_models,
                                          const std::vector<cv::Mat> &images, RigParameters &cameras,
                                          const CameraPairs &pairs, const SolveTolerances &settings, bool verbose,
                                          FixtureStageTimes &times);

// The debug image names in tmp/: "1.black_quads_<k>.jpg", "1.white_quads_<k>.jpg" and
// "<stage>.matches_cam<a><b>_<c>.jpg" (stage 2 after the matching of the turned cameras, 3
// after the solve); the found points as the mixed detector names them.
std::string black_quads_image_path(std::size_t camera);
std::string white_quads_image_path(std::size_t camera);
std::string black_white_matches_image_path(int stage, const CameraPair &pair, std::uint64_t camera);

} // namespace panocalib
