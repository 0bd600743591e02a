// The coverage image's PNG encoder gives the bytes cv::imencode(".png") gives, however its parts
// are spread over threads, and leaves to OpenCV (returning false, its output untouched) what it
// does not cover.

#include "png_encoder.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

/* White with chessboards drawn over it, as the coverage image is: long runs broken by lines. */
cv::Mat Boards(cv::Size size)
{
    cv::Mat image(size, CV_8UC3, cv::Scalar::all(255));
    cv::RNG random(7);
    for (int board = 0; board < 12; ++board) {
        std::vector<cv::Point2f> corners;
        const cv::Point2f origin(random.uniform(0.f, size.width * 0.6f), random.uniform(0.f, size.height * 0.6f));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 9; ++x)
                corners.emplace_back(origin.x + x * size.width / 30.f, origin.y + y * size.height / 20.f);
        cv::drawChessboardCorners(image, cv::Size(9, 6), corners, true);
        for (const cv::Point2f &p : corners)
            cv::circle(image, cv::Point(cvRound(p.x), cvRound(p.y)), 3, cv::Scalar::all(72), 1, cv::LINE_8);
    }
    return image;
}

cv::Mat Noise(cv::Size size, int levels)
{
    cv::Mat image(size, CV_8UC3);
    cv::RNG random(static_cast<uint64_t>(levels));
    random.fill(image, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(levels));
    return image;
}

/* Noise in a band across plain grey: blocks of literals (which zlib stores as they are), blocks of
 * runs and blocks of both. */
cv::Mat Banded(cv::Size size, double top = 1.0 / 3, double bottom = 0.5)
{
    cv::Mat image(size, CV_8UC3, cv::Scalar(40, 90, 200));
    cv::Mat band = image.rowRange(int(size.height * top), int(size.height * bottom));
    Noise(band.size(), 256).copyTo(band);
    return image;
}

std::vector<uchar> OpenCvPng(const cv::Mat &image)
{
    std::vector<uchar> bytes;
    EXPECT_TRUE(cv::imencode(".png", image, bytes));
    return bytes;
}

/* The stages run as the calibration runs them: each part taken in order by the next free one
 * of `threads` threads. */
bool EncodeOnThreads(const cv::Mat &image, int parts, int threads, std::vector<uchar> &bytes)
{
    camgeom::ParallelPngEncoder encoder;
    const bool started = encoder.Start(image, parts);
    std::atomic<int> next(0);
    std::atomic<int> ends(0);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (int task; (task = next.fetch_add(1)) < parts * camgeom::ParallelPngEncoder::kStages;)
                if (encoder.Run(task / parts, task % parts))
                    ++ends;
        });
    for (std::thread &thread : pool)
        thread.join();
    EXPECT_EQ(ends.load(), started ? 1 : 0);
    return encoder.Finish(bytes);
}

/* The image encoded on OpenCV's thread pool, a stage at a time; false, with `bytes` as it was, for
 * an image the encoder refuses or when zlib fails. */
bool EncodePngBgr(const cv::Mat &image, std::vector<uchar> &bytes)
{
    camgeom::ParallelPngEncoder encoder;
    const int parts = std::max(1, cv::getNumThreads() * camgeom::ParallelPngEncoder::kPartsPerThread);
    if (!encoder.Start(image, parts))
        return false;
    for (int stage = 0; stage < camgeom::ParallelPngEncoder::kStages; ++stage)
        cv::parallel_for_(cv::Range(0, parts), [&](const cv::Range &range) {
            for (int part = range.start; part < range.end; ++part)
                encoder.Run(stage, part);
        });
    return encoder.Finish(bytes);
}

} // namespace

TEST(PngEncoder, GivesTheBytesOfOpenCvsEncoder)
{
    const cv::Mat wide = Boards({3840, 2160});
    const struct {
        const char *name;
        cv::Mat image;
    } cases[] = {
        {"4K boards", wide},
        {"white", cv::Mat(1080, 1920, CV_8UC3, cv::Scalar::all(255))},
        {"noise", Noise({1920, 1080}, 256)},
        {"four levels of noise", Noise({600, 40}, 4)},
        {"noise band", Banded({1280, 720})},
        {"noise at the end", Banded({1280, 720}, 0.9, 1.0)},
        {"odd size", Banded({1001, 777})},
        {"one column", Noise({1, 30000}, 3)},
        {"one row", Boards({40000, 1})},
        {"region of a wider image", wide(cv::Rect(101, 33, 2000, 1500))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uchar> expected = OpenCvPng(c.image);
        std::vector<uchar> bytes;
        ASSERT_TRUE(EncodePngBgr(c.image, bytes));
        EXPECT_TRUE(bytes == expected) << bytes.size() << " bytes against " << expected.size();
    }
}

TEST(PngEncoder, GivesTheSameBytesInAnyNumberOfPartsOnAnyThreads)
{
    const cv::Mat image = Banded({1920, 1080});
    const std::vector<uchar> expected = OpenCvPng(image);
    for (const std::pair<int, int> &parts_threads : {std::pair<int, int>{1, 1}, {2, 1}, {7, 3}, {60, 15}, {200, 4}}) {
        SCOPED_TRACE(std::to_string(parts_threads.first) + " parts on " + std::to_string(parts_threads.second));
        std::vector<uchar> bytes;
        ASSERT_TRUE(EncodeOnThreads(image, parts_threads.first, parts_threads.second, bytes));
        EXPECT_TRUE(bytes == expected);
    }
}

TEST(PngEncoder, LeavesToOpenCvWhatItDoesNotCover)
{
    const struct {
        const char *name;
        cv::Mat image;
    } cases[] = {
        {"empty", cv::Mat()},
        {"grey", cv::Mat(1080, 1920, CV_8UC1, cv::Scalar(9))},
        {"four channels", cv::Mat(1080, 1920, CV_8UC4, cv::Scalar::all(9))},
        {"16 bits", cv::Mat(1080, 1920, CV_16UC3, cv::Scalar::all(9))},
        {"small", cv::Mat(64, 64, CV_8UC3, cv::Scalar::all(9))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uchar> bytes = {1, 2, 3};
        EXPECT_FALSE(EncodePngBgr(c.image, bytes));
        EXPECT_EQ(bytes, (std::vector<uchar>{1, 2, 3}));
        // Its parts end at once, so that no thread waits on an image that was refused.
        EXPECT_FALSE(EncodeOnThreads(c.image, 8, 3, bytes));
        EXPECT_EQ(bytes, (std::vector<uchar>{1, 2, 3}));
    }
}
