// The calibration run (ISO walk, extension by gain scaling, chart points, progress) and the
// conversion of a stored ISO table.

#include "NoiseTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

namespace {

using noisetest::FlatSeries;
using noisetest::MakeResult;

// The low and high parameter sets are made equal, so a series built on this model brings no
// difference between the two into a test. Steps and ratios the tests look for must then come from
// the calibration itself.
synthcap::NoiseModel PlainNoise()
{
    synthcap::NoiseModel noise;
    noise.low = {0.002, 0.2, 1e-5, 0.01, 20.0};
    noise.high = noise.low;
    return noise;
}

class NoiseRun : public ::testing::Test
{
};

// One run is watched from a second thread, then repeated on the same configuration and result with
// the extension off. Five captured ISOs become twelve by doubling the last: 1600 * 2^7 = 204800.
TEST_F(NoiseRun, ExtendsTheIsoListAboveTheBaseIsoByGainScaling)
{
    const FlatSeries series(PlainNoise(), {100, 200, 400, 800, 1600}, 3);
    ASSERT_TRUE(series.ok()) << series.error();
    auto cfg = series.Config();
    auto res = MakeResult();
    // The progress is read from another thread while the run goes on.
    std::atomic<bool> done{false};
    // Only the test's own thread touches the counter and the flag, so neither has to be atomic;
    // the worker shares nothing but done with the loop.
    int polls = 0;
    bool in_range = true;
    std::thread run([&] {
        EXPECT_EQ(NrCalibMainCall2Raw_wrap(cfg.get(), res.get()), 0);
        // Set after the call has returned, whatever its code, so that a failing run ends the
        // polling loop too.
        done = true;
    });
    while (!done) {
        const int progress = GetNRCurIsoNum();
        // The limit is 12 and not 5 because the progress also counts the ISOs added by extension.
        // The flag gathers the verdict so that a bad value gives one failure rather than one for
        // each poll.
        in_range = in_range && progress >= 0 && progress <= 12;
        ++polls;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The join must come before the first ASSERT below: a fatal failure returns from the test, and
    // destroying a thread that is still joinable terminates the program.
    run.join();
    EXPECT_TRUE(in_range);
    EXPECT_GT(polls, 0);
    // The progress keeps its last value after the run, and here it equals the length of the
    // extended list.
    EXPECT_EQ(GetNRCurIsoNum(), 12);
    ASSERT_EQ(res->iso_num, 12);
    const int expected[12] = {100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600, 51200, 102400, 204800};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(res->iso_value[i], expected[i]);
    // Index 5 is the first extended ISO, 3200. Doubling the gain multiplies the slope k by 2 and
    // the intercept b, a variance, by 2 * 2 = 4. Over the seven steps up to ISO 204800 that makes
    // 128 times the k and 16384 times the b of ISO 1600.
    for (int i = 5; i < 12; ++i) {
        EXPECT_DOUBLE_EQ(res->kb[i].kb[0].k, 2 * res->kb[i - 1].kb[0].k);
        EXPECT_DOUBLE_EQ(res->kb[i].kb[0].b, 4 * res->kb[i - 1].kb[0].b);
    }
    EXPECT_EQ(res->coef_num, 12);
    EXPECT_EQ(cfg->iso_info[5].iso, 0); // records past iso_num are cleared

    // Without extension the walk stops after the captured records.
    cfg->iso_ext_enable = 0;
    // The result still holds the twelve ISOs of the first run, so the checks that follow also show
    // that a new run clears old entries: iso_value[5] goes from 3200 back to 0.
    EXPECT_EQ(NrCalibMainCall2Raw_wrap(cfg.get(), res.get()), 0);
    EXPECT_EQ(GetNRCurIsoNum(), 5);
    EXPECT_EQ(res->iso_num, 5);
    EXPECT_EQ(res->iso_value[5], 0);
}

TEST_F(NoiseRun, CapturedIsoAboveTheBaseIsScaledNotMeasured)
{
    const FlatSeries series(PlainNoise(), {400, 800, 1600}, 3);
    ASSERT_TRUE(series.ok()) << series.error();
    auto cfg = series.Config();
    // A fourth record is added by hand after the three of the series. Its dark path leads nowhere,
    // so the run can return 0 only if this ISO is derived from the 1600 record and its files are
    // left alone.
    cfg->iso_num = 4;
    cfg->iso_info[3].iso = 3200;
    cfg->iso_info[3].frame_num = 3;
    noisetest::SetPath(cfg->iso_info[3].dark_path, "/nonexistent/dark.raw"); // never opened
    auto res = MakeResult();
    ASSERT_EQ(NrCalibMainCall2Raw_wrap(cfg.get(), res.get()), 0) << res->msg;
    EXPECT_EQ(res->iso_value[3], 3200);
    EXPECT_DOUBLE_EQ(res->kb[3].kb[0].k, 2 * res->kb[2].kb[0].k);
    EXPECT_DOUBLE_EQ(res->kb[3].kb[0].b, 4 * res->kb[2].kb[0].b);
    EXPECT_EQ(res->coef_calib[11], 1600); // 3200 takes no part in the fit
}

TEST_F(NoiseRun, BaseIsoZeroWarnsAndFitsUpTo6400)
{
    // The lowest ISO, 3200, is already above 1600, so no record can serve as the base and the run
    // falls back to ISO 0.
    const FlatSeries series(PlainNoise(), {3200, 6400}, 3);
    ASSERT_TRUE(series.ok()) << series.error();
    auto cfg = series.Config();
    cfg->iso_ext_enable = 0;
    auto res = MakeResult();
    ASSERT_EQ(NrCalibMainCall2Raw_wrap(cfg.get(), res.get()), 0) << res->msg;
    // The messages are appended in the order they arise and the run still returns 0: these are
    // warnings, and msg_num counts one for each of the three lines.
    EXPECT_STREQ(res->msg, "Currently use raw data at iso 0 as the AGgain max raw data. Please capture raw data at iso "
                           "1600.\nIllegal DCG level. DCG level should not be in range [0, ISO_at_max_AGain).\n"
                           "Warning: Only 2 ISO levels for fitting, the fitting result may be uncorrect.\n");
    EXPECT_EQ(res->msg_num, 3.0);
    EXPECT_EQ(res->coef_calib[11], 6400);
}

TEST_F(NoiseRun, ChartShowsTheStepAtTheDcgLevel)
{
    const FlatSeries series(PlainNoise(), {100, 200, 400, 800}, 3);
    ASSERT_TRUE(series.ok()) << series.error();
    // The level 300 lies between two captured ISOs, while 400 falls on one. The two cases differ
    // in whether the upper segment needs a computed starting point.
    for (int dcg : {300, 400}) {
        auto cfg = series.Config();
        cfg->again_max = 8192; // ISO 800 at maximum gain
        cfg->dcg_level = dcg;
        auto res = MakeResult();
        ASSERT_EQ(NrCalibMainCall2Raw_wrap(cfg.get(), res.get()), 0) << res->msg;
        const double *c = res->coef_calib;
        // Two fitted lines of k over ISO: coefficients 6 and 7 are slope and intercept below the
        // DCG level, 1 and 2 those from the level upwards.
        const auto under = [c](int iso) { return c[6] * iso + c[7]; };
        const auto over = [c](int iso) { return c[1] * iso + c[2]; };
        std::vector<std::pair<int, double>> expected = {{100, res->kb[0].kb[0].k}, {200, res->kb[1].kb[0].k}};
        // The lower line is drawn up to one ISO short of the level, which makes the step visible.
        // For 300 the chart runs 100, 200, 299, 300, 400, 800; for 400 it runs 100, 200, 399, 400,
        // 800, where the measured point at 400 opens the upper part itself.
        expected.emplace_back(dcg - 1, under(dcg - 1));
        if (dcg == 300)
            expected.emplace_back(300, over(300));
        expected.emplace_back(400, res->kb[2].kb[0].k);
        expected.emplace_back(800, res->kb[3].kb[0].k);
        EXPECT_EQ(res->plot_points, expected) << dcg;
        // The run's own entry given the record again charts this run alone.
        ASSERT_EQ(nr_calib_main_call2_raw_wrap0(cfg.get(), res.get()), 0) << res->msg;
        EXPECT_EQ(res->plot_points, expected) << dcg;
    }
}

// A RAW file of an ISO that cannot be read fails the run with the measurement's code and a
// message naming the file; nothing is fitted.
TEST_F(NoiseRun, AFailedIsoStopsTheFitWithoutChartOrExtension)
{
    const FlatSeries series(PlainNoise(), {100, 200, 400}, 3);
    ASSERT_TRUE(series.ok()) << series.error();
    QTemporaryDir dir;
    const std::string empty = dir.filePath("empty.raw").toStdString();
    const std::string short_black = dir.filePath("black.raw").toStdString();
    const int samples = FlatSeries::kWidth * FlatSeries::kHeight;
    // With no frames given the file exists but is empty, so it can be opened and fails on the
    // frame count. The black file below holds one frame where three are needed.
    ASSERT_TRUE(noisetest::WriteFrames(empty, {}, 2));
    ASSERT_TRUE(noisetest::WriteFrames(short_black, {std::vector<uint16_t>(samples, 200)}, 2));
    const struct {
        const char *role;
        std::string path;
        bool noDark; // the record names its bright RAW as its dark RAW too
    } cases[] = {{"bright", "/nonexistent/bright.raw", false},
                 {"bright", empty, false},
                 {"dark", empty, false},
                 {"black", short_black, false},
                 {"bright", empty, true}};
    // Each case spoils the record at index 1, ISO 200, and starts from a fresh configuration, so
    // the records around it stay measurable and the message must name the right ISO. Where dark
    // and bright share the empty file, the bright one is reported.
    for (const auto &c : cases) {
        auto cfg = series.Config();
        nr_iso_info &info = cfg->iso_info[1];
        noisetest::SetPath(std::string(c.role) == "dark" ? info.dark_path
                           : std::string(c.role) == "bright" ? info.bright_path
                                                             : info.black_path,
                           c.path);
        if (c.noDark)
            noisetest::SetPath(info.dark_path, c.path);
        auto res = MakeResult();
        // The output is captured only to keep the log quiet and is then dropped. Each capture must
        // be ended before the next one starts, as googletest allows one at a time.
        testing::internal::CaptureStdout();
        EXPECT_EQ(NrCalibMainCall2Raw_wrap(cfg.get(), res.get()), 2) << c.path;
        testing::internal::GetCapturedStdout();
        const std::string msg = res->msg;
        const std::string expected =
            std::string("ISO=200: the ") + c.role + " RAW " + c.path + " cannot be opened or holds fewer than 3 frames!!\n";
        EXPECT_NE(msg.find(expected), std::string::npos) << msg;
        // This is the fit's complaint about a zero noise level. Its absence shows that the
        // unmeasured ISO was not handed on to the fit.
        EXPECT_EQ(msg.find("dark RAW may be too bright"), std::string::npos) << msg;
        EXPECT_TRUE(res->plot_points.empty());
        // The count stays at the three captured ISOs, so no extended ones were added after the
        // failure.
        EXPECT_EQ(res->iso_num, 3);
    }
}

TEST_F(NoiseRun, IsosAndSamplesThatCannotBeMeasuredAreRefusedWithTheirReason)
{
    const FlatSeries series(PlainNoise(), {100, 200, 400}, 3);
    ASSERT_TRUE(series.ok()) << series.error();
    QTemporaryDir dir;
    const std::string bright = dir.filePath("bright16.raw").toStdString();
    const int samples = FlatSeries::kWidth * FlatSeries::kHeight;
    // A bright flat of 16-bit codes in a RAW said to hold 12 bits.
    ASSERT_TRUE(noisetest::WriteFrames(bright, std::vector<std::vector<uint16_t>>(3, std::vector<uint16_t>(samples, 40000)), 2));
    // Code 3 stands for input refused before the measurement starts, code 2 for a fault found in
    // the samples. The sample 40000 is far above 4095, the largest 12-bit code.
    const struct {
        const char *name;
        std::function<void(nr_calibration &)> change;
        int code;
        std::string message;
    } cases[] = {
        {"ISO 0", [](nr_calibration &c) { c.iso_info[0].iso = 0; }, 3,
         "input error: iso_info[0] 0 is outside 1..6553600!!\n"},
        {"negative ISO", [](nr_calibration &c) { c.iso_info[0].iso = -100; }, 3,
         "input error: iso_info[0] -100 is outside 1..6553600!!\n"},
        {"bright above 12 bits", [&](nr_calibration &c) { noisetest::SetPath(c.iso_info[1].bright_path, bright); }, 2,
         "ISO=200: the bright RAW " + bright + " holds the sample 40000, above the 12-bit range!!\n"},
    };
    for (const auto &c : cases) {
        auto cfg = series.Config();
        // The change is applied to a configuration made anew for each case, so no fault carries
        // over into the next one.
        c.change(*cfg);
        auto res = MakeResult();
        testing::internal::CaptureStdout();
        EXPECT_EQ(NrCalibMainCall2Raw_wrap(cfg.get(), res.get()), c.code) << c.name;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string(res->msg).find(c.message), std::string::npos) << c.name << ": " << res->msg;
        EXPECT_TRUE(res->plot_points.empty()) << c.name;
        if (c.code == 3) { // refused before any RAW is read
            EXPECT_EQ(out.find("Entering nr_calib_main_call2_raw"), std::string::npos) << c.name;
        }
    }
    // The same bright flat at 16 bits is in range.
    auto cfg = series.Config();
    // The return code is left unchecked on purpose: the three bright frames are identical and have
    // no noise to measure, so the run may still fail for that reason. Only the range message must
    // be gone.
    noisetest::SetPath(cfg->iso_info[1].bright_path, bright);
    cfg->bit_depth = 16;
    auto res = MakeResult();
    testing::internal::CaptureStdout();
    NrCalibMainCall2Raw_wrap(cfg.get(), res.get());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(res->msg).find("bit range"), std::string::npos) << res->msg;
}

