// Failing calls of func: each refusal with its code and message, the output file given and the
// last result left as they were; and the check of a found circle against the frame.

#include "circle_check.h"
#include "fisheye_calib.h"

#include "FisheyeFrame.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

using namespace fisheyetest;

namespace {

// The buffer starts at 128 throughout and then only the luma part is overwritten, so the chroma
// stays neutral and the frame carries no colour.
std::vector<uint8_t> UniformFrame(const DiscFrame &f, uint8_t luma)
{
    std::vector<uint8_t> bytes(f.FrameBytes(), 128);
    std::fill(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(f.LumaBytes()), luma);
    return bytes;
}

// The fixed seed gives the same bytes on each run. They spread over 0 to 255, so pixels above and
// below a threshold of 85 lie mixed everywhere and no circle has a bright inside with a dark
// surround.
std::vector<uint8_t> NoiseFrame(const DiscFrame &f)
{
    std::vector<uint8_t> bytes(f.FrameBytes(), 128);
    std::mt19937 generator(11);
    for (size_t i = 0; i < f.LumaBytes(); ++i)
        bytes[i] = static_cast<uint8_t>(generator() & 0xff);
    return bytes;
}

} // namespace

// A good call first sets a known last result. Each refusal then starts from a freshly written
// output file, and a final good call shows that the refusals left func usable.
TEST(FisheyeRefusals, FailingCallsKeepTheOutputFileAndTheLastResult)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto path = [&dir](const char *name) { return dir.filePath(QLatin1String(name)).toStdString(); };
    const DiscFrame frame;
    const std::vector<uint8_t> disc = RenderDisc(frame);
    ASSERT_TRUE(WriteBytes(path("disc.yuv"), disc));
    ASSERT_EQ(1, func(path("disc.yuv").c_str(), path("first.yuv").c_str(), frame.width, frame.height, 1));
    // Taken by value as the reference for the comparisons below; keeping the returned pointer
    // instead could compare the record with itself.
    const Result before = *getCalibResult();

    // One byte less than a frame is the nearest length that must still count as truncated.
    std::vector<uint8_t> shorter = disc;
    shorter.pop_back();
    // Eight bytes that cannot pass for a rendered frame, so both a rewritten and an emptied output
    // file show up.
    const std::vector<uint8_t> previous = {'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'};
    struct Case {
        const char *what;
        std::vector<uint8_t> input; // written to in.yuv
        const char *inPath;         // null: in.yuv
        unsigned width, height;
        const char *message;
    };
    // The width and height go to func independently of the file's size. The cases with width 0,
    // 20000 x 10 and 8 x 8 reuse the whole disc file, so their refusal comes from the dimensions
    // and not from a lack of data. 8 x 8 is too small for any filter size: five of the smallest
    // boxes, 3 pixels wide, already need 15.
    const std::vector<Case> cases = {
        {"empty input", {}, nullptr, 1280, 720, "holds no whole frame of 1280 x 720"},
        {"truncated input", shorter, nullptr, 1280, 720, "holds no whole frame of 1280 x 720"},
        {"missing input", disc, "absent.yuv", 1280, 720, "Error: cannot open the input file"},
        {"width 0", disc, nullptr, 0, 720, "Error: a frame of 0 x 720 cannot be held."},
        {"frame too large", disc, nullptr, 20000, 10, "Error: a frame of 20000 x 10 cannot be held."},
        {"frame too small to search", disc, nullptr, 8, 8, "Error: no image circle found in"},
        {"uniform black", UniformFrame(frame, 0), nullptr, 1280, 720, "Error: no image circle"},
        {"uniform white", UniformFrame(frame, 255), nullptr, 1280, 720, "Error: no image circle"},
        {"uniform grey", UniformFrame(frame, 128), nullptr, 1280, 720, "Error: no image circle"},
        {"noise", NoiseFrame(frame), nullptr, 1280, 720, "Error: no image circle"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteBytes(path("in.yuv"), c.input));
        // Written anew for each case, so that damage done by one case is not reported again by the
        // next.
        ASSERT_TRUE(WriteBytes(path("out.yuv"), previous));
        const std::string in = path(c.inPath ? c.inPath : "in.yuv");
        // GoogleTest allows one stdout capture at a time, so nothing between this line and
        // GetCapturedStdout may leave the test early; hence the code is stored here and checked
        // afterwards.
        testing::internal::CaptureStdout();
        const int code = func(in.c_str(), path("out.yuv").c_str(), c.width, c.height, 1);
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(-1, code);
        EXPECT_NE(std::string::npos, console.find(c.message)) << console;
        EXPECT_EQ(std::string::npos, console.find("The Result")) << console;
        EXPECT_EQ(previous, ReadBytes(path("out.yuv")));
        EXPECT_EQ(0, memcmp(&before, getCalibResult(), sizeof(Result)));
    }

    // Paths that cannot be used.
    testing::internal::CaptureStdout();
    // The three calls share one capture. The messages are therefore looked up in the joined text,
    // where the two null paths lead to the same message.
    EXPECT_EQ(-1, func(path("disc.yuv").c_str(), path("no/such/folder/out.yuv").c_str(), 1280, 720, 1));
    EXPECT_EQ(-1, func(nullptr, path("out.yuv").c_str(), 1280, 720, 1));
    EXPECT_EQ(-1, func(path("disc.yuv").c_str(), nullptr, 1280, 720, 1));
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, console.find("Error: cannot create the output file " + path("no/such/folder/out.yuv")));
    EXPECT_NE(std::string::npos, console.find("Error: the fisheye calibration needs an input and an output file."));
    // out.yuv still holds the bytes written by the loop's last case, although the call with the
    // null input named it as its output.
    EXPECT_EQ(previous, ReadBytes(path("out.yuv")));
    EXPECT_EQ(0, memcmp(&before, getCalibResult(), sizeof(Result)));

    // A successful call replaces the file whole; no temporary file stays behind.
    ASSERT_EQ(1, func(path("disc.yuv").c_str(), path("out.yuv").c_str(), frame.width, frame.height, 1));
    // The size of exactly one frame shows that the eight old bytes were replaced and not appended
    // to.
    EXPECT_EQ(frame.FrameBytes(), ReadBytes(path("out.yuv")).size());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              QStringList({QStringLiteral("disc.yuv"), QStringLiteral("first.yuv"), QStringLiteral("in.yuv"),
                           QStringLiteral("out.yuv")}));
}

