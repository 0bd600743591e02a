// The image circle found in rendered fisheye frame files, and the files written.

#include "fisheye_calib.h"

#include "FisheyeFrame.h"

#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <chrono>
#include <ctime>
#include <thread>

using namespace fisheyetest;

namespace {

// Each test gets its own fixture object and so its own temporary folder, which goes with m_dir at
// the end of the test. The tests can therefore reuse file names such as in.yuv.
class FisheyeFiles : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string Path(const char *name) const { return m_dir.filePath(name).toStdString(); }

    // Renders the frame to in.yuv, calibrates it into out.yuv and hands back func's return code.
    // Both files stay for the test to read or to calibrate again. EXPECT is used as ASSERT needs a
    // function returning void.
    int Run(const DiscFrame &frame, int filter = 1)
    {
        EXPECT_TRUE(WriteBytes(Path("in.yuv"), RenderDisc(frame)));
        return func(Path("in.yuv").c_str(), Path("out.yuv").c_str(), frame.width, frame.height, filter);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(FisheyeFiles, FindsTheCircleOfRenderedDiscs)
{
    struct Case {
        int width, height;
        double cx, cy, radius;
        int filter;
    };
    // Sizes, centres off the middle and filters vary together; filter 7 stands for the values
    // outside 0..2.
    for (const Case &c : {Case{1280, 720, 650, 365, 330, 1}, Case{1920, 1080, 930.5, 556, 500, 0},
                          Case{1024, 768, 500, 390, 360, 2}, Case{640, 480, 300, 250, 200, 7}}) {
        DiscFrame frame;
        frame.width = c.width;
        frame.height = c.height;
        frame.cx = c.cx;
        frame.cy = c.cy;
        frame.radius = c.radius;
        ASSERT_EQ(1, Run(frame, c.filter)) << c.width;
        // Copied, because the pointer leads to the thread's one result, which the next successful
        // func overwrites.
        const Result r = *getCalibResult();
        EXPECT_NEAR(c.cx, r.Radius_X, 2.0) << c.width;
        EXPECT_NEAR(c.cy, r.Radius_Y, 2.0) << c.width;
        // The radius found is expected 3 pixels inside the rendered one, so a disc of 330 should
        // give 325 to 329.
        EXPECT_NEAR(c.radius - 3, r.Radius, 2.0) << c.width;
        // Offsets are exact against the centre found, not the rendered one: a centre column of 650
        // in a width of 1280 gives OffsetH 10.
        EXPECT_EQ(r.Radius_X - c.width / 2, r.OffsetH);
        EXPECT_EQ(r.Radius_Y - c.height / 2, r.OffsetV);
    }
}

TEST_F(FisheyeFiles, WritesTheMarkedFrame)
{
    DiscFrame frame;
    ASSERT_EQ(1, Run(frame));
    const Result r = *getCalibResult();
    const std::vector<uint8_t> in = RenderDisc(frame);
    const std::vector<uint8_t> out = ReadBytes(Path("out.yuv"));
    ASSERT_EQ(frame.FrameBytes(), out.size());
    auto luma = [&](const std::vector<uint8_t> &b, int x, int y) { return b[static_cast<size_t>(y) * frame.width + x]; };
    EXPECT_EQ(145, luma(out, r.Radius_X + r.Radius, r.Radius_Y));          // on the ring
    EXPECT_EQ(82, luma(out, r.Radius_X, r.Radius_Y));                      // the circle centre
    EXPECT_EQ(30, luma(out, frame.width / 2, frame.height / 2));           // the frame centre
    // 100 pixels right of the centre lies inside the ring of about 327 and clear of both centre
    // dots, so the copy must equal the input.
    EXPECT_EQ(luma(in, r.Radius_X + 100, r.Radius_Y), luma(out, r.Radius_X + 100, r.Radius_Y)); // elsewhere unchanged
    // The ring's chroma pairs (V, U) for a block whose last pixel lies on the ring.
    const int x = (r.Radius_X + r.Radius) | 1;
    const int y = r.Radius_Y | 1;
    // Two luma rows share one chroma row, and a pair starts at an even column. With x 989 and y
    // 365, the pair is in chroma row 182, at bytes 988 (V) and 989 (U).
    const size_t pair = frame.LumaBytes() + static_cast<size_t>(y / 2) * frame.ChromaRowBytes() + (x & ~1);
    EXPECT_EQ(34, out[pair]);
    EXPECT_EQ(54, out[pair + 1]);
    // 1000 bytes on is past the end of this 1280-byte row: near column 708 of the next one, inside
    // the disc and off every mark.
    EXPECT_EQ(in[pair + 1000], out[pair + 1000]);
}

TEST_F(FisheyeFiles, TwoRunsInOneSecondGiveOneResult)
{
    DiscFrame frame;
    frame.noise = 6.0;
    Result first{}, second{};
    // Repeated up to five times until both runs fall within one clock second; the comparisons
    // below then use the last pair of runs.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const time_t start = time(nullptr);
        ASSERT_EQ(1, Run(frame));
        first = *getCalibResult();
        ASSERT_EQ(1, func(Path("in.yuv").c_str(), Path("out2.yuv").c_str(), frame.width, frame.height, 1));
        second = *getCalibResult();
        if (time(nullptr) == start)
            break;
    }
    // Result is five int32 fields without padding, so comparing its bytes compares its values.
    EXPECT_EQ(0, memcmp(&first, &second, sizeof(Result)));
    EXPECT_EQ(ReadBytes(Path("out.yuv")), ReadBytes(Path("out2.yuv")));
}

TEST_F(FisheyeFiles, TwentyRunsOverSeveralSecondsGiveOneResult)
{
    DiscFrame frame;
    // Stronger noise than the default 2.0, so that a calibration varying from run to run would
    // show more readily.
    frame.noise = 6.0;
    ASSERT_EQ(1, Run(frame));
    const Result first = *getCalibResult();
    const std::vector<uint8_t> marked = ReadBytes(Path("out.yuv"));
    const time_t start = time(nullptr);
    for (int run = 1; run < 20; ++run) {
        // 19 pauses of 110 ms make 2.09 seconds, enough for the clock's second to change between
        // runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(110)); // the runs span more than two seconds
        ASSERT_EQ(1, func(Path("in.yuv").c_str(), Path("again.yuv").c_str(), frame.width, frame.height, 1));
        EXPECT_EQ(0, memcmp(&first, getCalibResult(), sizeof(Result))) << "run " << run;
        EXPECT_EQ(marked, ReadBytes(Path("again.yuv"))) << "run " << run;
    }
    EXPECT_GT(time(nullptr), start);
}

TEST_F(FisheyeFiles, FailuresKeepThePreviousResult)
{
    DiscFrame frame;
    ASSERT_EQ(1, Run(frame));
    const Result before = *getCalibResult();

    // A file shorter than one frame.
    std::vector<uint8_t> bytes = RenderDisc(frame);
    // One byte less than a frame is the closest length that must be refused.
    bytes.resize(bytes.size() - 1);
    ASSERT_TRUE(WriteBytes(Path("short.yuv"), bytes));
    EXPECT_EQ(-1, func(Path("short.yuv").c_str(), Path("o.yuv").c_str(), frame.width, frame.height, 1));
    ASSERT_TRUE(WriteBytes(Path("empty.yuv"), {}));
    EXPECT_EQ(-1, func(Path("empty.yuv").c_str(), Path("o.yuv").c_str(), frame.width, frame.height, 1));
    // Missing files and frames that cannot be set up or searched.
    EXPECT_EQ(-1, func(Path("absent.yuv").c_str(), Path("o.yuv").c_str(), frame.width, frame.height, 1));
    EXPECT_EQ(-1, func(Path("in.yuv").c_str(), Path("no/such/folder/o.yuv").c_str(), frame.width, frame.height, 1));
    EXPECT_EQ(-1, func(nullptr, Path("o.yuv").c_str(), frame.width, frame.height, 1));
    EXPECT_EQ(-1, func(Path("in.yuv").c_str(), Path("o.yuv").c_str(), 20000, 10, 1));
    EXPECT_EQ(-1, func(Path("in.yuv").c_str(), Path("o.yuv").c_str(), 8, 8, 0));
    // One comparison after all the failing calls covers them together, as any of them changing the
    // result would show here.
    EXPECT_EQ(0, memcmp(&before, getCalibResult(), sizeof(Result)));

    // A longer file: its first frame is calibrated.
    std::vector<uint8_t> two = RenderDisc(frame);
    two.insert(two.end(), two.begin(), two.end());
    ASSERT_TRUE(WriteBytes(Path("two.yuv"), two));
    EXPECT_EQ(1, func(Path("two.yuv").c_str(), Path("o.yuv").c_str(), frame.width, frame.height, 1));
    // The output holds one frame, though the input held two.
    EXPECT_EQ(frame.FrameBytes(), ReadBytes(Path("o.yuv")).size());
}

TEST_F(FisheyeFiles, MaskOfTheCircle)
{
    // The fields start with OffsetV, then OffsetH: the centre is 10 rows below and 20 columns left
    // of the middle.
    Result r{10, -20, 0, 0, 100};
    EXPECT_EQ(1, CreatMask(Path("mask.png").c_str(), 640, 480, &r));
    cv::Mat mask = cv::imread(Path("mask.png"), cv::IMREAD_GRAYSCALE);
    ASSERT_EQ(cv::Size(640, 480), mask.size());
    EXPECT_EQ(255, mask.at<uint8_t>(250, 300)); // the centre (320 - 20, 240 + 10)
    EXPECT_EQ(255, mask.at<uint8_t>(250, 400));
    EXPECT_EQ(0, mask.at<uint8_t>(250, 401));
    // The disc's area is about 31416 pixels; the margin of 400 allows for the stepped rim.
    EXPECT_NEAR(CV_PI * 100 * 100, cv::countNonZero(mask), 400);

    r = {0, 0, 0, 0, 0};
    EXPECT_EQ(1, CreatMask(Path("dot.bmp").c_str(), 64, 48, &r));
    mask = cv::imread(Path("dot.bmp"), cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(mask.empty());
    EXPECT_EQ(1, cv::countNonZero(mask));
    EXPECT_EQ(255, mask.at<uint8_t>(24, 32));

    // Unwritable paths and formats, no size and a negative radius are reported as failures.
    EXPECT_EQ(-1, CreatMask(Path("mask.unknown").c_str(), 64, 48, &r));
    EXPECT_EQ(-1, CreatMask(nullptr, 64, 48, &r));
    EXPECT_EQ(-1, CreatMask(Path("zero.png").c_str(), 0, 0, &r));
    // This width would turn into -1 as an int, so it has to be refused while still unsigned.
    EXPECT_EQ(-1, CreatMask(Path("huge.png").c_str(), 0xffffffffu, 48, &r));
    r.Radius = -5;
    EXPECT_EQ(-1, CreatMask(Path("negative.png").c_str(), 64, 48, &r));
    // A circle beyond the frame's diagonal or centred outside it is none of the mask's.
    for (const Result &outside : {Result{0, 0, 0, 0, 81}, Result{0, 32, 0, 0, 5}, Result{-25, 0, 0, 0, 5}}) {
        r = outside;
        EXPECT_EQ(-1, CreatMask(Path("outside.png").c_str(), 64, 48, &r));
    }
    // ReadBytes gives no bytes for a file that does not exist, so this holds when the refused
    // calls wrote nothing.
    EXPECT_TRUE(ReadBytes(Path("outside.png")).empty());
    EXPECT_EQ(-1, CreatMask(Path("no/such/folder/mask.png").c_str(), 64, 48, &r));
}

TEST(FisheyeVersion, BoundedText)
{
    char buf[128];
    EXPECT_EQ(1, fisheye_version(buf, sizeof(buf)));
    EXPECT_STREQ("V2.5.0", buf);
    char small[4];
    // The size counts the terminating zero: 4 bytes hold three characters, and the cut text still
    // returns 1.
    EXPECT_EQ(1, fisheye_version(small, sizeof(small)));
    EXPECT_STREQ("V2.", small);
    EXPECT_EQ(0, fisheye_version(nullptr, 128));
}
