#pragma once

// The records the calibration entry points hand to the pipelines and back: the frame files
// of a calibration set and the QA measures of the two calibrations.

#include "interface/camera_info.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace panocalib {

// Owner of the texts that the frame records point to: appending never moves the texts already
// stored, so the pointers stay valid as long as the pool.
using StringPool = std::deque<std::string>;

// The frames of one camera in one calibration set.
struct CameraFrameList {
    std::int32_t id = 0;                // camera number, counted from 1
    std::vector<const char *> files;    // frame paths, owned by a StringPool
    std::int32_t file_type = 0;         // image format 0..8 (read_image_colour)
};

// One calibration set: its name (labels output files) and the frames of its cameras.
struct CalibrationSetFiles {
    const char *set_name = nullptr;     // owned by a StringPool
    std::vector<CameraFrameList> cameras;
    std::int32_t board_shape[2] = {-1, -1}; // inner chessboard corners across, down
    float board_scale = -1.0f;          // millimetres per chessboard square
    bool save_frames = false;
};

// QA measures of a model calibration, created zero and empty by the caller. The optimiser
// fills the totals and the per-set lists; the QA report writer the ratio fields.
struct QaMeasures {
    std::int32_t accepted_boards = 0;
    double max_reprojection_error = 0.0;
    double mean_reprojection_error = 0.0;
    std::int32_t matched_points = 0;
    double min_board_distance = 0.0;
    double max_board_distance = 0.0;
    double total_dist_ratio = 0.0;
    double min_dist_ratio = 0.0;
    double mean_dist_ratio = 0.0;
    double total_accept_ratio = 0.0;
    double min_accept_ratio = 0.0;
    double mean_accept_ratio = 0.0;
    std::int32_t min_dist_ratio_set = 0;
    std::int32_t min_accept_ratio_set = 0;
    // One entry per calibration set, in set order.
    std::vector<std::int32_t> set_accepted_boards;
    std::vector<std::int32_t> set_matched_points;
    std::vector<double> set_max_error;
    std::vector<double> set_mean_error;
    std::vector<double> set_min_distance;
    std::vector<double> set_max_distance;
    std::vector<std::vector<double>> set_board_distances; // per pose, millimetres
    std::vector<std::vector<bool>> set_board_accepted;    // per pose: none of its corners rejected
    std::vector<std::vector<std::int64_t>> set_cameras;   // one camera for a single, two for a pair
};

// QA measures of a production calibration, created zero and empty by the caller.
struct ProdQaMeasures {
    double minimum_point_radius = 0.0; // millimetres
    double maximum_point_radius = 0.0;
    double maximum_reproj_err = 0.0;   // pixels
    double average_reproj_err = 0.0;
    std::int32_t matched_point_count = 0;
    double average_feature_delta = 0.0;
    double maximum_feature_delta = 0.0;
    // Per camera pair.
    std::vector<std::int32_t> pair_matched_point_count;
    std::vector<double> pair_minimum_point_radius;
    std::vector<double> pair_maximum_point_radius;
    std::vector<double> pair_maximum_reproj_err;
    std::vector<double> pair_average_reproj_err;
    // Per camera.
    std::vector<double> camera_average_feature_delta;
    std::vector<double> camera_maximum_feature_delta;
};

} // namespace panocalib