// CircleFault is called directly with hand-made circles, so its rules are tested apart from what
// the search would find.
TEST(FisheyeRefusals, ACircleServesOnlyAroundARealDisc)
{
    DiscFrame f;
    const std::vector<uint8_t> disc = RenderDisc(f);
    const fisheye::LumaPlane luma{disc.data(), f.width, f.height, f.width};
    // The record takes the centre's offset from the frame centre first, vertical before
    // horizontal, then the centre itself and the radius; deriving the offsets here keeps both
    // forms consistent.
    const auto circle = [&f](int cx, int cy, int r) {
        return fisheye::CircleRecord{cy - f.height / 2, cx - f.width / 2, cx, cy, r};
    };
    const int cx = static_cast<int>(f.cx);
    const int cy = static_cast<int>(f.cy);
    // The edge filter takes 3 pixels off the rendered radius, so 330 becomes 327, the circle the
    // search would report.
    const int r = static_cast<int>(f.radius) - 3;
    // The matching circle has to pass first; otherwise a check that refuses everything would
    // satisfy the cases below.
    EXPECT_EQ(nullptr, fisheye::CircleFault(luma, circle(cx, cy, r), 85));

    struct Case {
        const char *what;
        fisheye::CircleRecord circle;
        const char *fault;
    };
    for (const Case &c : {
             // The two centres lie just outside: column -1, and row f.height, one past the last
             // row. A radius of 2000 exceeds the frame's diagonal of about 1469 pixels, so it
             // passes every corner. A third of the radius leaves bright disc on both sides of the
             // circle, while twice the radius puts its edge in the dark.
             Case{"centre left of the frame", circle(-1, cy, r), "its centre lies outside the frame"},
             Case{"centre below the frame", circle(cx, f.height, r), "its centre lies outside the frame"},
             Case{"radius 0", circle(cx, cy, 0), "its radius does not fit the frame"},
             Case{"radius beyond every corner", circle(cx, cy, 2000), "its radius does not fit the frame"},
             Case{"circle within the disc", circle(cx, cy, r / 3), "the frame shows no dark surround outside it"},
             Case{"circle around the disc", circle(cx, cy, 2 * r), "the frame shows no bright disc inside it"},
             Case{"circle in the dark corner", circle(40, 40, 30), "the frame shows no bright disc inside it"},
         }) {
        SCOPED_TRACE(c.what);
        const char *fault = fisheye::CircleFault(luma, c.circle, 85);
        ASSERT_NE(nullptr, fault);
        EXPECT_STREQ(c.fault, fault);
    }
}

