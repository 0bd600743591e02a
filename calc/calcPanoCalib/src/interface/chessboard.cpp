/*
 * Builds a chessboard's flat model grid and searches images for its corners; both public searches
 * run through find_corners and differ only in the flag they add.
 */
#include "interface/chessboard.h"

#include <opencv2/calib3d.hpp>

namespace panocalib {

Eigen::MatrixXd make_board_points(BoardShape shape)
{
    if (shape.across < 1 || shape.down < 1)
        return Eigen::MatrixXd(0, 3);
    // Widened before the multiplication, so the product is not formed in 32 bits.
    const Eigen::Index count = Eigen::Index(shape.across) * shape.down;
    Eigen::MatrixXd points(count, 3);
    // With across = 4, k = 6 gives (2, 1, 0).
    for (Eigen::Index k = 0; k < count; ++k)
        points.row(k) << double(k % shape.across), double(k / shape.across), 0.0;
    return points;
}

namespace {

bool find_corners(const cv::Mat &image, BoardShape shape, std::vector<cv::Point2f> &corners, int flags)
{
    // Cleared ahead of the early return, so corners from a previous image never survive a refused
    // call.
    corners.clear();
    if (image.empty() || shape.across < 1 || shape.down < 1)
        return false;
    try {
        return cv::findChessboardCorners(image, cv::Size(shape.across, shape.down), corners,
                                         cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE | flags);
    } catch (const cv::Exception &) {
        return false;
    }
}

} // namespace

bool find_chessboard(const cv::Mat &image, BoardShape shape, std::vector<cv::Point2f> &corners)
{
    return find_corners(image, shape, corners, 0);
}

bool find_chessboard_checked(const cv::Mat &image, BoardShape shape, std::vector<cv::Point2f> &corners)
{
    return find_corners(image, shape, corners, cv::CALIB_CB_FAST_CHECK);
}

} // namespace panocalib
