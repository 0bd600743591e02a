// The block's correction model and the preview.

#include "gcac.h"

#include "CheckerScene.h"
#include "GcacTestConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using gcactest::CheckerScene;

namespace {

// Manual mode with the calibration tool's preset start values.
gcac_calib_cfg Defaults(const CheckerScene &scene)
{
    gcac_calib_cfg cfg = gcactest::DefaultConfig(scene.width, scene.height, scene.bayer, scene.black, 1);
    const int32_t red[3] = {-29, -4, 22};
    const int32_t blue[3] = {7, 20, -26};
    memcpy(cfg.init_red, red, sizeof(red));
    memcpy(cfg.init_blue, blue, sizeof(blue));
    return cfg;
}

struct Planes {
    std::vector<uint16_t> r, g, b;
    gcac_rgb_planes p;
    explicit Planes(size_t n) : r(n, 0xAAAA), g(n, 0xAAAA), b(n, 0xAAAA), p{r.data(), g.data(), b.data()} {}
};

struct EdgeOffset {
    double measured = 0.0; // mean R edge position less G edge position, outward positive
    double injected = 0.0; // mean true R displacement at the same edges
};

// R edges against G edges on rows near the middle, between 0.5 and 0.95 of the half width
// on both sides; each edge at the middle of its G plateaus.
EdgeOffset MeanEdgeOffset(const CheckerScene &scene, const synthcap::CaptureTruth &truth, const Planes &planes)
{
    const int w = scene.width;
    double sum = 0.0;
    double injected = 0.0;
    int count = 0;
    for (int y = scene.height / 2 - 2; y <= scene.height / 2 + 2; ++y) {
        std::vector<double> r(w), g(w);
        for (int x = 0; x < w; ++x) {
            r[x] = planes.r[y * w + x];
            g[x] = planes.g[y * w + x];
        }
        for (int x = 8; x + 9 < w; ++x) {
            const double distance = std::fabs(x + 0.5 - scene.CentreX()) / scene.CentreX();
            if (distance < 0.5 || distance > 0.95)
                continue;
            const double level = (g[x - 8] + g[x + 9]) / 2.0;
            if ((g[x] - level) * (g[x + 1] - level) >= 0)
                continue; // no G edge between x and x + 1
            const double gEdge = gcactest::CrossingNear(g, x, x + 1, level);
            const double rEdge = gcactest::CrossingNear(r, x - 4, x + 5, level);
            if (rEdge < 0)
                continue;
            sum += (rEdge - gEdge) * (x > w / 2 ? 1 : -1);
            injected += std::fabs(gcactest::TrueDisplacementX(truth, 0, x));
            ++count;
        }
    }
    EdgeOffset offset;
    if (count > 0) {
        offset.measured = sum / count;
        offset.injected = injected / count;
    }
    return offset;
}

TEST(GcacCorrection, RemovesMostOfTheRedOffset)
{
    CheckerScene scene;
    const synthcap::Capture capture = scene.Render();
    const std::vector<uint16_t> &frame = capture.frames[0];
    gcac_calib_cfg cfg = Defaults(scene);
    testing::internal::CaptureStdout();
    ASSERT_EQ(gcac_calib(frame.data(), &cfg), 0);
    testing::internal::GetCapturedStdout();

    Planes corrected(frame.size());
    ASSERT_EQ(gcac_cor(frame.data(), &corrected.p, &cfg), 0);
    for (size_t i = 0; i < frame.size(); ++i)
        ASSERT_LE(std::max({corrected.r[i], corrected.g[i], corrected.b[i]}), 4095);

    // The same frame through the model with no displacement shows the injected offset.
    gcac_calib_cfg none = cfg;
    memset(none.result.param_red, 0, sizeof(none.result.param_red));
    memset(none.result.param_blue, 0, sizeof(none.result.param_blue));
    Planes uncorrected(frame.size());
    ASSERT_EQ(gcac_cor(frame.data(), &uncorrected.p, &none), 0);

    const EdgeOffset before = MeanEdgeOffset(scene, capture.truth, uncorrected);
    const EdgeOffset after = MeanEdgeOffset(scene, capture.truth, corrected);
    // R lies outside G by 1 to 2 pixels there; the G detail the model adds to R pulls the
    // uncorrected edges part of the way already.
    EXPECT_GT(before.injected, 1.0);
    EXPECT_GT(before.measured, 0.5);
    EXPECT_LE(std::fabs(after.measured), before.injected / 3.0)
        << "injected " << before.injected << " uncorrected " << before.measured << " corrected " << after.measured;
    EXPECT_LT(std::fabs(after.measured), before.measured);
}

// With every parameter 0 the red output at an R site is the R sample itself.
TEST(GcacCorrection, ZeroParametersKeepTheSamplesOnTheirLattice)
{
    for (int bayer = 0; bayer < 4; ++bayer) {
        CheckerScene scene;
        scene.width = 64;
        scene.height = 48;
        scene.bayer = bayer;
        const std::vector<uint16_t> frame = scene.Render().frames[0];
        gcac_calib_cfg cfg = Defaults(scene);
        cfg.wb_auto = 0; // gains of 1.0
        cfg.result.hor_norm_shift = cfg.result.ver_norm_shift = 3;
        cfg.result.hor_norm_factor = cfg.result.ver_norm_factor = 31;
        Planes out(frame.size());
        ASSERT_EQ(gcac_cor(frame.data(), &out.p, &cfg), 0);
        // The two last rows and columns read their lattice neighbours (the reads stay inside).
        for (int y = 1; y < scene.height - 2; ++y) {
            for (int x = 1; x < scene.width - 2; ++x) {
                const int code = bayer ^ (((y & 1) << 1) | (x & 1));
                const int i = y * scene.width + x;
                const uint16_t *plane = code == 0 ? out.r.data() : code == 3 ? out.b.data() : out.g.data();
                ASSERT_EQ(plane[i], frame[i] - scene.black) << bayer << " " << x << "," << y;
            }
        }
    }
}

TEST(GcacCorrection, RefusesWhatItCannotCorrect)
{
    CheckerScene scene;
    scene.width = 64;
    scene.height = 48;
    const std::vector<uint16_t> frame = scene.Render().frames[0];
    gcac_calib_cfg cfg = Defaults(scene);
    cfg.result.hor_norm_shift = cfg.result.ver_norm_shift = 3;
    cfg.result.hor_norm_factor = cfg.result.ver_norm_factor = 31;
    Planes out(frame.size());
    ASSERT_EQ(gcac_cor(frame.data(), &out.p, &cfg), 0);
    // A normalisation that puts the corner beyond the block's range.
    gcac_calib_cfg far = cfg;
    far.result.hor_norm_shift = 0;
    far.result.hor_norm_factor = 255;
    EXPECT_EQ(gcac_cor(frame.data(), &out.p, &far), -1);
    // A centre offset at the end of its field is beyond the range too (its square would not fit).
    far = cfg;
    far.hor_offset = INT32_MAX;
    testing::internal::CaptureStdout();
    EXPECT_EQ(gcac_cor(frame.data(), &out.p, &far), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("hor_norm_shift/hor_norm_factor"), std::string::npos);
    // Too few rows or columns for the lattice reads.
    gcac_calib_cfg small = cfg;
    small.height = 7;
    EXPECT_EQ(gcac_cor(frame.data(), &out.p, &small), -1);
    small = cfg;
    small.width = 3;
    EXPECT_EQ(gcac_cor(frame.data(), &out.p, &small), -1);
    small.width = 4;
    small.height = 8;
    EXPECT_EQ(gcac_cor(frame.data(), &out.p, &small), 0);
    EXPECT_EQ(gcac_cor(nullptr, &out.p, &cfg), -1);
    EXPECT_EQ(gcac_cor(frame.data(), nullptr, &cfg), -1);
    // Results beyond -256..255, a Bayer order beyond 0..3 and a black level beyond 12 bits.
    for (const auto &change : std::vector<void (*)(gcac_calib_cfg &)>{
             [](gcac_calib_cfg &c) { c.result.param_red[1] = 256; },
             [](gcac_calib_cfg &c) { c.result.param_blue[2] = -257; },
             [](gcac_calib_cfg &c) { c.bayer = 4; },
             [](gcac_calib_cfg &c) { c.black_level[2] = 4096; }}) {
        gcac_calib_cfg refused = cfg;
        change(refused);
        Planes kept(frame.size());
        EXPECT_EQ(gcac_cor(frame.data(), &kept.p, &refused), -1);
        EXPECT_EQ(kept.r, Planes(frame.size()).r);
    }
}

struct Picture {
    std::vector<uint8_t> planes[3];
    algVIDEO_FRAME_S frame = {};
    Picture(size_t n)
    {
        for (int k = 0; k < 3; ++k) {
            planes[k].assign(n, 0x5A);
            frame.pVirAddr[k] = planes[k].data();
        }
    }
};

TEST(GcacPreview, ToneCurveEndsAndMiddle)
{
    const size_t n = 4 * 3;
    struct Case {
        uint16_t value;
        uint8_t first; // byte of plane 0
    };
    // 0 maps to 1; 4095 saturates; 2048 lies just past entry 128 (3012 / 4095).
    for (const Case &c : std::vector<Case>{{0, 1}, {4095, 255}, {2048, 188}}) {
        std::vector<uint16_t> r(n, c.value), g(n, c.value), b(n, c.value);
        gcac_rgb_planes planes{r.data(), g.data(), b.data()};
        Picture picture(n);
        ASSERT_EQ(bmp_show(&planes, &picture.frame, 4, 3), 0);
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(picture.planes[0][i], c.first) << c.value;
        if (c.value != 2048) {
            for (int k = 1; k < 3; ++k)
                EXPECT_EQ(picture.planes[k][0], c.first) << c.value << " plane " << k;
        }
    }
    // A ramp gives a rising curve.
    std::vector<uint16_t> ramp(4096);
    for (int i = 0; i < 4096; ++i)
        ramp[i] = static_cast<uint16_t>(i);
    gcac_rgb_planes planes{ramp.data(), ramp.data(), ramp.data()};
    Picture picture(4096);
    ASSERT_EQ(bmp_show(&planes, &picture.frame, 4096, 1), 0);
    for (int i = 1; i < 4096; ++i)
        ASSERT_GE(picture.planes[0][i], picture.planes[0][i - 1]) << i;
}

TEST(GcacPreview, RefusesMissingArgumentsBeforeWriting)
{
    std::vector<uint16_t> r(12, 100);
    gcac_rgb_planes planes{r.data(), r.data(), r.data()};
    Picture picture(12);
    EXPECT_EQ(bmp_show(&planes, &picture.frame, 4, 0), -1);
    EXPECT_EQ(bmp_show(&planes, &picture.frame, 0, 3), -1);
    EXPECT_EQ(bmp_show(nullptr, &picture.frame, 4, 3), -1);
    gcac_rgb_planes missing{r.data(), nullptr, r.data()};
    EXPECT_EQ(bmp_show(&missing, &picture.frame, 4, 3), -1);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(picture.planes[k], std::vector<uint8_t>(12, 0x5A));
}

} // namespace
