#pragma once

// The QA measures of the two calibrations: filled by the optimiser and the pipelines, written
// by the QA reports.

#include <cstdint>
#include <vector>

namespace panocalib {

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