TEST_F(NoiseRun, ADcgLevelAboveEveryIsoLeavesNothingToFit)
{
    const FlatSeries series(PlainNoise(), {100, 200, 400}, 3);
    ASSERT_TRUE(series.ok()) << series.error();
    auto cfg = series.Config();
    cfg->again_max = 4096; // ISO 400 at maximum gain
    // The fit takes ISOs from the DCG level up to the ISO at maximum gain. From 800 up to 400 that
    // range is empty, so the warning about the level is followed by a failure with code 2.
    cfg->dcg_level = 800;
    auto res = MakeResult();
    EXPECT_EQ(NrCalibMainCall2Raw_wrap(cfg.get(), res.get()), 2);
    EXPECT_STREQ(res->msg, "Illegal DCG level. DCG level should not be in range [0, ISO_at_max_AGain).\n"
                           "No ISO level from DCG 800 up to ISO 400 for fitting.\n");
    EXPECT_TRUE(res->plot_points.empty());
}

// Builds a stored table whose k is linear and whose b is quadratic in the ISO, so a fit can be
// checked against known coefficients. ISO 100 gets k = 0.05 + 0.05 = 0.1 and b = 0.001 + 0.01 +
// 0.1 = 0.111. The list must fit the fixed arrays, as its length is not checked here.
nr_calibration_convin ConvInput(const std::vector<int> &isos, int again_max, int dcg)
{
    nr_calibration_convin in;
    // Entries past the given ISOs have to be zero, not leftovers from the stack, since the
    // conversion may write to and read from the list beyond iso_num.
    std::memset(&in, 0, sizeof(in));
    for (size_t i = 0; i < isos.size(); ++i) {
        in.iso_value[i] = isos[i];
        in.kb[i].kb[0].k = 0.0005 * isos[i] + 0.05;
        in.kb[i].kb[0].b = 1e-7 * isos[i] * isos[i] + 1e-4 * isos[i] + 0.1;
    }
    in.iso_num = static_cast<int>(isos.size());
    in.again_max = again_max;
    in.dcg_level = dcg;
    return in;
}

