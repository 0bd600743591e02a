// The noise calibration on flat fields rendered from a sensor's physics (shot noise of gain k,
// read noise, a pedestal, clipping at 0 and white, 10 to 16 bits, two conversion gains) at
// ISO 100 to 6400, with read noise up to half the pedestal: each ISO's line is recovered; clipped
// versions are refused. Then each flat-field rule on the nearest data on both sides of its cut.

#include "NoiseTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

namespace {

using noisetest::FlatOptions;
using noisetest::FlatSeries;

const std::vector<int> kAllIsos = {100, 200, 400, 800, 1600, 3200, 6400};

// The configuration of a series with the analogue gain reaching ISO 6400.
std::unique_ptr<nr_calibration> Config(const FlatSeries &series, int dcg_iso)
{
    auto cfg = series.Config();
    cfg->again_max = 64 * 1024;
    cfg->dcg_level = dcg_iso;
    return cfg;
}

struct PhysicsCase {
    const char *name;
    int bits;
    double pedestal;
    std::vector<int> isos;
    double topSigma; // read noise at the top ISO, DN
    int dcg;
    double dark;
    double bright;
};

class NoisePhysics : public ::testing::TestWithParam<PhysicsCase>
{
};

TEST_P(NoisePhysics, RecoversEveryIsosLine)
{
    const PhysicsCase &param = GetParam();
    const synthcap::PhotonSensor sensor = synthcap::PhotonSensor::WithReadSigma(param.bits, param.isos.back(), param.topSigma, param.dcg);
    FlatOptions options;
    options.bits = param.bits;
    options.pedestal = param.pedestal;
    options.dark = param.dark;
    options.bright = param.bright;
    const FlatSeries series(sensor.Noise(), param.isos, FlatSeries::kFrames, options);
    ASSERT_TRUE(series.ok()) << series.error();
    auto cfg = Config(series, param.dcg);
    auto res = noisetest::MakeResult();
    ASSERT_EQ(NrCalibMainCall2Raw_wrap(cfg.get(), res.get()), 0) << res->msg;
    for (size_t j = 0; j < param.isos.size(); ++j) {
        const noisetest::IsoTruth &truth = series.truth()[j];
        SCOPED_TRACE("ISO " + std::to_string(truth.iso));
        noisetest::ExpectIsoLine(*res, j, truth);
    }
}

// Pedestals of 64 DN at 12 bits (scaled with the bits above; a twentieth of a code above a whole
// code, as the calibration measures a whole code's black level), read noise of half the pedestal at
// ISO 6400 (the black frames then hold 2 % of their samples at 0), the 24 DN at ISO 800,
// dim and bright flats (the brightest block at 80 % of the range).
INSTANTIATE_TEST_SUITE_P(
    SensorExtremes, NoisePhysics,
    ::testing::Values(PhysicsCase{"Bits12", 12, 64.05, kAllIsos, 32, 0, 0.01, 0.5},
                      PhysicsCase{"Bits12ReadNoise24AtIso800", 12, 64.05, {100, 200, 400, 800}, 24, 0, 0.01, 0.5},
                      PhysicsCase{"Bits10", 10, 64.05, kAllIsos, 32, 0, 0.01, 0.5},
                      PhysicsCase{"Bits14", 14, 256.05, kAllIsos, 128, 0, 0.01, 0.5},
                      PhysicsCase{"Bits16", 16, 1024.05, kAllIsos, 512, 0, 0.01, 0.5},
                      PhysicsCase{"Bits12Dcg", 12, 64.05, kAllIsos, 32, 800, 0.01, 0.5},
                      PhysicsCase{"Bits14Dcg", 14, 256.05, kAllIsos, 128, 800, 0.01, 0.5},
                      PhysicsCase{"Dim", 12, 64.05, kAllIsos, 32, 0, 0.005, 0.1},
                      PhysicsCase{"Bright", 12, 64.05, kAllIsos, 32, 0, 0.01, 0.8}),
    [](const ::testing::TestParamInfo<PhysicsCase> &info) { return std::string(info.param.name); });

// Clipped versions of the same sensor at one ISO: the pedestal subtracted before the file (half
// the dark noise at 0), read noise as large as the pedestal, a bright flat beyond white. The ISO
// fails naming the flat field, and no line is written.
TEST(NoisePhysicsClipped, ClippedFlatFieldsAreRefused)
{
    const struct {
        const char *name;
        double pedestal;
        double sigma;
        double bright;
        const char *file;
    } cases[] = {
        {"pedestal subtracted", 0.0, 32, 0.5, "of the dark flat field"},
        {"read noise of the pedestal", 64.0, 64, 0.5, "of the dark flat field"},
        {"bright beyond white", 64.0, 32, 1.2, "of the bright flat field"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FlatOptions options;
        options.pedestal = c.pedestal;
        options.bright = c.bright;
        const FlatSeries series(synthcap::PhotonSensor::WithReadSigma(12, 6400, c.sigma).Noise(), {6400}, FlatSeries::kFrames, options);
        ASSERT_TRUE(series.ok()) << series.error();
        auto cfg = Config(series, 0);
        calib_tmp_result table[NR_MAX_ISO] = {};
        auto res = noisetest::MakeResult();
        testing::internal::CaptureStdout();
        EXPECT_EQ(nr_calib_main_call2_raw(cfg.get(), 0, table, 0, res.get()), 2);
        testing::internal::GetCapturedStdout();
        const std::string msg = res->msg;
        EXPECT_NE(msg.find(c.file), std::string::npos) << msg;
        EXPECT_TRUE(msg.find("is clipped") != std::string::npos || msg.find("has no noise") != std::string::npos)
            << msg;
        EXPECT_EQ(table[0].kb[0].k, 0.0);
    }
}

// The rules at their cuts. One ISO (800) of a 12-bit sensor whose dark and bright files are
// rendered apart, so that one file sits at a cut while the other is an ordinary flat field.
class NoiseFlatFieldCuts : public ::testing::Test
{
protected:
    static constexpr int kIso = 800;
    static constexpr int kWhite = 4095;

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The ordinary files: the gain ramp, read noise 8 DN, black level 256.
        m_plain = synthcap::PhotonSensor::WithReadSigma(12, kIso, 8.0).Noise();
        ASSERT_TRUE(Render("black", m_plain, 0.0, FlatOptions(), m_black));
        ASSERT_TRUE(Render("dark", m_plain, 0.04, FlatOptions(), m_dark));
        ASSERT_TRUE(Render("bright", m_plain, 0.5, FlatOptions(), m_bright));
    }

    bool Render(const std::string &name, const synthcap::NoiseModel &noise, double exposure, FlatOptions options,
                std::string &path, double *clipped = nullptr)
    {
        options.pedestal = options.pedestal == FlatOptions().pedestal ? 256.0 : options.pedestal;
        synthcap::Capture capture;
        std::string error;
        const synthcap::SceneSpec scene =
            noisetest::FlatScene(noise, kIso, exposure, ++m_seed, FlatSeries::kFrames, options);
        if (!noisetest::RenderRaw(scene, m_dir.path().toStdString(), name + std::to_string(m_seed), capture, path,
                                  error)) {
            ADD_FAILURE() << error;
            return false;
        }
        if (clipped != nullptr)
            *clipped = noisetest::WorstClipFraction(capture, noisetest::GridRects(6, 4, 48, 48), FlatSeries::kWidth, 12);
        return true;
    }

    // Runs the ISO with the given files; the status and the message.
    int Run(const std::string &black, const std::string &dark, const std::string &bright, std::string &msg)
    {
        auto cfg = noisetest::MakeConfig(FlatSeries::kWidth, FlatSeries::kHeight, noisetest::GridRects(6, 4, 48, 48));
        nr_iso_info &info = cfg->iso_info[0];
        info.iso = kIso;
        info.frame_num = FlatSeries::kFrames;
        noisetest::SetPath(info.black_path, black);
        noisetest::SetPath(info.dark_path, dark);
        noisetest::SetPath(info.bright_path, bright);
        cfg->iso_num = 1;
        calib_tmp_result table[NR_MAX_ISO] = {};
        auto res = noisetest::MakeResult();
        testing::internal::CaptureStdout();
        const int status = nr_calib_main_call2_raw(cfg.get(), 0, table, 0, res.get());
        testing::internal::GetCapturedStdout();
        msg = res->msg;
        return status;
    }

    QTemporaryDir m_dir;
    synthcap::NoiseModel m_plain;
    std::string m_black, m_dark, m_bright;
    std::uint64_t m_seed = 0;
};

TEST_F(NoiseFlatFieldCuts, TheOrdinaryFilesAreTaken)
{
    std::string msg;
    EXPECT_EQ(Run(m_black, m_dark, m_bright, msg), 0) << msg;
}

// At most 5 % of a block's samples at 0 or at white: a flat of normal noise (24 DN) about a level
// that puts 4 % of the dimmest or brightest block there is taken, one at 6 % is refused.
TEST_F(NoiseFlatFieldCuts, AtMostFivePercentOfTheSamplesMayClip)
{
    const double sigma = 24.0;
    for (const synthcap::ClipCutCase &c : synthcap::ClipCutCases()) {
        SCOPED_TRACE(c.name);
        const double z = synthcap::NormalTailDistance(c.share);
        FlatOptions flat;
        flat.ramp = false;
        std::string black = m_black, dark = m_dark, bright = m_bright;
        double clipped = 0.0;
        if (c.atWhite) {
            // The sample rounds to white from kWhite - 0.5 on.
            const double level = kWhite - 0.5 - z * sigma;
            flat.pedestal = 256.0;
            ASSERT_TRUE(Render("bright", synthcap::ReadNoiseOnly(sigma), (level - 256.0) / kWhite, flat, bright, &clipped));
        } else {
            // Without black frames the configured black level 0 is used; the sample rounds to 0
            // from 0.5 down.
            black = "/nonexistent/black.raw";
            flat.pedestal = 0.5 + z * sigma;
            ASSERT_TRUE(Render("dark", synthcap::ReadNoiseOnly(sigma), 0.0, flat, dark, &clipped));
        }
        // The premise: the worst of the 96 blocks and channels holds about the share the case
        // names (a little more: the largest of them), on its side of the cut.
        if (c.taken)
            EXPECT_TRUE(clipped > 0.035 && clipped < 0.05) << clipped;
        else
            EXPECT_TRUE(clipped > 0.055 && clipped < 0.075) << clipped;
        std::string msg;
        const int status = Run(black, dark, bright, msg);
        if (c.taken) {
            EXPECT_EQ(status, 0) << msg;
        } else {
            EXPECT_EQ(status, 2);
            EXPECT_NE(msg.find(c.atWhite ? "of the bright flat field" : "of the dark flat field"), std::string::npos)
                << msg;
            EXPECT_NE(msg.find("is clipped: "), std::string::npos) << msg;
            EXPECT_NE(msg.find("of its samples lie at 0 or at the 12-bit white 4095 (at most 5 % are taken)!!"),
                      std::string::npos)
                << msg;
        }
    }
}

// A standard deviation of at most a fifth of the range: a bright flat at half the range with
// normal noise of 0.19 of the range (0.9 % of its samples clip) is taken, one of 0.21 (1.7 %
// clip, below the clipping cut) is noise over the whole range.
TEST_F(NoiseFlatFieldCuts, NoiseOfAtMostAFifthOfTheRange)
{
    for (const double share : {0.19, 0.21}) {
        SCOPED_TRACE(share);
        FlatOptions flat;
        flat.ramp = false;
        flat.pedestal = 256.0;
        std::string bright;
        double clipped = 0.0;
        ASSERT_TRUE(Render("bright", synthcap::ReadNoiseOnly(share * kWhite), (kWhite / 2.0 - 256.0) / kWhite, flat, bright, &clipped));
        EXPECT_LT(clipped, 0.05);
        std::string msg;
        const int status = Run(m_black, m_dark, bright, msg);
        if (share < 0.2) {
            EXPECT_EQ(msg.find("flat field"), std::string::npos) << msg;
            EXPECT_EQ(status, 0) << msg;
        } else {
            EXPECT_EQ(status, 2);
            EXPECT_NE(msg.find("of the bright flat field"), std::string::npos) << msg;
            EXPECT_NE(msg.find("is no flat field: its noise (standard deviation"), std::string::npos) << msg;
        }
    }
}

} // namespace
