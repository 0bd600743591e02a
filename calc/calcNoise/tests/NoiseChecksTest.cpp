// Configuration and per-ISO checks, the version, and the message channel.

#include "NoiseTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using noisetest::MakeConfig;
using noisetest::MakeResult;

// A 64 x 64 configuration of four blocks and two records, ISO 100 and 200.
std::unique_ptr<nr_calibration> TwoIsoConfig()
{
    // Both ISOs rise and every field is within range, so a test that alters one field knows that
    // the refusal it sees comes from that field alone.
    auto cfg = MakeConfig(64, 64, noisetest::GridRects(2, 2, 32, 32));
    cfg->iso_num = 2;
    cfg->iso_info[0].iso = 100;
    cfg->iso_info[1].iso = 200;
    return cfg;
}

TEST(NoiseVersion, WritesItsTextOrRefusesANullBuffer)
{
    EXPECT_EQ(NRCalib_Version(nullptr), 3);
    char text[128];
    // Filled with a non-zero byte, the buffer holds no terminator of its own, so the string
    // comparison below passes only if the call writes the closing zero as well as the text.
    std::memset(text, 'x', sizeof(text));
    EXPECT_EQ(NRCalib_Version(text), 0);
    EXPECT_STREQ(text, "V1.1.1");
}

TEST(NoiseChecks, EntryRefusesConfigurationsOutOfRangeBeforeReadingFiles)
{
    // Each refusal names the field after the fixed texts, on the output and in the message.
    const struct {
        const char *reason;
        // Changes one field of a fresh TwoIsoConfig, so no case inherits the damage done by the
        // one before.
        std::function<void(nr_calibration &)> change;
    } cases[] = {
        {"iso_num 1 is outside 2..16", [](nr_calibration &c) { c.iso_num = 1; }},
        {"iso_num 17 is outside 2..16", [](nr_calibration &c) { c.iso_num = 17; }},
        {"raw_byte 3 is outside 1..2", [](nr_calibration &c) { c.raw_byte = 3; }},
        {"width 16 is outside 17..16384", [](nr_calibration &c) { c.width = 16; }},
        {"width 0 is outside 17..16384", [](nr_calibration &c) { c.width = 0; }},
        {"bayer_pattern 4 is outside 0..3", [](nr_calibration &c) { c.bayer_pattern = 4; }},
        {"bayer_pattern -1 is outside 0..3", [](nr_calibration &c) { c.bayer_pattern = -1; }},
        {"bit_depth 7 is outside 8..32", [](nr_calibration &c) { c.bit_depth = 7; }},
        {"bit_depth 0 is outside 8..32", [](nr_calibration &c) { c.bit_depth = 0; }},
        {"again_max 0 is outside 1..67108864", [](nr_calibration &c) { c.again_max = 0; }},
        {"again_max 2147483647 is outside 1..67108864", [](nr_calibration &c) { c.again_max = 2147483647; }},
        {"iso_info[1] 2147483647 is outside 1..6553600", [](nr_calibration &c) { c.iso_info[1].iso = 2147483647; }},
        {"block_num 0 must not be 0", [](nr_calibration &c) { c.block_num = 0; }},
        {"block_num -1 is outside 1..24", [](nr_calibration &c) { c.block_num = -1; }},
        {"block_num 25 is outside 1..24", [](nr_calibration &c) { c.block_num = 25; }},
        {"iso_ext_enable 2 is outside 0..1", [](nr_calibration &c) { c.iso_ext_enable = 2; }},
        {"iso_info[1].iso 99 is below 100, the ISO before it", [](nr_calibration &c) { c.iso_info[1].iso = 99; }},
    };
    for (const auto &[reason, change] : cases) {
        auto cfg = TwoIsoConfig();
        change(*cfg);
        auto res = MakeResult();
        // One refusal must leave the count at 1; if the entry only added to the old value, it
        // would read 8.
        res->msg_num = 7; // reset by the entry
        testing::internal::CaptureStdout();
        EXPECT_EQ(NrCalibMainCall2Raw_wrap(cfg.get(), res.get()), 3) << reason;
        const std::string out = testing::internal::GetCapturedStdout();
        // This text is printed for every refusal, even one about the width or the bit depth, so
        // only the line after it tells the cause. The search below joins both lines and so pins
        // their order and adjacency too.
        const std::string fixed = "nr_calib_checkcalibparm: the number of sampling iso should be larger than zero\n";
        EXPECT_NE(out.find("input error"), std::string::npos) << reason;
        EXPECT_NE(out.find(fixed + "nr_calib_checkcalibparm: " + reason + "\n"), std::string::npos) << out;
        EXPECT_EQ(res->msg_num, 1.0) << reason;
        EXPECT_EQ(std::string(res->msg), std::string("input error: ") + reason + "!!\n");
        // The run prints "Entering" once it starts; its absence shows that the refusal came first.
        EXPECT_EQ(out.find("Entering"), std::string::npos) << reason;
    }
    auto res = MakeResult();
    EXPECT_EQ(NrCalibMainCall2Raw_wrap(nullptr, res.get()), 3);
    EXPECT_EQ(NrCalib_conv(nullptr, nullptr), 3);
    // The nearest ISOs taken: two captures at one ISO.
    auto cfg = TwoIsoConfig();
    // Equal neighbours are the boundary of the ordering rule: 99 after 100 is refused in the table
    // above, 100 after 100 passes.
    cfg->iso_info[1].iso = 100;
    testing::internal::CaptureStdout();
    EXPECT_EQ(nr_calib_checkcalibparm(cfg.get(), res.get()), 0);
    // The text is not needed, but the capture has to be ended: GoogleTest allows one stdout
    // capture at a time, and the next CaptureStdout would abort.
    testing::internal::GetCapturedStdout();
}

