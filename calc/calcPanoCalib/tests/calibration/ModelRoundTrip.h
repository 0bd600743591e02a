#pragma once

// Calibration job folders rendered from a rig of known cameras, and how far a calibration file
// written for them lies from the truth.

#include "model/camera_parameters.h"

#include <Eigen/Core>

#include <rigrender/JobFolder.h>
#include <rigrender/Rig.h>

#include <string>
#include <vector>

namespace panotest {

// A job folder of 9 x 6 boards of 25 mm: frames_per_camera single-camera frames per camera and
// frames_per_pair frames per camera pair, from 1.2 board widths out to where a square spans 14 px,
// rendered with light supersampling.
rigrender::JobResult render_job_folder(const rigrender::Rig &rig, const std::string &folder, int frames_per_camera,
                                       int frames_per_pair);

// The rig with like lenses alike, as the calibration's constraints model them: each fisheye takes
// the principal point offset of the first fisheye, each rectilinear camera that of the first
// rectilinear one, and no radial distortion (rho_0, which only scales the focal length, and rho_1,
// rho_2, which the calibration holds near zero).
rigrender::Rig with_like_lenses_matched(const rigrender::Rig &rig);

// The rig's true camera models.
panocalib::RigParameters true_models(const rigrender::Rig &rig);

// Calibrated models against the rendered cameras, each rig in its own frame (the rotation that carries camera
// 0's calibrated viewing rays onto its true ones joins the two): per camera from the second, the
// angle between the rotations that carry its rays and camera 0's (degrees), and how far its
// centre relative to camera 0's lies from the truth (mm); per camera the relative deviation of
// |H| and of |V|. The rays are those of the image points where each camera saw boards (seen).
struct RigDeviation {
    std::vector<double> rotation_deg;
    std::vector<double> centre_mm;
    std::vector<double> h_scale;
    std::vector<double> v_scale;
};
RigDeviation rig_deviation(const panocalib::RigParameters &calibrated, const rigrender::Rig &rig,
                           const std::vector<Eigen::MatrixXd> &seen);

// Per camera the true image points of every board corner it saw in the job's frames (N x 2).
std::vector<Eigen::MatrixXd> seen_corners(const rigrender::JobResult &job, std::size_t camera_count);

// Removes the set lines of the job file whose set names hold one of the given texts.
void remove_job_sets(const std::string &job_file, const std::vector<std::string> &set_names);

} // namespace panotest
