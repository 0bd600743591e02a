#pragma once

// The features two cameras share in their overlap: KAZE keypoints found cell by cell, a
// two-nearest-neighbour match with the ratio test and a window around the expected
// displacement, and the yaw and pitch correction of a measured displacement.

#include "avs_stitch.h"

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

#include <vector>

namespace panofinetune {

struct feature_set {
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors; // one row of 64 floats per keypoint
};

// KAZE (64-value descriptors, threshold 0.001, 4 octaves of 4 layers, PM_G2) in 2 columns x 3
// rows of cells of (cols / 2) x (rows / 3) pixels, keypoints moved to image positions, cell
// columns outer. False when the detector cannot run on the image.
bool detect_features(const cv::Mat &image, feature_set &features);

// Where a reference and a corrected image lie on the canvas, and what to expect of them.
struct match_frame {
    cv::Point2f reference_origin;
    cv::Point2f corrected_origin;
    double expected_dx = 0.0;
    double expected_dy = 0.0;
    double window = 0.0; // largest accepted deviation from the expected displacement
};

struct match_result {
    std::vector<cv::DMatch> accepted;
    double dx = 0.0;
    double dy = 0.0;
};

// The queries of a two-nearest match (reference keypoints as queries, corrected ones as train)
// whose best distance is below 0.6 of the second and whose displacement lies in the window,
// and the mean displacement of those accepted.
match_result select_matches(const std::vector<std::vector<cv::DMatch>> &nearest, const feature_set &reference,
                            const feature_set &corrected, const match_frame &frame);

enum class match_outcome { matched, too_few_features, too_few_matches };

// Matches the reference against the corrected features. matched: dx, dy the mean displacement
// of 3 or more accepted matches. too_few_matches: dx, dy the expected displacement
// ("points matches less than 2" printed). too_few_features (3 or fewer keypoints on a side, or
// descriptors of different widths): dx, dy untouched ("feature points less than 4" printed).
match_outcome match_features(const feature_set &reference, const feature_set &corrected, const match_frame &frame,
                             match_result &result, double &dx, double &dy);

// The yaw and pitch (hundredths of a degree) that cancel a displacement of (dx, dy) canvas
// pixels on a canvas of width x height spanning fov_x x fov_y (hundredths of a degree), for an
// image turned by rotate (0..3 quarter turns). Roll 0.
avs_rotation correction_of(double dx, double dy, std::uint32_t fov_x, std::uint32_t fov_y, std::uint32_t width,
                           std::uint32_t height, std::uint32_t rotate);

} // namespace panofinetune