// A line through the origin has no intercept: the run, whose curves of b over ISO need one, refuses
// it before it reads a file or writes the result.
TEST(NoiseChecks, RunRefusesTheLineThroughTheOrigin)
{
    auto cfg = TwoIsoConfig();
    cfg->fit_degree = 0;
    auto res = MakeResult();
    // An impossible count serves as a marker: if it is still there after a refusal, the result's
    // coefficients were not begun.
    res->coef_num = -5;
    testing::internal::CaptureStdout();
    EXPECT_EQ(NrCalibMainCall2Raw_wrap(cfg.get(), res.get()), 3);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(res->msg),
              "fit_degree 0: the noise curves need each ISO's intercept b, which only the line with an intercept "
              "(fit_degree 1) gives!!\n");
    EXPECT_EQ(out.find("Entering"), std::string::npos);
    // The marker is set anew because the entry call above may have touched the result; the check
    // that it survives applies to the inner run called directly.
    res->coef_num = -5;
    EXPECT_EQ(nr_calib_main_call2_raw_wrap0(cfg.get(), res.get()), 3);
    EXPECT_EQ(res->coef_num, -5);
}

// The run without the entry's check still ends where no base ISO can be found.
TEST(NoiseChecks, RunWithoutTheEntryCheckEndsWithoutABaseIso)
{
    auto cfg = TwoIsoConfig();
    cfg->again_max = 0;
    auto res = MakeResult();
    testing::internal::CaptureStdout();
    EXPECT_EQ(nr_calib_main_call2_raw_wrap0(cfg.get(), res.get()), 3);
    const std::string out = testing::internal::GetCapturedStdout();
    // The ending tells which layer refused: the run closes with a full stop, while the entry's
    // check would give "input error: " in front and "!!" with a newline behind.
    EXPECT_EQ(std::string(res->msg), "again_max 0 is outside 1..67108864.\n");
    EXPECT_EQ(out.find("Entering nr_calib_main_call2_raw"), std::string::npos);
}

