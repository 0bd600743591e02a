/*
 * Writes small images, a video and raw frames into a temporary folder, reads them back through
 * read_input_frames and compares planes or error texts. The fixture's prefix, a camera index and
 * an extension make up each path, so the writing helpers and the reader meet at the same files.
 * PNG frames read first serve as the reference for the other input types, and the raw files are
 * made from those frames too. The failure test adds or replaces files step by step, so its order
 * decides which camera fails first.
 */
#include "input_frames.h"

#include "FrameTestSupport.h"

#include "last_error.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

using namespace stitchtune;
using stitchtest::sample;

namespace {

constexpr int kWidth = 96, kHeight = 64;

// The seed shifts blue and the red wave but leaves green alone. No channel wraps at 96x64: with
// the largest seed, 99, blue peaks at 40 + 95 + 99 = 234 and green at 60 + 126 = 186.
cv::Mat test_image(int width, int height, int seed)
{
    cv::Mat image(height, width, CV_8UC3);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            image.at<cv::Vec3b>(r, c) = cv::Vec3b(std::uint8_t(40 + c + seed), std::uint8_t(60 + 2 * r),
                                                  std::uint8_t(128 + 50 * std::sin((c + r + seed) / 9.0)));
    return image;
}

class InputFrames : public ::testing::Test
{
protected:
    std::string prefix() const { return (dir.path() + "/cam").toStdString(); }
    std::string file(int camera, const char *extension) const { return prefix() + std::to_string(camera) + extension; }

    // Reads two cameras of the type into frames; the result.
    int read(int input_type, int width = kWidth, int height = kHeight)
    {
        // The frames are set up before each read because their size is what an input must match;
        // passing another width or height here provokes the size error.
        for (yuv_frame &frame : frames)
            EXPECT_TRUE(frame.init(width, height));
        return read_input_frames(prefix().c_str(), input_type, 2, frames);
    }

    // The raw file of a frame: Y, then U, then V.
    void write_raw(const yuv_frame &frame, const std::string &path, std::size_t cut = 0)
    {
        // Copies only the visible width of each row and skips the rest of the stride, so the file
        // is tightly packed whatever padding the planes have.
        std::string bytes;
        for (int p = 0; p < 3; ++p)
            for (int r = 0; r < (p ? frame.chroma_height() : frame.height()); ++r)
                bytes.append(reinterpret_cast<const char *>(frame.plane(p)) + std::size_t(r) * frame.stride(p),
                             std::size_t(p ? frame.chroma_width() : frame.width()));
        // The cut comes off the end, so a short file lacks the last bytes of V while Y and U stay
        // whole.
        bytes.resize(bytes.size() - cut);
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Every test gets its own folder, removed with the fixture, but files stay between reads
    // within one test.
    QTemporaryDir dir;
    yuv_frame frames[2];
};

} // namespace

TEST(InputFrameNames, PrefixIndexAndExtension)
{
    EXPECT_EQ(input_file_name("C:\\in\\cam", 2, 1), "C:\\in\\cam1.jpg");
    EXPECT_EQ(input_file_name("in/cam", 0, 0), "in/cam0.yuv");
    EXPECT_EQ(input_file_name("in/cam", 4, 3), "in/cam3.avi");
    EXPECT_EQ(input_file_name("in/cam", 5, 0), "");
}

TEST_F(InputFrames, EveryKindGivesTheSameLuma)
{
    for (int k = 0; k < 2; ++k) {
        // Seeds 0 and 17 make the two cameras differ, so swapped or repeated inputs would show up.
        const cv::Mat image = test_image(kWidth, kHeight, 17 * k);
        ASSERT_TRUE(cv::imwrite(file(k, ".png"), image));
        ASSERT_TRUE(cv::imwrite(file(k, ".bmp"), image));
        cv::VideoWriter video(file(k, ".avi"), cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 5,
                              image.size());
        ASSERT_TRUE(video.isOpened());
        video.write(image);
        video.write(test_image(kWidth, kHeight, 99)); // later frames are not read
        // Finishes the video file before read() opens it.
        video.release();
    }
    ASSERT_EQ(read(3), 0) << stitchcommon::last_error();
    yuv_frame png[2];
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(png[k].init(kWidth, kHeight));
        // Copies whole strides, padding included; this relies on both frames having the same
        // layout, as they were initialised with the same size.
        for (int p = 0; p < 3; ++p)
            std::memcpy(png[k].plane(p), frames[k].plane(p),
                        std::size_t(frames[k].stride(p)) * (p ? frames[k].chroma_height() : kHeight));
        write_raw(frames[k], file(k, ".yuv"));
    }
    // Luma as OpenCV converts the image.
    cv::Mat yuv;
    // Seed 17 is camera 1. OpenCV indexes by row then column, so at(30, 50) is the pixel that
    // sample takes as x 50, y 30.
    cv::cvtColor(test_image(kWidth, kHeight, 17), yuv, cv::COLOR_BGR2YUV);
    EXPECT_EQ(sample(png[1], 0, 50, 30), yuv.at<cv::Vec3b>(30, 50)[0]);

