// The circle search's pieces: filter sizes, the box filter, the row scans, the seed, the limits.

#include "circle_search.h"
#include "fisheye_calib.h"

#include "FisheyeFrame.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace fisheyetest;

namespace {

/* A picture from calcCommon holding the rendered frame. */
struct Picture {
    algVIDEO_FRAME_S frame{};
    fisheye_video_frame_ex ex{};

    Picture(const DiscFrame &f)
    {
        EXPECT_EQ(0, ALG_LIB_InitYuvMemEx(&frame, f.width, f.height, PIXEL_FORMAT_YUV_SEMIPLANAR_420, 8));
        std::vector<uint8_t> bytes = RenderDisc(f);
        // Odd sizes: the picture holds a chroma sample for every started pair of rows and columns.
        bytes.resize(f.LumaBytes() + 2 * static_cast<size_t>((f.width + 1) / 2) * ((f.height + 1) / 2), 128);
        FILE *file = fmemopen(const_cast<uint8_t *>(bytes.data()), bytes.size(), "rb");
        EXPECT_EQ(0, ALG_LIB_ReadOneFrameEx(&frame, 8, file));
        fclose(file);
        convert_frame(&frame, &ex);
    }
    ~Picture() { ALG_LIB_FreeYuvMem(&frame); }
};

} // namespace

TEST(FisheyeSearch, FilterSizes)
{
    EXPECT_EQ(3, fisheye::FilterSize(0));
    EXPECT_EQ(5, fisheye::FilterSize(1));
    EXPECT_EQ(9, fisheye::FilterSize(2));
    EXPECT_EQ(9, fisheye::FilterSize(7));
    EXPECT_EQ(9, fisheye::FilterSize(static_cast<unsigned>(-1)));
}

TEST(FisheyeSearch, BoxFilterEqualsOpenCvsIntegerSums)
{
    std::mt19937 generator(5);
    cv::Mat image(97, 131, CV_8UC1);
    for (int y = 0; y < image.rows; ++y)
        for (int x = 0; x < image.cols; ++x)
            image.at<uint8_t>(y, x) = static_cast<uint8_t>(generator() & 0xff);
    for (int k : {3, 5, 9}) {
        cv::Mat sums;
        cv::boxFilter(image, sums, CV_32S, cv::Size(k, k), cv::Point(-1, -1), false, cv::BORDER_REPLICATE);
        std::vector<uint8_t> work(image.total(), 0);
        const fisheye::LumaPlane luma{image.data, image.cols, image.rows, static_cast<int>(image.step)};
        fisheye::BoxFilter(luma, k, 0, image.rows, 0, image.cols, work.data());
        for (int y = 0; y < image.rows; ++y)
            for (int x = 0; x < image.cols; ++x)
                ASSERT_EQ(sums.at<int>(y, x) / (k * k), work[y * image.cols + x]) << k << " at " << x << "," << y;

        // The search's regions: all rows' edge columns, every column of the scanned band.
        std::vector<uint8_t> partial(image.total(), 0);
        fisheye::BoxFilterForSearch(luma, k, partial.data());
        const int h = (k - 1) / 2;
        for (int y = 0; y < image.rows; ++y) {
            for (int x : {0, h - 1 < 0 ? 0 : h - 1, image.cols - h - 1, image.cols - 1})
                EXPECT_EQ(work[y * image.cols + x], partial[y * image.cols + x]) << k << " at " << x << "," << y;
        }
        for (int y = image.rows / 5 - h; y < std::min(image.rows, 4 * image.rows / 5 + 20); ++y)
            for (int x = 0; x < image.cols; ++x)
                ASSERT_EQ(work[y * image.cols + x], partial[y * image.cols + x]) << k << " at " << x << "," << y;
    }
}