// This check has limits of its own, apart from the entry's: a width of 10 passes here, while the
// entry asks for at least 17.
TEST(NoiseChecks, PerIsoCheckRefusesInOrder)
{
    // Each case gives the arguments, the text expected on stdout and the text expected in the
    // result's message. A null appended text demands that the message count stays 0, so a refusal
    // that is only printed must not reach the result.
    struct Case {
        int width, height, bayer, raw_byte, fit_degree, block_num, frames;
        std::vector<nr_block_rect> rects;
        const char *printed;
        const char *appended;
    };
    // Fits a 10 x 10 image from its corner. By contrast {4, 4, 8, 4} starts at 4 and spans 8,
    // which ends at 12 and is out. A size of 0 also counts as out of the image, whereas a size of
    // 1 gets the 2 x 2 message.
    const std::vector<nr_block_rect> good = {{0, 0, 8, 8}};
    // Rows differ from the accepted call at the end of the test only in what they probe. The row
    // with block_num 25 supplies a single rectangle, so the count has to be refused before the
    // rectangles are walked, or the check would read past the vector.
    const std::vector<Case> cases = {
        {0, 10, 0, 2, 1, 1, 2, good, "nr_calib_check : width of image must be bigger than 0", nullptr},
        {10001, 10, 0, 2, 1, 1, 2, good, "width of image", nullptr},
        {10, 10001, 0, 2, 1, 1, 2, good, "nr_calib_check : height of image", nullptr},
        {10, 10, 4, 2, 1, 1, 2, good, "nr_calib_check :do not support 【bayer_pattern > 3】 !!", nullptr},
        {10, 10, 0, 3, 1, 1, 2, good, "nr_calib_check :do not support 【raw_byte > 2】 !!", nullptr},
        {10, 10, 0, 0, 1, 1, 2, good, "nr_calib_check : raw_byte 0 holds no sample (1 or 2 bytes)!!", nullptr},
        {10, 10, 0, 2, 2, 1, 2, good, "nr_calib_check :do not support 【fit_degree > 1】 !!", nullptr},
        {10, 10, 0, 2, -1, 1, 2, good, "nr_calib_check : fit_degree -1 is no model", nullptr},
        {10, 10, 0, 2, 1, 1, 1, good, "", "calibration need 2 more frames and smaller than 500!!\n but only find 1.\n"},
        {10, 10, 0, 2, 1, 1, 501, good, "", "but only find 501.\n"},
        {10, 10, 0, 2, 1, 25, 2, good, "nr_calib_check : block num must be bigger than 0 and smaller than 24!!", nullptr},
        {10, 10, 0, 2, 1, 1, 2, {{4, 4, 8, 4}}, "nr_calib_check : block rect 0 is out of the image!!", nullptr},
        {10, 10, 0, 2, 1, 1, 2, {{0, 0, 0, 4}}, "block rect 0 is out of the image", nullptr},
        {10, 10, 0, 2, 1, 1, 2, {{-1, 0, 4, 4}}, "block rect 0 is out of the image", nullptr},
        {10, 10, 0, 2, 1, 1, 2, {{2, 2, 1, 4}}, "nr_calib_check : block rect 0 must be at least 2 x 2 to hold every channel!!",
         nullptr},
        {10, 10, 0, 2, 1, 2, 2, {{0, 0, 8, 8}, {3, 3, 4, 1}}, "block rect 1 must be at least 2 x 2", nullptr},
    };
    for (const Case &c : cases) {
        auto res = MakeResult();
        testing::internal::CaptureStdout();
        const int ret = nr_calib_check(c.width, c.height, c.bayer, c.raw_byte, c.fit_degree, c.block_num, c.frames,
                                       res.get(), c.rects.data());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ret, 3) << c.printed;
        EXPECT_NE(out.find(c.printed), std::string::npos) << out;
        if (c.appended != nullptr)
            EXPECT_NE(std::string(res->msg).find(c.appended), std::string::npos) << res->msg;
        else
            EXPECT_EQ(res->msg_num, 0.0) << c.printed;
    }
    auto res = MakeResult();
    // The unmodified arguments are accepted, which proves that each refusal above is due to the
    // changed value.
    EXPECT_EQ(nr_calib_check(10, 10, 0, 2, 1, 1, 2, res.get(), good.data()), 0);
    EXPECT_EQ(nr_calib_check(10, 10, 0, 2, 1, 1, 2, nullptr, good.data()), 3);
}

