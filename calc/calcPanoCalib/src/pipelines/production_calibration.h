#pragma once

// The production calibration of a rig: its model calibration file and one image per camera of
// the production fixture in, a refined calibration file of the same kind out.

#include "detection/camera_pair.h"
#include "interface/calibration_records.h"
#include "model/camera_parameters.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace panocalib {

// Refines the calibration at input_path on the fixture images (one set per camera, each with
// one frame list of one image; the list's camera number names the camera whose size and lens
// read the image, its file type the image format) and writes it to output_path. The fixture
// lies fixture_radius metres around the rig; the tolerances (per cent, pixels, millimetres) go
// to the solve, which fills qa. use_mixed_quads picks the detector of the fixture with colour
// patches. Returns 0; 7 for a rig_tolerance outside 0..200 % (before anything is read); -1 for
// image sets that do not fit the calibration; otherwise the failing step's result (loader,
// image reader, detector, 4 from the save).
int production_calibration(const std::string &output_path, const std::string &input_path,
                           const std::vector<CalibrationSetFiles> &image_sets, float fixture_radius,
                           float rig_tolerance, float lens_tolerance, float mount_tolerance, ProdQaMeasures &qa,
                           bool use_mixed_quads, bool verbose);

// The camera pairs a < b whose views overlap: the border of a's view crosses the star of b's
// (the rays from b's image centre to its border), on the images' sizes. circular flags the
// circular fisheyes.
CameraPairs overlapping_camera_pairs(const RigParameters &models, const std::vector<cv::Size> &image_sizes,
                                     const std::vector<bool> &circular);

} // namespace panocalib
