// The image circle of rendered lenses at their valid extremes: fields of view of 180 to 200
// degrees, circles from the smallest the search's rows reach (the middle three fifths of the
// frame's rows) to circles touching the frame, off-centre, dim and bright scenes,
// sensor noise and optical blur, vignetting to 40 % at the rim. Each is found within its tolerance;
// a lens without an image circle is refused. Then the disc rule on the nearest frames on both
// sides of its cuts.

#include "circle_check.h"
#include "fisheye_calib.h"

#include "FisheyeFrame.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace fisheyetest;

namespace {

struct LensCase {
    const char *name;
    double hfov;
    double radius;
    double dx; // circle centre from the frame centre, pixels
    double dy;
    double level;
    double noise;
    double blur;
    double rimGain;
};

class FisheyePhysics : public ::testing::TestWithParam<LensCase>
{
protected:
    QTemporaryDir m_dir;
};

// Found: the centre within 2 pixels and the radius within 2 pixels of the rendered one less the
// 3 pixels the edge filter takes off (as for the default lens); 4 pixels where the rim's level
// lies within a fifth above the search's threshold (a third of the range), whose crossing of the
// blurred edge then moves inwards. The vignetted rim keeps its level above the threshold; below
// it the search's fixed threshold finds the crossing inside the rim.
TEST_P(FisheyePhysics, FindsTheRenderedCircle)
{
    const LensCase &c = GetParam();
    DiscFrame frame;
    frame.hfovDeg = c.hfov;
    frame.radius = c.radius;
    frame.cx = frame.width / 2.0 + c.dx;
    frame.cy = frame.height / 2.0 + c.dy;
    frame.level = c.level;
    frame.noise = c.noise;
    frame.blur = c.blur;
    frame.rimGain = c.rimGain;
    const std::string in = m_dir.filePath("in.yuv").toStdString(), out = m_dir.filePath("out.yuv").toStdString();
    ASSERT_TRUE(WriteBytes(in, RenderDisc(frame)));
    ASSERT_EQ(1, func(in.c_str(), out.c_str(), frame.width, frame.height, 1));
    const Result r = *getCalibResult();
    EXPECT_NEAR(frame.cx, r.Radius_X, 2.0);
    EXPECT_NEAR(frame.cy, r.Radius_Y, 2.0);
    const double rimLevel = c.level * c.rimGain;
    EXPECT_NEAR(frame.radius - 3, r.Radius, rimLevel < 1.2 * 85.0 ? 4.0 : 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    LensExtremes, FisheyePhysics,
    ::testing::Values(LensCase{"Fov180", 180, 330, 0, 0, 120, 2, 1, 1.0},
                      LensCase{"Fov200", 200, 330, 12, -5, 120, 2, 1, 1.0},
                      LensCase{"SmallCircle", 190, 225, -40, 10, 120, 2, 1, 1.0},
                      LensCase{"TouchingTheFrame", 190, 356, 0, 0, 120, 2, 1, 1.0},
                      LensCase{"DimScene", 190, 330, 20, 10, 100, 3, 1, 1.0},
                      LensCase{"SaturatedScene", 190, 330, -20, 0, 255, 1, 1, 1.0},
                      LensCase{"NoisyAndBlurred", 200, 300, 0, 0, 140, 8, 3, 1.0},
                      LensCase{"VignettedToFortyPercent", 200, 330, 0, 0, 255, 2, 1, 0.4}),
    [](const ::testing::TestParamInfo<LensCase> &info) { return std::string(info.param.name); });

// A rectilinear lens and a full-frame fisheye show no image circle: the frame is bright to its
// edges and the search's circle has no dark surround; refused.
TEST(FisheyePhysicsRefusals, LensesWithoutAnImageCircleAreRefused)
{
    QTemporaryDir dir;
    for (const rigrender::LensType lens : {rigrender::LensType::Rectilinear, rigrender::LensType::FullFrameFisheye}) {
        SCOPED_TRACE(static_cast<int>(lens));
        DiscFrame frame;
        frame.lens = lens;
        frame.hfovDeg = lens == rigrender::LensType::Rectilinear ? 90.0 : 190.0;
        const std::string in = dir.filePath("in.yuv").toStdString(), out = dir.filePath("out.yuv").toStdString();
        ASSERT_TRUE(WriteBytes(in, RenderDisc(frame)));
        EXPECT_NE(1, func(in.c_str(), out.c_str(), frame.width, frame.height, 1));
    }
}

// A circle serves when more than half of the band inside it is brighter than the threshold and
// fewer than half of the band outside it: a disc whose inner band holds a dark sector of 45 % is
// taken, of 55 % refused; a surround with a bright sector of 45 % is taken, of 55 % refused.
TEST(FisheyePhysicsCuts, TheDiscRuleOnBothSidesOfItsCuts)
{
    DiscFrame f;
    f.noise = 0.0;
    const std::vector<uint8_t> disc = RenderDisc(f);
    const int cx = static_cast<int>(f.cx), cy = static_cast<int>(f.cy), r = static_cast<int>(f.radius) - 3;
    const fisheye::CircleRecord circle{cy - f.height / 2, cx - f.width / 2, cx, cy, r};
    const double pi = std::acos(-1.0);
    struct Case {
        double share;
        bool inside; // the sector changes the inner band (dark) or the outer one (bright)
        const char *fault;
    };
    const char *noDisc = "the frame shows no bright disc inside it";
    const char *noSurround = "the frame shows no dark surround outside it";
    for (const Case &c : {Case{0.45, true, nullptr}, Case{0.55, true, noDisc}, Case{0.45, false, nullptr},
                          Case{0.55, false, noSurround}}) {
        SCOPED_TRACE(std::to_string(c.share) + (c.inside ? " dark inside" : " bright outside"));
        std::vector<uint8_t> luma(disc.begin(), disc.begin() + static_cast<std::ptrdiff_t>(f.LumaBytes()));
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                const double distance = std::hypot(x - cx, y - cy);
                const double angle = std::atan2(y - cy, x - cx) + pi;
                if (angle < c.share * 2.0 * pi && (c.inside ? distance < r : distance > r + 0.1 * r + 4.0))
                    luma[static_cast<size_t>(y) * f.width + x] = c.inside ? 20 : 200;
            }
        }
        const fisheye::LumaPlane plane{luma.data(), f.width, f.height, f.width};
        const char *fault = fisheye::CircleFault(plane, circle, 85);
        if (c.fault == nullptr)
            EXPECT_EQ(nullptr, fault) << fault;
        else
            EXPECT_STREQ(c.fault, fault);
    }
}

} // namespace