TEST_F(NoiseRun, ConversionFitsTheLeadingIsosUpToMaximumGain)
{
    // ISO 1600 corresponds to an again_max of 16384, that is 10.24 per ISO. 16000 / 10.24 = 1562.5
    // is cut to 1562, so 1563 misses the limit by one and drops out of the fit.
    nr_calibration_convin in = ConvInput({100, 200, 400, 800, 1563}, 16000, 0);
    nr_calibration_convout out;
    // The value 42 marks entries the conversion has not written; those from index 12 on must still
    // hold it afterwards.
    std::fill(std::begin(out.coef_calib), std::end(out.coef_calib), 42.0);
    out.coef_num = 0;
    testing::internal::CaptureStdout();
    const int ret = NrCalib_conv(&in, &out);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(ret, 0);
    EXPECT_EQ(out.coef_num, 11);
    EXPECT_EQ(out.coef_calib[11], 800); // four points: 1563 is above 1562
    for (int i = 12; i < 16; ++i)
        EXPECT_EQ(out.coef_calib[i], 42.0);
    // The slope and intercept that ConvInput put into k come back, which shows that the four
    // leading points were enough to recover the line.
    EXPECT_NEAR(out.coef_calib[1], 0.0005, 1e-12);
    EXPECT_NEAR(out.coef_calib[2], 0.05, 1e-9);
    EXPECT_NE(printed.find("iso_num is: 4"), std::string::npos);
    // The input's list is completed above the base ISO.
    EXPECT_EQ(in.iso_value[5], 3126);
}

