// The quick look before the chessboard search: frames of pixel noise are turned away, every
// rendered photograph of a board is searched.

#include "board_quick_check.h"

#include "RigViews.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

using namespace camgeomtest;

namespace {

/* A grey image as the search reads it from a JPEG file. */
cv::Mat AsRead(const cv::Mat &image)
{
    std::vector<uchar> bytes;
    EXPECT_TRUE(cv::imencode(".jpg", image, bytes, {cv::IMWRITE_JPEG_QUALITY, 95}));
    return cv::imdecode(bytes, cv::IMREAD_GRAYSCALE);
}

cv::Mat Noise(int width, int height, int distribution, uint64_t seed)
{
    cv::Mat values(height, width, CV_32F), image;
    cv::RNG rng(seed);
    if (distribution == cv::RNG::UNIFORM)
        rng.fill(values, cv::RNG::UNIFORM, 0.0, 256.0);
    else
        rng.fill(values, cv::RNG::NORMAL, 128.0, 30.0);
    values.convertTo(image, CV_8U);
    return AsRead(image);
}

} // namespace

TEST(BoardQuickCheck, PixelNoiseIsTurnedAway)
{
    struct Case {
        int width, height, distribution;
    };
    for (const Case &c : {Case{1920, 1080, cv::RNG::UNIFORM}, Case{1280, 720, cv::RNG::UNIFORM},
                          Case{960, 540, cv::RNG::NORMAL}, Case{640, 480, cv::RNG::NORMAL}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " distribution " << c.distribution);
        EXPECT_FALSE(camgeom::MayHoldBoard(Noise(c.width, c.height, c.distribution, 3), cv::Size(9, 6)));
    }
}

TEST(BoardQuickCheck, PhotographsOfBoardsAreSearched)
{
    KnownCamera small;
    small.width = 1280;
    small.height = 720;
    small.focal = 900.0;
    small.k1 = -0.1;
    KnownCamera wide;
    wide.k1 = -0.28;
    wide.k2 = 0.07;
    for (const KnownCamera &camera : {small, wide}) {
        const BoardViews views(camera);
        int index = 0;
        for (const rigrender::Chessboard &board : views.Covering(camera.width > 1280 ? 6 : 12)) {
            SCOPED_TRACE(testing::Message() << camera.width << " view " << index);
            const cv::Mat photo = AsRead(views.Render({board}, 100 + index++));
            EXPECT_TRUE(camgeom::MayHoldBoard(photo, cv::Size(9, 6)));
        }
    }

    // A small board in front of a surface of pixel noise: the pattern check finds its quads, and
    // the search its corners.
    const BoardViews views(small);
    const KnownCamera &c = views.Camera();
    cv::Mat photo = views.Render({views.BoardAt(c.Cx(), c.Cy(), 0.2, 10, 30, 0)}, 7);
    cv::Mat noise(photo.size(), CV_8UC3);
    cv::RNG(5).fill(noise, cv::RNG::UNIFORM, 0, 256);
    cv::Mat grey, surround;
    cv::cvtColor(photo, grey, cv::COLOR_BGR2GRAY);
    cv::absdiff(grey, cv::Scalar(grey.at<uchar>(0, 0)), surround); // the empty scene around the board
    noise.copyTo(photo, surround < 8);
    const cv::Mat read = AsRead(photo);
    EXPECT_TRUE(camgeom::MayHoldBoard(read, cv::Size(9, 6)));
    std::vector<cv::Point2f> corners;
    EXPECT_TRUE(cv::findChessboardCorners(read, cv::Size(9, 6), corners,
                                          cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE
                                              | cv::CALIB_CB_FAST_CHECK));

    // Images too small or of another kind are left to the search.
    EXPECT_TRUE(camgeom::MayHoldBoard(cv::Mat(1, 1, CV_8UC1, cv::Scalar(0)), cv::Size(9, 6)));
    EXPECT_TRUE(camgeom::MayHoldBoard(cv::Mat(), cv::Size(9, 6)));
    EXPECT_TRUE(camgeom::MayHoldBoard(cv::Mat(480, 640, CV_8UC1, cv::Scalar(90)), cv::Size(9, 6)));
}