    for (int input_type : {0, 1, 4}) {
        SCOPED_TRACE(input_type);
        ASSERT_EQ(read(input_type), 0) << stitchcommon::last_error();
        double difference = 0;
        // Keeps the largest luma difference over both cameras, so a single wrong pixel is enough
        // to fail the exact types.
        for (int k = 0; k < 2; ++k)
            for (int r = 0; r < kHeight; ++r)
                for (int c = 0; c < kWidth; ++c)
                    difference = std::max(difference, std::fabs(double(sample(frames[k], 0, c, r)) - sample(png[k], 0, c, r)));
        // The video is MJPEG: lossy.
        EXPECT_LE(difference, input_type == 4 ? 12.0 : 0.0);
        if (input_type != 4) {
            EXPECT_EQ(sample(frames[1], 1, 20, 10), sample(png[1], 1, 20, 10));
        }
    }

    // The frame back as an image.
    cv::Mat bgr;
    yuv_frame_to_bgr(png[0], bgr);
    ASSERT_EQ(bgr.size(), cv::Size(kWidth, kHeight));
    // The L1 norm sums over 96 * 64 * 3 = 18432 channel values, so the limit is a mean error below
    // 3 levels; the trip through YUV is not exact.
    EXPECT_LT(cv::norm(bgr, test_image(kWidth, kHeight, 0), cv::NORM_L1) / (kWidth * kHeight * 3), 3.0);
}

TEST_F(InputFrames, FailuresNameTheirCamera)
{
    const cv::Mat image = test_image(kWidth, kHeight, 0);
    // Only camera 0 gets files at first, so opening succeeds for it and the error must name camera
    // 1.
    ASSERT_TRUE(cv::imwrite(file(0, ".png"), image));
    ASSERT_TRUE(cv::imwrite(file(0, ".jpg"), image));
    EXPECT_EQ(read(3), -1);
    EXPECT_STREQ(stitchcommon::last_error(), "Error opening input video 1, exit\n");
    // Type 5 has no file name, so the very first camera already fails.
    EXPECT_EQ(read(5), -1);
    EXPECT_STREQ(stitchcommon::last_error(), "Error opening input video 0, exit\n");

    // Another size is refused, never copied.
    ASSERT_TRUE(cv::imwrite(file(1, ".png"), test_image(kWidth - 8, kHeight, 0)));
    EXPECT_EQ(read(3), -1);
    EXPECT_STREQ(stitchcommon::last_error(), "Error reading input video 1: the frame is 88x64, the camera 96x64\n");
    // Both stills now have the wrong size for a 48x32 camera; the text names camera 0 because it
    // is read first.
    EXPECT_EQ(read(3, kWidth / 2, kHeight / 2), -1);
    EXPECT_STREQ(stitchcommon::last_error(), "Error reading input video 0: the frame is 96x64, the camera 48x32\n");

    // A still that does not decode.
    std::ofstream(file(1, ".jpg"), std::ios::binary) << "not an image";
    EXPECT_EQ(read(2), -1);
    EXPECT_NE(std::string(stitchcommon::last_error()).find("video 1"), std::string::npos) << stitchcommon::last_error();

    // A raw file one byte short.
    yuv_frame frame;
    // The pixel values do not matter here, only the file length.
    ASSERT_TRUE(frame.init(kWidth, kHeight));
    write_raw(frame, file(0, ".yuv"));
    write_raw(frame, file(1, ".yuv"), 1);
    EXPECT_EQ(read(0), -1);
    EXPECT_STREQ(stitchcommon::last_error(), "Error reading input video 1: the file is shorter than a frame\n");
}
