// The calibration on dark frames rendered from a sensor's physics at ISO 100 to 6400, 10 to 16
// bits and with two conversion gains, read noise up to half the pedestal: the meshes give back the
// black level; clipped versions are refused. Then each rule that refuses dark frames on the
// nearest frames on both sides of its cut.

#include "LblcTestSupport.h"

#include "SynthCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using lblctest::Config;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 4;

// Dark frames of a pedestal with a bowl (an eighth of the pedestal more at the corners).
synthcap::SceneSpec DarkScene(int bits, double pedestal, const synthcap::NoiseModel &noise, int iso)
{
    synthcap::SceneSpec scene = synthcap::BasicScene(synthcap::SceneKind::Black, "lblc");
    scene.name = "lblc_dark_" + std::to_string(bits) + "_" + std::to_string(iso);
    scene.format.width = kWidth;
    scene.format.height = kHeight;
    scene.format.frames = kFrames;
    scene.format.bits = bits;
    scene.black.levels = {pedestal, pedestal, pedestal, pedestal};
    scene.black.bowl = pedestal / 8.0;
    scene.noise = noise;
    scene.iso = iso;
    scene.seed = std::uint64_t(iso) * 16 + std::uint64_t(bits);
    return scene;
}

class LblcDark : public ::testing::Test
{
protected:
    // Renders and calibrates; the status and the table.
    int Calibrate(const synthcap::SceneSpec &scene, synthcap::Capture &capture, isp_cmos_lblc &table)
    {
        capture = synthcap::MustRender(scene);
        synthcap::WrittenFiles files;
        std::string error;
        EXPECT_TRUE(synthcap::WriteCapture(capture, m_folder.File(""), files, error)) << error;
        m_path = files.raw;
        const isp_lblc_calibration_cfg cfg = Config(m_path, scene.format.width, scene.format.height,
                                                    scene.format.bits, scene.format.frames);
        return mpi_isp_lblc_calibration(&cfg, &table);
    }

    lblctest::Folder m_folder;
    std::string m_path;
};

// The largest distance, in codes at the frames' bits, of an interior node from the rendered black
// level at its place.
double WorstInteriorNode(const isp_cmos_lblc &table, const synthcap::Capture &capture, int bits)
{
    isp_cmos_lblc copy = table;
    double worst = 0.0;
    for (int ch = 0; ch < 4; ++ch) {
        const uint16_t *mesh = lblctest::Mesh(copy, ch);
        lblctest::ForEachInteriorNode(kWidth, kHeight, 60, [&](int i, int j, int x, int y) {
            const double truth = capture.truth.BlackAt(ch, 2 * x + (ch & 1), 2 * y + (ch >> 1));
            worst = std::max(worst, std::abs(std::ldexp(mesh[i * LBLC_GRID + j], bits - 16) - truth));
        });
    }
    return worst;
}

struct DarkCase {
    const char *name;
    int bits;
    double pedestal;
    double topSigma; // read noise at ISO 6400, DN
    int dcg;
};

class LblcPhysics : public LblcDark, public ::testing::WithParamInterface<DarkCase>
{
};

// Every ISO's dark frames are taken and their meshes lie within 0.5 codes, one mesh code (the
// smoothing's result is truncated to 16 bits) and a twentieth of the read noise of the rendered
// black level (the smoothing averages thousands of samples; normal noise cut at 0 in 2 % of the
// samples lifts the mean by 0.01 of its deviation).
TEST_P(LblcPhysics, MeshesGiveBackTheBlackLevelAtEveryIso)
{
    const DarkCase &param = GetParam();
    const synthcap::PhotonSensor sensor = synthcap::PhotonSensor::WithReadSigma(param.bits, 6400, param.topSigma, param.dcg);
    for (int iso : {100, 400, 1600, 6400}) {
        SCOPED_TRACE("ISO " + std::to_string(iso));
        synthcap::Capture capture;
        auto table = lblctest::Table();
        ASSERT_EQ(Calibrate(DarkScene(param.bits, param.pedestal, sensor.Noise(), iso), capture, *table), 0)
            << g_debug_info;
        EXPECT_LE(WorstInteriorNode(*table, capture, param.bits),
                  0.5 + std::ldexp(1.0, param.bits - 16) + 0.05 * sensor.ReadSigma(iso));
    }
}

INSTANTIATE_TEST_SUITE_P(SensorExtremes, LblcPhysics,
                         ::testing::Values(DarkCase{"Bits10", 10, 64, 32, 0}, DarkCase{"Bits12", 12, 64, 32, 0},
                                           DarkCase{"Bits14", 14, 256, 128, 0}, DarkCase{"Bits16", 16, 1024, 512, 0},
                                           DarkCase{"Bits12Dcg", 12, 64, 32, 800}),
                         [](const ::testing::TestParamInfo<DarkCase> &info) { return std::string(info.param.name); });

