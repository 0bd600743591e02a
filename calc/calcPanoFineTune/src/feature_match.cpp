/*
 * Turns two overlapping images into a yaw and pitch correction. Keypoints and descriptors are
 * collected per image, paired by descriptor distance, filtered by ratio and by distance from an
 * expected displacement, and averaged; the mean is then converted from canvas pixels to angles.
 * The functions share no state, so the caller carries the displacement from one step to the next.
 * Row i of the descriptors has to belong to keypoint i throughout, as the match indices address
 * both.
 */
#include "feature_match.h"

#include <iostream>

namespace panofinetune {

namespace {

constexpr int kCellColumns = 2;
constexpr int kCellRows = 3;
constexpr double kRatio = 0.6;
constexpr std::size_t kFewestKeypoints = 4;
constexpr std::size_t kFewestMatches = 3;

} // namespace

bool detect_features(const cv::Mat &image, feature_set &features)
{
    features = feature_set();
    // Integer division leaves a remainder at the right and bottom edges unsearched: 1001 x 500
    // gives cells of 500 x 166, without the last column and the last two rows. Fewer than 2
    // columns or 3 rows give an empty cell and are refused.
    const int cell_w = image.cols / kCellColumns, cell_h = image.rows / kCellRows;
    if (image.empty() || cell_w <= 0 || cell_h <= 0)
        return false;
    try {
        const cv::Ptr<cv::KAZE> kaze = cv::KAZE::create(false, false, 0.001f, 4, 4, cv::KAZE::DIFF_PM_G2);
        std::vector<cv::Mat> descriptors;
        for (int cx = 0; cx < kCellColumns; ++cx)
            for (int cy = 0; cy < kCellRows; ++cy) {
                const cv::Rect cell(cx * cell_w, cy * cell_h, cell_w, cell_h);
                std::vector<cv::KeyPoint> keypoints;
                cv::Mat cell_descriptors;
                kaze->detectAndCompute(image(cell), cv::noArray(), keypoints, cell_descriptors);
                for (cv::KeyPoint &keypoint : keypoints) {
                    // The detector saw only the cell, so its positions start at the cell's corner.
                    // In a 1000 x 600 image the last cell adds (500, 400).
                    keypoint.pt.x += float(cell.x);
                    keypoint.pt.y += float(cell.y);
                    features.keypoints.push_back(keypoint);
                }
                // A cell without keypoints adds no rows; leaving it out keeps the matrices alike
                // in width and type, which vconcat requires.
                if (!cell_descriptors.empty())
                    descriptors.push_back(cell_descriptors);
            }
        if (!descriptors.empty())
            cv::vconcat(descriptors, features.descriptors);
    } catch (const cv::Exception &) {
        // Drops what earlier cells had already added, so a failure leaves no keypoints without
        // descriptors.
        features = feature_set();
        return false;
    }
    return true;
}

match_result select_matches(const std::vector<std::vector<cv::DMatch>> &nearest, const feature_set &reference,
                            const feature_set &corrected, const match_frame &frame)
{
    match_result result;
    double sum_x = 0.0, sum_y = 0.0;
    for (const std::vector<cv::DMatch> &pair : nearest) {
        if (pair.size() < 2)
            continue;
        const cv::DMatch &best = pair[0];
        // The negated comparison also drops NaN distances and two equal zeros. A best of 0.50
        // passes against a second of 0.90 (limit 0.54) but not against 0.80 (limit 0.48).
        if (!(double(best.distance) < kRatio * double(pair[1].distance)))
            continue;
        if (best.queryIdx < 0 || std::size_t(best.queryIdx) >= reference.keypoints.size() || best.trainIdx < 0 ||
            std::size_t(best.trainIdx) >= corrected.keypoints.size())
            continue;
        const cv::Point2f r = reference.keypoints[std::size_t(best.queryIdx)].pt;
        const cv::Point2f m = corrected.keypoints[std::size_t(best.trainIdx)].pt;
        // Keypoints count from their own crop, so the crop origins are added before subtracting. A
        // reference point at 10 in a crop starting at 400 and its partner at 5 in a crop starting
        // at 398 give dX = 410 - 403 = 7.
        const float rx = r.x + frame.reference_origin.x, ry = r.y + frame.reference_origin.y;
        const float mx = m.x + frame.corrected_origin.x, my = m.y + frame.corrected_origin.y;
        const double dX = double(rx) - double(mx), dY = double(ry) - double(my);
        // Each axis is tested on its own, so the window is a square, its border included.
        if (std::fabs(dX - frame.expected_dx) > frame.window || std::fabs(dY - frame.expected_dy) > frame.window)
            continue;
        result.accepted.push_back(best);
        sum_x += dX;
        sum_y += dY;
    }
    // With nothing accepted the mean stays at 0 instead of dividing by zero.
    if (!result.accepted.empty()) {
        result.dx = sum_x / double(result.accepted.size());
        result.dy = sum_y / double(result.accepted.size());
    }
    return result;
}

match_outcome match_features(const feature_set &reference, const feature_set &corrected, const match_frame &frame,
                             match_result &result, double &dx, double &dy)
{
    result = match_result();
    // The width test comes before the matcher, which throws on descriptors of different lengths.
    if (reference.keypoints.size() < kFewestKeypoints || corrected.keypoints.size() < kFewestKeypoints ||
        reference.descriptors.cols != corrected.descriptors.cols) {
        std::cout << "feature points less than " << kFewestKeypoints << std::endl;
        return match_outcome::too_few_features;
    }
    std::vector<std::vector<cv::DMatch>> nearest;
    cv::BFMatcher(cv::NORM_L2, false).knnMatch(reference.descriptors, corrected.descriptors, nearest, 2);
    result = select_matches(nearest, reference, corrected, frame);
    if (result.accepted.size() < kFewestMatches) {
        // One or two matches are too few for a mean, so the expected displacement stands in;
        // result still holds them for the caller to draw.
        dx = frame.expected_dx;
        dy = frame.expected_dy;
        std::cout << "points matches less than " << 2 << std::endl;
        return match_outcome::too_few_matches;
    }
    dx = result.dx;
    dy = result.dy;
    return match_outcome::matched;
}

avs_rotation correction_of(double dx, double dy, std::uint32_t fov_x, std::uint32_t fov_y, std::uint32_t width,
                           std::uint32_t height, std::uint32_t rotate)
{
    // Field of view over width is the angle of one pixel. With dx = 10, fov_x = 36000 and width =
    // 1000, O is -3.6 degrees, returned as -360.
    const double O = -dx * double(fov_x) / double(width) / 100.0;
    const double L = dy * double(fov_y) / double(height) / 100.0;
    // The cast cuts toward zero, so anything below a hundredth of a degree becomes 0.
    const auto hundredths = [](double degrees) { return std::int32_t(degrees * 100.0); };
    switch (rotate) {
    // A quarter turn of the image swaps the axes: with O = -3.6 and L = 1, yaw becomes -100 and
    // pitch -360.
    case 1: return {hundredths(-L), hundredths(O), 0};
    case 2: return {hundredths(-O), hundredths(-L), 0};
    case 3: return {hundredths(L), hundredths(-O), 0};
    default: return {hundredths(O), hundredths(L), 0};
    }
}

} // namespace panofinetune