// GoogleTest builds a new fixture for each test, so each gets its own directory and file names
// cannot clash; QTemporaryDir removes it with the fixture.
class NoiseFrameFiles : public ::testing::Test
{
protected:
    // Writes frames of 16 x 16 two-byte samples, 512 bytes each, then extra_bytes zeros as the
    // start of an unfinished frame. Three frames and 100 extra bytes make 1636 bytes, which hold 3
    // whole frames.
    std::string File(const std::string &name, int frames, int extra_bytes = 0)
    {
        const std::string path = QDir(m_dir.path()).filePath(QString::fromStdString(name)).toStdString();
        std::vector<std::vector<uint16_t>> data(frames, std::vector<uint16_t>(16 * 16, 100));
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(noisetest::WriteFrames(path, data, 2));
        if (extra_bytes > 0) {
            FILE *f = fopen(path.c_str(), "ab");
            for (int i = 0; i < extra_bytes; ++i)
                fputc(0, f);
            fclose(f);
        }
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(NoiseFrameFiles, FrameCountIgnoresAPartialFrameAndReportsFailures)
{
    int frames = -1;
    EXPECT_EQ(calc_frame_num(File("a.raw", 3, 100).c_str(), &frames, 2, 16, 16), 0);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(calc_frame_num(nullptr, &frames, 2, 16, 16), 3);
    testing::internal::CaptureStdout();
    // A zero dimension has its own code, 5, distinct from 3 for a null path and 2 for a file that
    // does not open.
    EXPECT_EQ(calc_frame_num("a.raw", &frames, 2, 0, 16), 5);
    EXPECT_EQ(calc_frame_num("/nonexistent/x.raw", &frames, 2, 16, 16), 2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("calc_frame_num : divided by 0!!"), std::string::npos);
    EXPECT_NE(out.find("calc_frame_num : file /nonexistent/x.raw open error!!"), std::string::npos);
}

TEST_F(NoiseFrameFiles, UnequalFilesWarnAndTooManyFramesAreRefused)
{
    const std::string dark = File("dark.raw", 10);
    const std::string bright = File("bright.raw", 12);
    auto res = MakeResult();
    EXPECT_EQ(frame_num_check(dark.c_str(), bright.c_str(), 10, 2, 16, 16, res.get()), 0);
    EXPECT_STREQ(res->msg, "raw frame unequal warning: bright raw = 12, dark raw = 10!!\n");
    EXPECT_EQ(res->msg_num, 1.0);

    res = MakeResult();
    // 11 frames would fit the bright file's 12 but not the dark file's 10, so the shorter file
    // sets the limit. The warning stays in front of the refusal and both are counted.
    EXPECT_EQ(frame_num_check(dark.c_str(), bright.c_str(), 11, 2, 16, 16, res.get()), 2);
    EXPECT_STREQ(res->msg, "raw frame unequal warning: bright raw = 12, dark raw = 10!!\n"
                           "setting frame number 11 is greater than raw file frame number 10!!\n");
    EXPECT_EQ(res->msg_num, 2.0);

    res = MakeResult();
    testing::internal::CaptureStdout();
    EXPECT_EQ(frame_num_check("/nonexistent/d.raw", bright.c_str(), 2, 2, 16, 16, res.get()), 2);
    EXPECT_EQ(frame_num_check(dark.c_str(), bright.c_str(), 0, 2, 16, 16, res.get()), 2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("file /nonexistent/d.raw open error"), std::string::npos);
    EXPECT_NE(out.find("frame_num_check :read dark raw " + dark + " error!!"), std::string::npos);
    // Both failures are only printed. Asking for 0 frames is refused without even the warning
    // about 10 against 12 frames.
    EXPECT_EQ(res->msg_num, 0.0);
}

TEST(NoiseMessages, ALongTextIsCutAtTheFieldSizeAndStillCounted)
{
    auto res = MakeResult();
    // check_iso appends two messages for a result of one ISO below the asked one.
    res->iso_num = 1;
    res->iso_value[0] = 100;
    // Too few or too low ISOs are reported but not refused, hence the 0 beside two messages.
    EXPECT_EQ(check_iso(res.get(), 400), 0);
    EXPECT_EQ(res->msg_num, 2.0);
    EXPECT_STREQ(res->msg, "_error:valid ISO pairs less than 2.\nMax ISO 100 is lower than 400. To calibrate accurate "
                           "parameters in higher ISO, please capture raw data whose ISO is greater than or equal to "
                           "400.\n");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(check_iso(res.get(), 400), 0);
    // Six calls with two messages each give 12. Each round adds 182 characters, 1092 in all, more
    // than the field holds; the count goes on after the text is full, and the last byte stays for
    // the terminator.
    EXPECT_EQ(res->msg_num, 12.0);
    EXPECT_EQ(std::strlen(res->msg), size_t(NR_MSG_LEN - 1));

    auto few = MakeResult();
    // This overload takes the list and the least number of ISOs directly: two against a minimum of
    // 3 yields one message.
    EXPECT_EQ(check_iso(few.get(), std::vector<double>{100, 200}, 3), 0);
    EXPECT_STREQ(few->msg, "_error:valid ISO pairs less than 3.\n");
    EXPECT_EQ(check_iso(nullptr, 100), 3);
}

TEST(NoiseChecks, CheckIsoRefusesAResultWhoseIsoListIsNone)
{
    const struct {
        int count, last;
        int rc;
    } cases[] = {{-1, 800, 3}, {NR_MAX_ISO + 1, 800, 3}, {3, 0, 3}, {3, 6553601, 3},
                 {0, 0, 0}, {3, 1, 0}, {3, 6553600, 0}, {NR_MAX_ISO, 800, 0}};
    for (const auto &c : cases) {
        auto res = MakeResult();
        res->iso_num = c.count;
        // Fills every slot with a valid ISO, 100 to 12800 and then from 100 again, so that only
        // the count or the last entry can be at fault. The full list is accepted although it falls
        // back to 100, so ascending order is not required here.
        for (int i = 0; i < NR_MAX_ISO; ++i)
            res->iso_value[i] = 100 << (i % 8);
        // The last entry is set only for a count that fits; -1 or NR_MAX_ISO + 1 would index
        // outside the array.
        if (c.count >= 1 && c.count <= NR_MAX_ISO)
            res->iso_value[c.count - 1] = c.last;
        EXPECT_EQ(check_iso(res.get(), 400), c.rc) << c.count << " " << c.last;
        // A refusal names a field beginning with "iso_", while the warnings write "ISO" in
        // capitals. The search is case-sensitive, so accepted lists that draw warnings, such as
        // the empty one, do not match.
        EXPECT_EQ(std::string(res->msg).find("iso_") != std::string::npos, c.rc != 0) << res->msg;
    }
}

} // namespace
