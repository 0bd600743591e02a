// The pattern check gives OpenCV's answer on photographs with and without boards, masked, at
// half size, noisy and degenerate, for boards of several corner counts, whichever threshold level
// it tries first; the binary check gives the answer of the one OpenCV's fast check makes, and the
// searches made with both give the fast-checked search's answer.

#include "board_pattern_check.h"
#include "board_search.h"
#include "image_buffer_pool.h"

#include "RigViews.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace camgeomtest;

namespace {

struct Probe {
    std::string name;
    cv::Mat grey;
};

cv::Mat GreyAsRead(const cv::Mat &photo)
{
    std::vector<uchar> bytes;
    EXPECT_TRUE(cv::imencode(".jpg", photo, bytes));
    return cv::imdecode(bytes, cv::IMREAD_GRAYSCALE);
}

cv::Mat Half(const cv::Mat &grey)
{
    cv::Mat half;
    cv::resize(grey, half, cv::Size(grey.cols / 2, grey.rows / 2), 0, 0, cv::INTER_AREA);
    return half;
}

/* The photograph with the board's corners painted white, as the search masks a found board. */
cv::Mat Masked(const cv::Mat &grey, const std::vector<cv::Point2d> &corners)
{
    std::vector<cv::Point> points, hull;
    for (const cv::Point2d &c : corners)
        points.emplace_back(cvRound(c.x), cvRound(c.y));
    cv::convexHull(points, hull);
    cv::Mat masked = grey.clone();
    cv::fillConvexPoly(masked, hull, cv::Scalar(255));
    return masked;
}

std::vector<Probe> Probes()
{
    std::vector<Probe> probes;
    KnownCamera camera;
    camera.k1 = -0.2;
    const BoardViews views(camera);
    const KnownCamera &c = views.Camera();
    const std::vector<rigrender::Chessboard> boards = {
        views.BoardAt(c.Cx(), c.Cy(), 0.5, 10, 30, 0),      views.BoardAt(c.Cx() * 0.5, c.Cy(), 0.25, 35, 80, 20),
        views.BoardAt(c.Cx() * 1.4, c.Cy() * 1.3, 0.12, 0, 0, 45), views.BoardAt(c.Cx(), c.Cy() * 0.6, 0.06, 20, 0, 5)};
    for (size_t k = 0; k < boards.size(); ++k) {
        const cv::Mat grey = GreyAsRead(views.Render({boards[k]}, 40 + k));
        const std::string name = "board " + std::to_string(k);
        probes.push_back({name, grey});
        probes.push_back({name + " at half size", Half(grey)});
        probes.push_back({name + " at a quarter", Half(Half(grey))});
        probes.push_back({name + " masked", Masked(grey, views.Corners(boards[k]))});
        probes.push_back({name + " masked at half size", Half(Masked(grey, views.Corners(boards[k])))});
        cv::Mat noise(grey.size(), CV_8UC1), noisy;
        cv::randn(noise, 0, 40);
        cv::add(grey, noise, noisy);
        probes.push_back({name + " noisy", noisy});
    }
    const cv::Mat two = GreyAsRead(views.Render({boards[0], boards[2]}, 9));
    probes.push_back({"two boards, the first masked", Masked(two, views.Corners(boards[0]))});
    cv::Mat uniform(540, 960, CV_8UC1);
    cv::randu(uniform, 0, 256);
    probes.push_back({"pixel noise", uniform});
    probes.push_back({"blank", cv::Mat(540, 960, CV_8UC1, cv::Scalar(128))});
    probes.push_back({"one pixel", cv::Mat(1, 1, CV_8UC1, cv::Scalar(0))});
    probes.push_back({"a column", cv::Mat(300, 1, CV_8UC1, cv::Scalar(200))});
    return probes;
}

/* A 640 x 480 scene of rectangles of random greys, sometimes under a ramp, with a 9 x 6 board of
 * squares of 14-35 pixels seen at a slant, of black and white levels often too close for the
 * pattern check, blurred and noisy: the histogram's peaks fall in every arrangement its
 * binarisation tells apart. */
cv::Mat LowContrastScene(cv::RNG &rng)
{
    const int width = 640, height = 480;
    cv::Mat scene(height, width, CV_8UC1, cv::Scalar(rng.uniform(0, 256)));
    for (int r = rng.uniform(0, 6); r > 0; --r) {
        const cv::Rect box(rng.uniform(0, width), rng.uniform(0, height), rng.uniform(20, width), rng.uniform(20, height));
        cv::rectangle(scene, box, cv::Scalar(rng.uniform(0, 256)), cv::FILLED);
    }
    if (rng.uniform(0, 3) == 0) {
        cv::Mat ramp(height, width, CV_8UC1);
        for (int x = 0; x < width; ++x)
            ramp.col(x).setTo(cv::Scalar(x * 255 / width));
        cv::addWeighted(scene, 0.5, ramp, 0.5, 0, scene);
    }
    const int side = rng.uniform(14, 36), black = rng.uniform(0, 200);
    const int white = std::min(255, black + rng.uniform(25, 120));
    cv::Mat board(9 * side, 12 * side, CV_8UC1, cv::Scalar(white));
    for (int row = 0; row < 7; ++row)
        for (int column = (row % 2); column < 10; column += 2)
            cv::rectangle(board, cv::Rect((column + 1) * side, (row + 1) * side, side, side), cv::Scalar(black),
                          cv::FILLED);
    const float x0 = rng.uniform(0.0f, float(std::max(1, width - board.cols)));
    const float y0 = rng.uniform(0.0f, float(std::max(1, height - board.rows)));
    const std::vector<cv::Point2f> from = {
        {0, 0}, {float(board.cols), 0}, {float(board.cols), float(board.rows)}, {0, float(board.rows)}};
    std::vector<cv::Point2f> to;
    for (const cv::Point2f &p : from)
        to.emplace_back(p.x + x0 + rng.uniform(-0.12f, 0.12f) * board.cols,
                        p.y + y0 + rng.uniform(-0.12f, 0.12f) * board.rows);
    const cv::Mat homography = cv::getPerspectiveTransform(from, to);
    cv::Mat seen, mask;
    cv::warpPerspective(board, seen, homography, scene.size(), cv::INTER_LINEAR);
    cv::warpPerspective(cv::Mat(board.size(), CV_8UC1, cv::Scalar(255)), mask, homography, scene.size(),
                        cv::INTER_NEAREST);
    seen.copyTo(scene, mask);
    cv::GaussianBlur(scene, scene, cv::Size(3, 3), 0.8);
    cv::Mat noise(scene.size(), CV_16SC1), noisy;
    const double sigma = rng.uniform(0, 12);
    rng.fill(noise, cv::RNG::NORMAL, 0.0, sigma);
    scene.convertTo(noisy, CV_16S);
    noisy += noise;
    noisy.convertTo(scene, CV_8U);
    return scene;
}

} // namespace

