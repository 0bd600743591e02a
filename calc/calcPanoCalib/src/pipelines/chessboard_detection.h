#pragma once

// The chessboard corners of every frame of every calibration set: each set's frame lists are
// walked frame by frame (one image per camera of the set) until its shortest list runs out.

#include "pipelines/set_configs.h"

#include <Eigen/Core>

#include <vector>

namespace panocalib {

// One camera image of a frame: the refined corners (N x 2, column then row) when the whole board
// was found, else a 0 x 2 matrix.
struct BoardDetection {
    bool found = false;
    Eigen::MatrixXd corners = Eigen::MatrixXd(0, 2);
};

// Per frame, one detection per camera of the set, in frame-list order.
using SetDetections = std::vector<std::vector<BoardDetection>>;

// The name of the debug image of camera position p in frame f of a set, below "./tmp/"; failed
// boards add "_failed".
std::string detection_image_name(const std::string &set_name, std::size_t position, std::size_t frame,
                                 bool failed);

// Detects the boards of one set, advancing its cursors and finished flag. Found boards are
// refined to sub-pixel corners (and drawn into the debug image when the set saves frames); a
// board not found is always drawn into the "_failed" image. 0; 5 after "No files in set" for a
// camera without frames; the image reader's result (3, 5 or 7) at once.
//
// Images are read one after the other in frame order and searched on OpenCV's thread pool as
// soon as they are read, by one worker for each few megapixels of the walk (a small walk on the
// calling thread alone, a large one on every thread of the pool); the detections and the console lines land in frame order after the walk
// (following any message of the image reader), whatever the thread count. An image without a
// board is turned away by the quick check of find_chessboard_checked.
int detect_set_chessboards(CalibrationSetConfig &config, SetDetections &detections);

// Every set in order, one detection list per set; the first failure ends the walk.
int detect_chessboards(std::vector<CalibrationSetConfig> &configs, std::vector<SetDetections> &detections);

// A camera number outside 1..the number of cameras in a frame list, which would end every frame
// before its cursor moves: false after "Camera number out of range in set <name>".
bool set_camera_numbers_valid(const CalibrationSetConfig &config);

} // namespace panocalib