// The same sensor's dark frames clipped: the pedestal subtracted before the file (half the
// samples at 0) and read noise as large as the pedestal (16 % at 0). Refused naming the channel;
// the caller's table stays as it was.
TEST_F(LblcDark, ClippedDarkFramesAreRefused)
{
    const struct {
        const char *name;
        double pedestal;
        double sigma;
    } cases[] = {{"pedestal subtracted", 0.0, 32.0}, {"read noise of the pedestal", 64.0, 64.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        synthcap::SceneSpec scene = DarkScene(12, c.pedestal, synthcap::PhotonSensor::WithReadSigma(12, 6400, c.sigma).Noise(), 6400);
        scene.black.bowl = 0.0;
        synthcap::Capture capture;
        auto table = lblctest::FlatTable(7, 7);
        const isp_cmos_lblc before = *table;
        EXPECT_EQ(Calibrate(scene, capture, *table), -1);
        EXPECT_NE(std::string(g_debug_info).find("the dark frames are clipped in the R channel: "), std::string::npos)
            << g_debug_info;
        EXPECT_EQ(std::memcmp(&before, table.get(), sizeof(before)), 0);
    }
}

// At most 5 % of a channel's samples at 0 or at white: normal noise (24 DN) about a level that
// puts 4 % of them there is taken, 6 % is refused; at 0 and at white.
TEST_F(LblcDark, AtMostFivePercentOfTheSamplesMayClip)
{
    const double sigma = 24.0, white = 4095.0;
    for (const synthcap::ClipCutCase &c : synthcap::ClipCutCases()) {
        SCOPED_TRACE(c.name);
        // Samples round to 0 below 0.5 and to white from white - 0.5 on.
        const double z = synthcap::NormalTailDistance(c.share);
        const double level = c.atWhite ? white - 0.5 - z * sigma : 0.5 + z * sigma;
        synthcap::SceneSpec scene = DarkScene(12, level, synthcap::ReadNoiseOnly(sigma), 800);
        scene.black.bowl = 0.0;
        synthcap::Capture capture;
        auto table = lblctest::Table();
        const int status = Calibrate(scene, capture, *table);
        if (c.taken) {
            EXPECT_EQ(status, 0) << g_debug_info;
        } else {
            EXPECT_EQ(status, -1);
            EXPECT_NE(std::string(g_debug_info).find("of its samples lie at 0 or at the 12-bit white 4095 (at most 5 % "
                                                     "are taken)!"),
                      std::string::npos)
                << g_debug_info;
        }
    }
}

// The average of the dark frames spreads by at most a sixteenth of the white level: normal noise
// of 0.9 of that (after averaging) is taken, of 1.1 refused.
TEST_F(LblcDark, TheirAverageSpreadsByAtMostASixteenthOfTheRange)
{
    const double white16 = double(4095 << 4);
    for (const double share : {0.9, 1.1}) {
        SCOPED_TRACE(share);
        // One frame's deviation at 12 bits whose average over the frames is share / 16 of white.
        const double sigma = share * white16 / 16.0 / 16.0 * std::sqrt(double(kFrames));
        synthcap::SceneSpec scene = DarkScene(12, 2048.0, synthcap::ReadNoiseOnly(sigma), 800);
        scene.black.bowl = 0.0;
        synthcap::Capture capture;
        auto table = lblctest::Table();
        const int status = Calibrate(scene, capture, *table);
        if (share < 1.0) {
            EXPECT_EQ(status, 0) << g_debug_info;
        } else {
            EXPECT_EQ(status, -1);
            EXPECT_NE(std::string(g_debug_info).find("no dark frame in the R channel: its samples spread by"),
                      std::string::npos)
                << g_debug_info;
        }
    }
}

// A mesh node at white or at 0 holds no black level: uniform frames at white and at 0 are refused,
// one code below white and one above 0 are taken (10, 12 and 16 bits; at 16 bits two above 0: the
// smoothing's truncation to 16 bits may lose a code, as it does for every node).
TEST_F(LblcDark, MeshNodesOneCodeInsideTheRangeAreTaken)
{
    const int w = 120, h = 88;
    for (int bits : {10, 12, 16}) {
        const int white = (1 << bits) - 1;
        const struct {
            int level;
            bool taken;
        } cases[] = {{white, false}, {white - 1, true}, {0, false}, {bits < 16 ? 1 : 2, true}};
        for (const auto &c : cases) {
            SCOPED_TRACE(std::to_string(bits) + " bits, level " + std::to_string(c.level));
            const std::vector<uint16_t> frame(w * h, uint16_t(c.level));
            const std::string path = m_folder.File("uniform.raw");
            ASSERT_TRUE(lblctest::WriteFrames(path, {frame, frame}));
            const isp_lblc_calibration_cfg cfg = Config(path, w, h, bits, 2);
            auto table = lblctest::Table();
            const int status = mpi_isp_lblc_calibration(&cfg, table.get());
            if (c.taken) {
                EXPECT_EQ(status, 0) << g_debug_info;
                EXPECT_NEAR(table->lblc_lut.offset_r, c.level << (16 - bits), 1);
            } else {
                EXPECT_EQ(status, -1);
                EXPECT_NE(std::string(g_debug_info).find("no usable signal in the R channel: mesh node (0, 0)"),
                          std::string::npos)
                    << g_debug_info;
            }
        }
    }
}

} // namespace