TEST(BoardPatternCheck, BinaryCheckGivesTheFastChecksAnswer)
{
    // Where the pattern check fails and the search finds the board, the fast-checked search finds it
    // exactly when OpenCV's binary check passes: scenes of either answer (and a few the pattern
    // check passes), each of whose searches ends quickly.
    constexpr int kFlags = cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE;
    const cv::Size boardSize(9, 6);
    int passed = 0, failed = 0;
    for (const int seed : {3, 15, 6, 7, 13, 51, 74, 122, 189, 210, 28, 35, 50, 86, 110, 193, 230}) {
        SCOPED_TRACE(seed);
        cv::RNG rng(static_cast<uint64>(seed));
        const cv::Mat scene = LowContrastScene(rng);
        std::vector<cv::Point2f> corners;
        const bool fastChecked = cv::findChessboardCorners(scene, boardSize, corners, kFlags | cv::CALIB_CB_FAST_CHECK);
        EXPECT_EQ(camgeom::HalfSizeShowsBoard(scene, boardSize), fastChecked);
        if (cv::checkChessboard(scene, boardSize) || !cv::findChessboardCorners(scene, boardSize, corners, kFlags))
            continue;
        EXPECT_EQ(camgeom::ChessboardBinaryCheck(scene, boardSize), fastChecked);
        ++(fastChecked ? passed : failed);
    }
    EXPECT_GE(passed, 3);
    EXPECT_GE(failed, 3);
}

TEST(BoardPatternCheck, GivesOpenCvsAnswer)
{
    int found = 0, checked = 0;
    for (const Probe &probe : Probes()) {
        for (const cv::Size boardSize : {cv::Size(9, 6), cv::Size(7, 5), cv::Size(4, 3), cv::Size(2, 2)}) {
            SCOPED_TRACE(testing::Message() << probe.name << ", board " << boardSize);
            const bool expected = cv::checkChessboard(probe.grey, boardSize);
            EXPECT_EQ(camgeom::ChessboardPatternCheck(probe.grey, boardSize), expected);
            if (boardSize == cv::Size(9, 6)) {
                // Whichever threshold level is tried first, with the images on OpenCV's allocator
                // or on a pool's; a pass leaves a level that passes.
                camgeom::ImageBufferPool pool;
                for (int first = 0; first < 6; ++first) {
                    camgeom::PatternCheckShare share;
                    share.lastPassed = first;
                    share.allocator = first % 2 == 0 ? nullptr : &pool;
                    EXPECT_EQ(camgeom::ChessboardPatternCheck(probe.grey, boardSize, &share), expected) << first;
                    if (expected) {
                        EXPECT_TRUE(camgeom::ChessboardPatternCheck(probe.grey, boardSize, &share));
                    }
                }
            }
            found += expected;
            ++checked;
        }
    }
    // Both answers are among the cases.
    EXPECT_GT(found, 0);
    EXPECT_LT(found, checked);
}

TEST(BoardPatternCheck, RefusesWhatOpenCvRefuses)
{
    const cv::Mat colour(64, 64, CV_8UC3, cv::Scalar::all(100));
    const cv::Mat deep(64, 64, CV_16UC1, cv::Scalar(100));
    for (const cv::Mat &image : {colour, deep}) {
        EXPECT_THROW(cv::checkChessboard(image, cv::Size(9, 6)), cv::Exception);
        EXPECT_THROW(camgeom::ChessboardPatternCheck(image, cv::Size(9, 6)), cv::Exception);
        EXPECT_THROW(camgeom::ChessboardBinaryCheck(image, cv::Size(9, 6)), cv::Exception);
    }
    // An image of more pixels than an int counts (a header over a few bytes: it is refused before
    // any is read).
    uchar pixel = 0;
    const cv::Mat huge(65536, 65536, CV_8UC1, &pixel, 0);
    EXPECT_THROW(camgeom::ChessboardBinaryCheck(huge, cv::Size(9, 6)), cv::Exception);
}
