#pragma once

// Bundle problems with known truth: chessboard poses in front of the cameras of a rendered rig
// preset and between neighbouring cameras, observed through the renderer's own projection with
// Gaussian noise, and seeds perturbed from the truth.

#include "model/calibration_set.h"
#include "model/camera_parameters.h"

#include <cstdint>
#include <string>
#include <vector>

namespace panotest {

struct BundleOptions {
    std::string preset = "fisheye4";
    int poses_per_camera = 3; // sets of one camera
    int poses_per_pair = 4;   // sets of two neighbouring cameras
    double noise_px = 0.2;
    double outlier_share = 0.0; // points moved by 8 to 20 px, drawn apart from the noise: the
                                // same seed without outliers gives the same clean points
    std::uint32_t seed = 1;
};

// Per set, per pose, per camera position, per point: whether the observation was moved.
using OutlierFlags = std::vector<std::vector<std::vector<std::vector<bool>>>>;

struct RigBundle {
    panocalib::RigParameters truth;
    std::vector<panocalib::CalibrationSet> sets; // observations with the true poses
    OutlierFlags outliers;
    int observation_count = 0;                   // points times observing cameras
};

RigBundle make_rig_bundle(const BundleOptions &options);

// The camera parameters free in the joint rig fit: camera 0 without its axes, centre and H_1.
std::vector<std::vector<panocalib::parameter_name>> rig_parameters_to_fit(std::size_t camera_count);
std::vector<panocalib::pose_param_name> all_pose_parameters();

// Seeds: cameras after the first turned by 1 degree and moved by 5 mm; focal lengths 2 % longer;
// L replaced where linearity_seeds gives a value per camera.
panocalib::RigParameters perturbed_models(const panocalib::RigParameters &truth, std::uint32_t seed,
                                          const std::vector<double> &linearity_seeds = {});
// Poses turned by 2 degrees and moved by 20 mm.
std::vector<panocalib::CalibrationSet> perturbed_poses(const std::vector<panocalib::CalibrationSet> &sets,
                                                       std::uint32_t seed);

} // namespace panotest