TEST(FisheyeSearch, RowScansReportTheFirstChange)
{
    // Dark, bright from column 3 to 26 with one dark pixel at 8, dark again; 30 wide.
    std::vector<uint8_t> row(30, 10);
    for (int x = 3; x <= 26; ++x)
        row[x] = x == 8 ? 10 : 200;
    EXPECT_EQ(2, fisheye::LeftCirclePoint(0, 30, 30, row.data(), 85, {-1, 0}).x); // last pixel before the change
    const fisheye::EdgePoint right = fisheye::RightCirclePoint(0, 30, 30, row.data(), 85, {-1, 0});
    EXPECT_EQ(27, right.x); // the pixel right of the change
    EXPECT_EQ(0, right.y);
    // A change at the start column itself is passed over for the next one.
    EXPECT_EQ(7, fisheye::LeftCirclePoint(0, 30, 30, row.data(), 85, {2, 0}).x);
    // Nothing changes within the half a scan covers: the start comes back.
    std::vector<uint8_t> flat(30, 200);
    const fisheye::EdgePoint none = fisheye::LeftCirclePoint(0, 30, 30, flat.data(), 85, {-1, 4});
    EXPECT_EQ(-1, none.x);
    EXPECT_EQ(4, none.y);
    // The second row of a buffer, at its stride.
    std::vector<uint8_t> two(64, 200);
    std::copy(row.begin(), row.end(), two.begin() + 32);
    EXPECT_EQ(2, fisheye::LeftCirclePoint(1, 32, 30, two.data(), 85, {-1, 1}).x);
    EXPECT_EQ(0, fisheye::LeftCirclePoint(0, 30, 30, nullptr, 85, {-1, 5}).x);
    EXPECT_EQ(0, fisheye::RightCirclePoint(0, 30, 30, nullptr, 85, {-1, 5}).y);
}

TEST(FisheyeSearch, OneSeedOneResult)
{
    DiscFrame f;
    f.noise = 8.0;
    Picture picture(f);
    const fisheye::LumaPlane luma{static_cast<const uint8_t *>(picture.ex.pVirAddr[0]), f.width, f.height,
                                  static_cast<int>(picture.ex.u32Stride[0])};
    std::vector<uint8_t> work(static_cast<size_t>(f.height) * luma.stride);
    fisheye::CircleRecord a{}, b{};
    fisheye::RandomSource first(1234), second(1234);
    ASSERT_TRUE(fisheye::FindCircle(luma, work.data(), 1, 85, first, a));
    ASSERT_TRUE(fisheye::FindCircle(luma, work.data(), 1, 85, second, b));
    EXPECT_EQ(0, memcmp(&a, &b, sizeof(a)));
    EXPECT_NEAR(f.cx, a.centreX, 2.0);
    EXPECT_NEAR(f.radius - 3, a.radius, 2.0);

    fisheye::RandomSource r(7);
    int largest = 0;
    for (int i = 0; i < 100000; ++i) {
        const int v = r.Next();
        ASSERT_GE(v, 0);
        largest = std::max(largest, v);
    }
    EXPECT_EQ(32767, largest);
}

// Frames smaller than five boxes both ways are not searched (and refused without a message);
// one side of five boxes is enough to search, but the circle found in so few pixels has no
// disc around its edge, and the calibration refuses it naming why.
TEST(FisheyeSearch, FramesSmallerThanFiveBoxesBothWaysAreRefused)
{
    struct Case {
        int width, height;
        unsigned filter;
        bool searched;
    };
    for (const Case &c : {Case{14, 14, 0, false}, Case{15, 10, 0, true}, Case{10, 15, 0, true}, Case{24, 24, 1, false},
                          Case{25, 3, 1, true}, Case{44, 44, 7, false}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        DiscFrame f;
        f.width = c.width;
        f.height = c.height;
        f.cx = c.width / 2.0;
        f.cy = c.height / 2.0;
        f.radius = c.width / 3.0;
        Picture picture(f);
        std::vector<uint8_t> work(static_cast<size_t>(c.height) * picture.ex.u32Stride[0]);
        const fisheye::LumaPlane luma{static_cast<const uint8_t *>(picture.ex.pVirAddr[0]), f.width, f.height,
                                      static_cast<int>(picture.ex.u32Stride[0])};
        fisheye::RandomSource random(1);
        fisheye::CircleRecord circle{};
        EXPECT_EQ(c.searched, fisheye::FindCircle(luma, work.data(), c.filter, 85, random, circle));
        fisheye_calibrate_result result{1, 2, 3, 4, 5};
        testing::internal::CaptureStdout();
        EXPECT_EQ(-1, fisheye_calibration(&picture.ex, nullptr, work.data(), &result, c.filter));
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.searched, console.find("Error: no image circle in the frame") != std::string::npos) << console;
        EXPECT_EQ(5, result.Radius);
    }
}