namespace {

// A frame of a bright shape on black: a square, a rectangle or a diamond of about the disc's size.
std::vector<uint8_t> ShapeFrame(const DiscFrame &f, const std::function<bool(double dx, double dy)> &inside)
{
    std::vector<uint8_t> bytes(f.FrameBytes(), 128);
    // The seed is set on each call, so all shapes carry the same noise and differ only in their
    // outline.
    std::mt19937 generator(5);
    std::normal_distribution<double> noise(0.0, 2.0);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            // 160 and 12 lie far on either side of the threshold of 85 compared with the noise's
            // deviation of 2, so the outline alone decides the outcome.
            const double level = (inside(x - f.cx, y - f.cy) ? 160.0 : 12.0) + noise(generator);
            // Clamped before the cast, because converting a double outside 0 to 255 to uint8_t is
            // undefined.
            bytes[static_cast<size_t>(y) * f.width + x] = static_cast<uint8_t>(std::clamp(level, 0.0, 255.0));
        }
    return bytes;
}

// Returns func's code, or -2 when the input cannot be written, which keeps a broken setup apart
// from a refusal's -1. The folder and the output file vanish on return; what the call found is
// read through getCalibResult.
int RunOn(const std::vector<uint8_t> &frame, const DiscFrame &f, std::string &console)
{
    QTemporaryDir dir;
    const std::string in = dir.filePath(QStringLiteral("in.yuv")).toStdString();
    const std::string out = dir.filePath(QStringLiteral("out.yuv")).toStdString();
    if (!WriteBytes(in, frame))
        return -2;
    testing::internal::CaptureStdout();
    const int code = func(in.c_str(), out.c_str(), f.width, f.height, 1);
    console = testing::internal::GetCapturedStdout();
    return code;
}

} // namespace

// A bright shape that is no disc gives no image circle, whatever circle its edges suggest; a real
// disc darkened towards its rim (vignetting) and cut by the frame's top still gives its circle.
TEST(FisheyeRefusals, AShapeThatIsNoDiscGivesNoCircle)
{
    const DiscFrame f;
    const double r = f.radius;
    // With r = 330 the square reaches 330 pixels each way from its centre and the rectangle 462 by
    // 264. The diamond's tips reach 396, and its height of 792 exceeds the frame's 720 rows, so
    // the frame cuts it.
    const struct {
        const char *what;
        std::function<bool(double, double)> inside;
    } shapes[] = {
        {"square", [r](double dx, double dy) { return std::fabs(dx) <= r && std::fabs(dy) <= r; }},
        {"rectangle", [r](double dx, double dy) { return std::fabs(dx) <= 1.4 * r && std::fabs(dy) <= 0.8 * r; }},
        {"diamond", [r](double dx, double dy) { return std::fabs(dx) + std::fabs(dy) <= 1.2 * r; }},
    };
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.what);
        std::string console;
        EXPECT_EQ(-1, RunOn(ShapeFrame(f, shape.inside), f, console));
        EXPECT_NE(std::string::npos, console.find("Error: no image circle")) << console;
        EXPECT_EQ(std::string::npos, console.find("The Result")) << console;
    }
    // The square's circle is named for the bright region that does not end at it.
    const std::vector<uint8_t> square = ShapeFrame(f, shapes[0].inside);
    const fisheye::LumaPlane squareLuma{square.data(), f.width, f.height, f.width};
    // The radius is 379, between the square's sides at 330 and its corners at about 467, so the
    // bright corners run on beyond the circle.
    const fisheye::CircleRecord around{0, 0, int(f.cx), int(f.cy), int(1.15 * r)};
    EXPECT_STREQ("the frame's bright region is no disc: it does not end at the circle",
                 fisheye::CircleFault(squareLuma, around, 85));

    DiscFrame cut;
    cut.cy = 300.0; // the disc's top 30 rows lie above the frame
    std::vector<uint8_t> vignetted = RenderDisc(cut);
    for (int y = 0; y < cut.height; ++y)
        for (int x = 0; x < cut.width; ++x) {
            // The share is 0 at the centre and 1 at the rim, giving factors of 1 and 0.7; halfway
            // out it is 0.925.
            const double share = std::hypot(x - cut.cx, y - cut.cy) / cut.radius;
            uint8_t &v = vignetted[static_cast<size_t>(y) * cut.width + x];
            // Beyond about 1.83 radii the factor would turn negative, and a negative level cast to
            // uint8_t would wrap to a bright one; the maximum with 0 keeps the surround dark.
            v = static_cast<uint8_t>(std::lround(v * std::max(0.0, 1.0 - 0.3 * share * share)));
        }
    std::string console;
    ASSERT_EQ(1, RunOn(vignetted, cut, console)) << console;
    const Result found = *getCalibResult();
    EXPECT_NEAR(cut.cx, found.Radius_X, 4.0);
    EXPECT_NEAR(cut.cy, found.Radius_Y, 4.0);
    EXPECT_NEAR(cut.radius, found.Radius, 15.0); // the rim, darkened, crosses the threshold a little inside
}