// Three failing inputs share one output and one capture. The marks are checked once at the end, so
// a write by any of the three calls would show.
TEST_F(NoiseRun, ConversionReportsTheFittingsFailureAndLeavesTheOutput)
{
    nr_calibration_convout out;
    std::fill(std::begin(out.coef_calib), std::end(out.coef_calib), 42.0);
    out.coef_num = 0;
    // No ISO at or below the ISO at maximum gain: again_max is refused.
    testing::internal::CaptureStdout();
    // An again_max of 16384 gives ISO 1600, below the first stored ISO of 3200. This is refused as
    // input, code 3, whereas the two fitting failures below return 2.
    nr_calibration_convin in = ConvInput({3200, 6400}, 16384, 0);
    EXPECT_EQ(NrCalib_conv(&in, &out), 3);
    // A zero noise level at the lowest ISO.
    in = ConvInput({100, 200, 400}, 16384, 0);
    in.kb[0].kb[0].b = 0.0;
    EXPECT_EQ(NrCalib_conv(&in, &out), 2);
    // A DCG level that leaves no point above it.
    in = ConvInput({100, 200, 400}, 4096, 800);
    // 4096 / 10.24 = 400 is the upper end of the fit and 800 the lower one, so none of the three
    // ISOs qualifies.
    EXPECT_EQ(NrCalib_conv(&in, &out), 2);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.coef_num, 0);
    for (double v : out.coef_calib)
        EXPECT_EQ(v, 42.0);
    EXPECT_NE(printed.find("again_max 16384 gives the ISO 1600 at the largest analogue gain, below iso_value[0] 3200"), std::string::npos);
    EXPECT_NE(printed.find("ISO=100, dark RAW may be too bright"), std::string::npos);
    EXPECT_NE(printed.find("No ISO level from DCG 800 up to ISO 400 for fitting.\n"), std::string::npos);
}