// Frames that show no image circle: the circle the search fits to their edge points is refused,
// with the result as it was.
TEST(FisheyeSearch, FramesOfNoSceneAreRefused)
{
    DiscFrame f;
    const size_t count = f.LumaBytes();
    std::mt19937 generator(3);
    std::vector<uint8_t> noise(count);
    for (uint8_t &v : noise)
        v = static_cast<uint8_t>(generator() & 0xff);
    struct Case {
        const char *what;
        std::vector<uint8_t> luma;
    };
    for (const Case &c : {Case{"black", std::vector<uint8_t>(count, 0)}, Case{"white", std::vector<uint8_t>(count, 255)},
                          Case{"grey", std::vector<uint8_t>(count, 128)}, Case{"noise", noise}}) {
        for (unsigned filter : {0u, 1u, 2u}) {
            SCOPED_TRACE(testing::Message() << c.what << ", filter " << filter);
            Picture picture(f);
            std::copy(c.luma.begin(), c.luma.end(), static_cast<uint8_t *>(picture.ex.pVirAddr[0]));
            std::vector<uint8_t> work(static_cast<size_t>(f.height) * picture.ex.u32Stride[0]);
            fisheye_calibrate_result result{1, 2, 3, 4, 5};
            testing::internal::CaptureStdout();
            EXPECT_EQ(-1, fisheye_calibration(&picture.ex, nullptr, work.data(), &result, filter));
            const std::string console = testing::internal::GetCapturedStdout();
            EXPECT_NE(std::string::npos, console.find("cannot be right")) << console;
            EXPECT_EQ(5, result.Radius);
        }
    }
    // The rendered disc itself is found.
    Picture picture(f);
    std::vector<uint8_t> work(static_cast<size_t>(f.height) * picture.ex.u32Stride[0]);
    fisheye_calibrate_result result{};
    ASSERT_EQ(0, fisheye_calibration(&picture.ex, nullptr, work.data(), &result, 1));
    EXPECT_NEAR(f.cx, result.Radius_X, 2.0);
    EXPECT_NEAR(f.radius - 3, result.Radius, 2.0);
}

TEST(FisheyeSearch, MissingBuffersAreRefused)
{
    DiscFrame f;
    Picture picture(f);
    std::vector<uint8_t> work(static_cast<size_t>(f.height) * f.width);
    fisheye_calibrate_result result{};
    EXPECT_EQ(-1, fisheye_calibration(nullptr, nullptr, work.data(), &result, 1));
    EXPECT_EQ(-1, fisheye_calibration(&picture.ex, nullptr, nullptr, &result, 1));
    EXPECT_EQ(-1, fisheye_calibration(&picture.ex, nullptr, work.data(), nullptr, 1));
    fisheye_video_frame_ex empty = picture.ex;
    empty.pVirAddr[0] = nullptr;
    EXPECT_EQ(-1, fisheye_calibration(&empty, nullptr, work.data(), &result, 1));
}

// The luma samples are bytes: a bit width beyond them, or a stride beyond the largest frame's row, is
// refused before the search, with the result kept; the nearest valid descriptions find the disc.
TEST(FisheyeSearch, DescriptionsBeyondByteFramesAreRefused)
{
    DiscFrame f;
    Picture picture(f);
    std::vector<uint8_t> work(static_cast<size_t>(f.height) * 16385);
    const struct {
        int32_t bitWidth;
        uint32_t stride;
        int expected;
    } cases[] = {{8, uint32_t(f.width), 0}, {0, uint32_t(f.width), -1}, {-8, uint32_t(f.width), -1},
                 {9, uint32_t(f.width), -1}, {16, uint32_t(f.width), -1}, {8, 16385, -1}};
    for (const auto &c : cases) {
        fisheye_video_frame_ex ex = picture.ex;
        ex.s32BitWidth = c.bitWidth;
        ex.u32Stride[0] = c.stride;
        fisheye_calibrate_result result{1, 2, 3, 4, 5};
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.expected, fisheye_calibration(&ex, nullptr, work.data(), &result, 1)) << c.bitWidth << " " << c.stride;
        const std::string console = testing::internal::GetCapturedStdout();
        if (c.expected != 0) {
            EXPECT_EQ(5, result.Radius);
            EXPECT_NE(std::string::npos, console.find(c.stride > 16384 ? "u32Stride" : "s32BitWidth")) << console;
        }
    }
}