TEST_F(NoiseRun, ConversionRefusesInputNoCurveCanComeFrom)
{
    // Each case breaks one field of a valid table and expects the message to name that field and
    // its value. The two upper limits belong together: 6553600 * 10.24 = 67108864. The k and b
    // quoted in the messages come from ConvInput, such as b = 0.111 at ISO 100 and k = 0.25 at ISO
    // 400.
    const struct {
        const char *field;
        std::function<void(nr_calibration_convin &)> change;
    } cases[] = {
        {"iso_value[2] 2147483647 is outside 1..6553600", [](nr_calibration_convin &c) { c.iso_value[2] = 2147483647; }},
        {"again_max 2147483647 is outside 1..67108864", [](nr_calibration_convin &c) { c.again_max = 2147483647; }},
        {"again_max 0 is outside", [](nr_calibration_convin &c) { c.again_max = 0; }},
        {"iso_num 17 is outside 2..16", [](nr_calibration_convin &c) { c.iso_num = 17; }},
        {"iso_num -1 is outside", [](nr_calibration_convin &c) { c.iso_num = -1; }},
        {"kb[1] k=nan", [](nr_calibration_convin &c) { c.kb[1].kb[0].k = NAN; }},
        {"kb[0] k=0.1, b=inf", [](nr_calibration_convin &c) { c.kb[0].kb[0].k = 0.1; c.kb[0].kb[0].b = INFINITY; }},
        {"kb[0] k=0, b=0.111 is no noise line", [](nr_calibration_convin &c) { c.kb[0].kb[0].k = 0.0; }},
        {"kb[2] k=0.25, b=-1 is no noise line", [](nr_calibration_convin &c) { c.kb[2].kb[0].b = -1.0; }},
        {"iso_value[3] 100 is not above 400", [](nr_calibration_convin &c) { c.iso_value[3] = 100; }},
        {"iso_value[0] -5 is outside 1..6553600", [](nr_calibration_convin &c) { c.iso_value[0] = -5; }},
    };
    for (const auto &c : cases) {
        // The table is rebuilt for each case because both the change and the conversion may alter
        // it.
        nr_calibration_convin in = ConvInput({100, 200, 400, 800, 1600}, 16384, 0);
        c.change(in);
        nr_calibration_convout out;
        std::fill(std::begin(out.coef_calib), std::end(out.coef_calib), 42.0);
        // A preset count other than 0 tells an output left alone from one that was reset on
        // refusal.
        out.coef_num = 5;
        testing::internal::CaptureStdout();
        EXPECT_EQ(NrCalib_conv(&in, &out), 3) << c.field;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find(std::string("NrCalib_conv: input error: ") + c.field), std::string::npos) << printed;
        EXPECT_EQ(out.coef_num, 5);
        for (double v : out.coef_calib)
            EXPECT_EQ(v, 42.0) << c.field;
    }
}

} // namespace
