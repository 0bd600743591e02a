// Statistics of one ISO: frame pairs, bit-depth scaling, the black level and the line fits.

#include "NoiseTestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

using noisetest::MakeConfig;
using noisetest::MakeResult;

class NoiseStatistics : public ::testing::Test
{
protected:
    std::string Write(const std::string &name, const std::vector<std::vector<uint16_t>> &frames, int raw_byte = 2)
    {
        const std::string path = QDir(m_dir.path()).filePath(QString::fromStdString(name)).toStdString();
        EXPECT_TRUE(noisetest::WriteFrames(path, frames, raw_byte));
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(NoiseStatistics, ConsecutiveFramesFormThePairs)
{
    // Frames 0 and 1 are equal (variance 0); frame 2 differs from frame 1 by +-2 in every channel
    // (variance 2 of that pair): three frames give the pairs (0, 1) and (2, 1).
    const int w = 16, h = 16;
    std::vector<uint16_t> flat(w * h, 100), moved(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            moved[y * w + x] = ((y / 2) % 2) ? 98 : 102;
    const std::string path = Write("pairs.raw", {flat, flat, moved});
    auto cfg = MakeConfig(w, h, {{0, 0, int16_t(w), int16_t(h)}});
    cfg->iso_info[0].frame_num = 3;
    cfg->iso_info[0].blc[0] = 10;
    auto res = MakeResult();
    std::vector<uint16_t> a(w * h), b(w * h);
    std::vector<double> means(12), vars(12);
    FILE *fp = fopen(path.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(cacl_ave_var_frames(a.data(), b.data(), fp, cfg.get(), 0, 4, means.data(), vars.data(), res.get()), 0);
    fclose(fp);
    for (int c = 0; c < 4; ++c) {
        EXPECT_DOUBLE_EQ(means[4 + c], c == 0 ? 90.0 : 100.0); // less the channel's black level
        EXPECT_DOUBLE_EQ(vars[4 + c], 1.0);
    }
    // Two frames: the equal pair alone.
    cfg->iso_info[0].frame_num = 2;
    fp = fopen(path.c_str(), "rb");
    EXPECT_EQ(cacl_ave_var_frames(a.data(), b.data(), fp, cfg.get(), 0, 0, means.data(), vars.data(), res.get()), 0);
    fclose(fp);
    EXPECT_DOUBLE_EQ(vars[0], 0.0);
}

TEST(NoiseRectangle, WideSamplesAreReducedTo12BitsAndScaledBack)
{
    // 14 bits: 403 >> 2 = 100; 411 >> 2 = 102 and 419 >> 2 = 104 alternate by row.
    const int w = 4, h = 4;
    std::vector<uint16_t> a(w * h, 403), b(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b[y * w + x] = (y / 2) % 2 ? 419 : 411;
    double means[4], vars[4];
    cacl_ave_var_rect(0, 0, w, h, a.data(), b.data(), 0, w, h, 14, means, vars);
    for (int c = 0; c < 4; ++c) {
        EXPECT_DOUBLE_EQ(means[c], 101.5 * 4);
        EXPECT_DOUBLE_EQ(vars[c], 0.5 * 16);
    }
    // 12 bits: no shift.
    cacl_ave_var_rect(0, 0, w, h, a.data(), b.data(), 0, w, h, 12, means, vars);
    EXPECT_DOUBLE_EQ(means[0], 409.0);
    EXPECT_DOUBLE_EQ(vars[0], 8.0);
    // A missing buffer writes nothing.
    means[0] = -1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(cacl_ave_var_rect(0, 0, w, h, nullptr, b.data(), 0, w, h, 12, means, vars), 3);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(means[0], -1);
}

// A rectangle that does not lie inside the frame, or that misses a channel, is refused with a line
// naming the argument, and the outputs keep what they held.
TEST(NoiseRectangle, ImpossibleRectanglesAreRefusedWithoutWriting)
{
    const int w = 8, h = 6;
    const std::vector<uint16_t> a(w * h, 300), b(w * h, 302);
    struct Case {
        int x, y, rw, rh, bayer, width, height, bits;
        const char *named;
    };
    const Case cases[] = {
        {0, 0, 8, 7, 0, w, h, 12, "outside the 8 x 6 frame"},  // one row below the frame
        {1, 0, 8, 6, 0, w, h, 12, "outside the 8 x 6 frame"},  // one column beyond
        {-2, 0, 4, 4, 0, w, h, 12, "outside the 8 x 6 frame"}, // left of the frame
        {0, 5, 4, 2147483647, 0, w, h, 12, "outside the 8 x 6 frame"},
        {2147483646, 0, 4, 4, 0, w, h, 12, "outside the 8 x 6 frame"}, // x + w beyond int
        {0, 0, 1, 4, 0, w, h, 12, "w x h"},                   // one column: two channels empty
        {0, 0, 4, 0, 0, w, h, 12, "w x h"},
        {0, 0, 4, 4, 4, w, h, 12, "bayer_pattern"},
        {0, 0, 4, 4, 0, w, 0, 12, "width x height"},
        {0, 0, 4, 4, 0, w, h, 64, "bit_depth"},
    };
    for (const Case &c : cases) {
        double means[4] = {-1, -2, -3, -4}, vars[4] = {-5, -6, -7, -8};
        testing::internal::CaptureStdout();
        EXPECT_EQ(cacl_ave_var_rect(c.x, c.y, c.rw, c.rh, a.data(), b.data(), c.bayer, c.width, c.height, c.bits,
                                    means, vars),
                  3)
            << c.named;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(std::string("cacl_ave_var_rect : ")), std::string::npos) << out;
        EXPECT_NE(out.find(c.named), std::string::npos) << out;
        EXPECT_EQ(std::vector<double>(means, means + 4), (std::vector<double>{-1, -2, -3, -4})) << c.named;
        EXPECT_EQ(std::vector<double>(vars, vars + 4), (std::vector<double>{-5, -6, -7, -8})) << c.named;
    }
    // The whole frame is inside it.
    double means[4], vars[4];
    EXPECT_EQ(cacl_ave_var_rect(0, 0, w, h, a.data(), b.data(), 0, w, h, 12, means, vars), 0);
    EXPECT_DOUBLE_EQ(means[3], 301.0);
    EXPECT_DOUBLE_EQ(vars[3], 0.0);
}

// A block beyond the frame stops the frame sequence, whose accumulators stay as they were.
TEST_F(NoiseStatistics, BlockOutsideTheFrameStopsTheFrameSequence)
{
    const int w = 16, h = 16;
    std::vector<std::vector<uint16_t>> frames(3, std::vector<uint16_t>(w * h, 300));
    auto cfg = MakeConfig(w, h, {{0, 0, 8, 8}, {8, 8, 8, 9}});
    cfg->iso_info[0].frame_num = 3;
    FILE *fp = fopen(Write("d.raw", frames).c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    std::vector<uint16_t> fa(w * h), fb(w * h);
    std::vector<double> avg(8, 7.0), var(8, 9.0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(cacl_ave_var_frames2(fa.data(), fb.data(), avg.data(), var.data(), fp, cfg.get(), 0), 3);
    const std::string out = testing::internal::GetCapturedStdout();
    fclose(fp);
    EXPECT_NE(out.find("8, 8, 8, 9 is outside the 16 x 16 frame"), std::string::npos) << out;
    EXPECT_EQ(avg, std::vector<double>(8, 7.0));
    EXPECT_EQ(var, std::vector<double>(8, 9.0));
}

// Full-range 16-bit frames (their differences square beyond 32 bits, their sums exceed 32 bits
// in a large rectangle) against sums formed exactly; the sanitizer build runs this as well.
TEST(NoiseRectangle, FullRangeSixteenBitFramesGiveExactStatistics)
{
    const int w = 768, h = 768;
    std::vector<uint16_t> a(w * h), b(w * h);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < w * h; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        a[i] = uint16_t(state >> 48);
        b[i] = uint16_t(state >> 32);
    }
    a[0] = 0; // the extremes of the range: a difference of 65535
    b[0] = 65535;
    // Samples above a smaller bit depth are refused.
    double unwritten[4] = {-7, -7, -7, -7};
    for (int bits : {8, 12})
        EXPECT_EQ(cacl_ave_var_rect(0, 0, w, h, a.data(), b.data(), 0, w, h, bits, unwritten, unwritten), 3);
    EXPECT_EQ(unwritten[0], -7);
    for (int bits : {16}) {
        const int shift = bits > 12 ? bits - 12 : 0;
        long long count[4] = {}, sum[4] = {}, sd[4] = {}, sd2[4] = {};
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int c = 2 * (y % 2) + (x % 2);
                const long long va = a[y * w + x] >> shift, vb = b[y * w + x] >> shift;
                ++count[c];
                sum[c] += va + vb;
                sd[c] += vb - va;
                sd2[c] += (vb - va) * (vb - va);
            }
        }
        double means[4], vars[4];
        cacl_ave_var_rect(0, 0, w, h, a.data(), b.data(), 0, w, h, bits, means, vars);
        for (int c = 0; c < 4; ++c) {
            const double n = double(count[c]), m = double(sd[c]) / n;
            EXPECT_DOUBLE_EQ(means[c], double(sum[c]) / n * 0.5 * std::ldexp(1.0, shift)) << bits;
            EXPECT_DOUBLE_EQ(vars[c], (double(sd2[c]) / n - m * m) * 0.5 * std::ldexp(1.0, 2 * shift)) << bits;
        }
    }
}

TEST_F(NoiseStatistics, EightBitSamplesAreWidened)
{
    const std::string path = Write("eight.raw", {{1, 200, 255, 7}}, 1);
    FILE *fp = fopen(path.c_str(), "rb");
    std::vector<uint16_t> dst(4);
    EXPECT_EQ(read_raw_blc(dst.data(), 2, 2, fp, 1), 0);
    EXPECT_EQ(dst, (std::vector<uint16_t>{1, 200, 255, 7}));
    testing::internal::CaptureStdout();
    EXPECT_EQ(read_raw_blc(dst.data(), 2, 2, fp, 1), 2); // no second frame
    EXPECT_EQ(read_raw_blc(dst.data(), 2, 2, fp, 3), 3);
    EXPECT_EQ(read_raw_blc(nullptr, 2, 2, fp, 1), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("read_raw_blc :read raw error!!"), std::string::npos);
    EXPECT_NE(out.find("read_raw_blc :do not support raw_byte > 2 !!"), std::string::npos);
    EXPECT_NE(out.find("read_raw_blc: memory error!!"), std::string::npos);
    fclose(fp);
}

TEST_F(NoiseStatistics, BlackLevelKeepsTheIntegerPartOfEachAdditionAndRoundsHalvesUp)
{
    struct Case {
        std::vector<double> rect_means; // whole codes, or 64.9
        int expected;
    };
    const std::vector<Case> cases = {
        {{64, 64, 64, 65, 65}, 64},                       // 322 / 5 = 64.4
        {{64, 64, 64, 64, 64, 65, 65, 65, 65, 65}, 65},   // 645 / 10 = 64.5
        {{64.9, 64.9}, 64},                               // 64, then 128
    };
    for (const Case &c : cases) {
        // Each rectangle is 20 x 2: ten samples of each channel; 64.9 is one 64 and nine 65s.
        const int rects = static_cast<int>(c.rect_means.size());
        const int w = 20 * rects, h = 2;
        std::vector<uint16_t> frame(w * h);
        std::vector<nr_block_rect> layout;
        for (int r = 0; r < rects; ++r) {
            layout.push_back({int16_t(20 * r), 0, 20, 2});
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < 20; ++x) {
                    const double m = c.rect_means[r];
                    frame[y * w + 20 * r + x] = uint16_t(m == 64.9 ? (x < 2 ? 64 : 65) : m);
                }
        }
        const std::string path = Write("black.raw", {frame, frame});
        auto cfg = MakeConfig(w, h, layout);
        cfg->iso_info[0].frame_num = 2;
        for (int &level : cfg->iso_info[0].blc)
            level = 7; // replaced by the measurement
        auto res = MakeResult();
        std::vector<uint16_t> a(w * h), b(w * h);
        std::vector<double> means(12 * rects), vars(12 * rects);
        FILE *fp = fopen(path.c_str(), "rb");
        EXPECT_EQ(black_level(cfg.get(), 0, fp, a.data(), b.data(), means.data(), vars.data(), res.get()), 0);
        fclose(fp);
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_EQ(cfg->iso_info[0].blc[ch], c.expected) << rects << " rectangles";
    }
    auto cfg = MakeConfig(20, 2, {{0, 0, 20, 2}});
    cfg->iso_info[0].frame_num = 2;
    EXPECT_EQ(black_level(cfg.get(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 2);
}

TEST(NoiseLineFit, TakesTheInterceptFromTheLowEndAndScalesToEightBits)
{
    // Two rectangles: 16 points exactly on variance = 2 mean + 100.
    auto cfg = MakeConfig(64, 64, {{0, 0, 8, 8}, {8, 0, 8, 8}});
    std::vector<double> means(24), vars(24);
    for (int j = 0; j < 16; ++j) {
        means[j] = j < 10 ? 50.0 + 5.0 * j : 500.0 + 50.0 * (j - 10);
        vars[j] = 2.0 * means[j] + 100.0;
    }
    calib_tmp_result table[NR_MAX_ISO] = {};
    for (int bits : {8, 12, 14}) {
        cfg->bit_depth = bits;
        EXPECT_EQ(fit_kb(cfg.get(), 3, 0, means.data(), vars.data(), table), 0);
        for (const auto &pair : table[3].kb) {
            EXPECT_NEAR(pair.k, 2.0 / std::ldexp(1.0, bits - 8), 1e-12) << bits;
            EXPECT_NEAR(pair.b, 100.0 / std::ldexp(1.0, 2 * (bits - 8)), 1e-9) << bits;
        }
    }
    // Through the origin: k alone, b kept.
    cfg->fit_degree = 0;
    cfg->bit_depth = 12;
    table[3].kb[0].b = 0.5;
    EXPECT_EQ(fit_kb(cfg.get(), 3, 0, means.data(), vars.data(), table), 0);
    double mv = 0, mm = 0;
    for (int j = 0; j < 16; ++j) {
        mv += means[j] * vars[j];
        mm += means[j] * means[j];
    }
    EXPECT_DOUBLE_EQ(table[3].kb[0].k, mv / mm / 16);
    EXPECT_EQ(table[3].kb[0].b, 0.5);

    // All x equal: nothing is below the threshold.
    std::vector<double> x(16, 10.0), y(16, 30.0);
    double k = 0, b = 0;
    EXPECT_FALSE(fitting2(x, y, k, b, 12));
    EXPECT_EQ(k, -9999);
    EXPECT_EQ(b, -9999);
    // fit_kb then has no line: it fails and keeps the record (the failure line is no noise line).
    cfg->fit_degree = 1;
    std::fill(means.begin(), means.end(), 10.0);
    table[0].kb[0].k = 0.25;
    table[0].kb[0].b = 3.0;
    EXPECT_EQ(fit_kb(cfg.get(), 0, 0, means.data(), vars.data(), table), 2);
    EXPECT_EQ(table[0].kb[0].k, 0.25);
    EXPECT_EQ(table[0].kb[0].b, 3.0);
}

namespace {

// The 16 points of two blocks (their dark levels, then their bright ones) on variance = 2 mean + 100.
void TwoBlocksOnALine(std::vector<double> &means, std::vector<double> &vars)
{
    for (int j = 0; j < 16; ++j) {
        means.push_back(j < 8 ? 50.0 + j : 200.0 + j);
        vars.push_back(2.0 * means.back() + 100.0);
    }
}

} // namespace

TEST(NoiseLineFit, RefusesABitDepthTheLevelsCannotBeScaledFrom)
{
    auto cfg = MakeConfig(64, 64, {{0, 0, 8, 8}, {8, 0, 8, 8}});
    std::vector<double> means, vars;
    TwoBlocksOnALine(means, vars);
    // Samples of raw_byte bytes: 8 to 16 bits in two bytes, 8 in one.
    for (const auto &[bits, bytes, rc] : {std::tuple{7, 2, 3}, {17, 2, 3}, {32, 2, 3}, {0, 2, 3}, {8, 2, 0}, {16, 2, 0},
                                          {8, 1, 0}, {9, 1, 3}, {8, 0, 3}, {8, 3, 3}}) {
        cfg->bit_depth = bits;
        cfg->raw_byte = bytes;
        calib_tmp_result table[NR_MAX_ISO] = {};
        table[1].kb[0].k = -7;
        EXPECT_EQ(fit_kb(cfg.get(), 1, 0, means.data(), vars.data(), table), rc) << bits;
        EXPECT_EQ(table[1].kb[0].k == -7, rc != 0) << bits;
    }
}

TEST(NoiseLineFit, RefusesARecordWhoseInterceptIsNoVariance)
{
    auto cfg = MakeConfig(64, 64, {{0, 0, 8, 8}, {8, 0, 8, 8}});
    std::vector<double> means, vars;
    TwoBlocksOnALine(means, vars);
    for (int degree : {0, 1}) {
        cfg->fit_degree = degree;
        for (const auto &[b, rc] : {std::pair{-0.5, 2}, {NAN, 2}, {1e13, 2}, {0.0, 0}, {1e12, 0}}) {
            calib_tmp_result table[NR_MAX_ISO] = {};
            table[1].kb[0].b = b;
            EXPECT_EQ(fit_kb(cfg.get(), 1, 0, means.data(), vars.data(), table), rc) << degree << " " << b;
        }
    }
}

TEST_F(NoiseStatistics, MissingDarkFileFailsTheIsoWithoutAMessage)
{
    auto cfg = MakeConfig(16, 16, {{0, 0, 16, 16}});
    cfg->iso_num = 2;
    cfg->iso_info[0].iso = 100;
    cfg->iso_info[0].frame_num = 2;
    noisetest::SetPath(cfg->iso_info[0].dark_path, "/nonexistent/dark.raw");
    noisetest::SetPath(cfg->iso_info[0].bright_path, Write("b.raw", {std::vector<uint16_t>(256, 5)}));
    calib_tmp_result table[NR_MAX_ISO] = {};
    auto res = MakeResult();
    testing::internal::CaptureStdout();
    EXPECT_EQ(nr_calib_main_call2_raw(cfg.get(), 0, table, 0, res.get()), 2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("calc_frame_num : file /nonexistent/dark.raw open error!!"), std::string::npos);
    EXPECT_EQ(res->msg_num, 0.0);
    EXPECT_EQ(table[0].kb[0].k, 0.0);
}

TEST_F(NoiseStatistics, BlackFileShorterThanTheFrameCountFailsTheIso)
{
    const int w = 16, h = 16;
    // Flat fields with a little noise: each frame moves every sample by its own small offset.
    std::vector<std::vector<uint16_t>> frames(4, std::vector<uint16_t>(w * h, 300));
    for (size_t k = 0; k < frames.size(); ++k)
        for (size_t i = 0; i < frames[k].size(); ++i)
            frames[k][i] = static_cast<uint16_t>(300 + (i * 7 + k * 3) % 5);
    // The bright ones at higher levels (a level for each block) with thrice the deviation: a noise
    // line rising with the level.
    std::vector<std::vector<uint16_t>> bright = frames;
    for (auto &frame : bright)
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = static_cast<uint16_t>((i % w < 8 ? 2000 : 1000) + 3 * (frame[i] - 300));
    // Two blocks: the line is fitted through their dark levels (eight) and their bright ones.
    auto cfg = MakeConfig(w, h, {{0, 0, 8, 16}, {8, 0, 8, 16}});
    cfg->iso_info[0].frame_num = 4;
    noisetest::SetPath(cfg->iso_info[0].dark_path, Write("d.raw", frames));
    noisetest::SetPath(cfg->iso_info[0].bright_path, Write("b.raw", bright));
    noisetest::SetPath(cfg->iso_info[0].black_path, Write("k.raw", {frames[0], frames[1]}));
    calib_tmp_result table[NR_MAX_ISO] = {};
    auto res = MakeResult();
    testing::internal::CaptureStdout();
    EXPECT_EQ(nr_calib_main_call2_raw(cfg.get(), 0, table, 0, res.get()), 2);
    // Without a black file the configured level is used and the ISO is measured.
    noisetest::SetPath(cfg->iso_info[0].black_path, "/nonexistent/black.raw");
    EXPECT_EQ(nr_calib_main_call2_raw(cfg.get(), 0, table, 0, res.get()), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("cacl_ave_var_frames2 : file open error!!"), std::string::npos);
    EXPECT_NE(out.find("cacl_ave_avr: black file open error!!"), std::string::npos);
}

// Bright flat fields without a sensor's noise: identical frames (no variance, saturated ones among
// them) and noise over the whole range are refused naming the ISO, the file, the block and the
// channel; the line stays 0. Frames one code apart in a sample of each channel vary: taken.
TEST_F(NoiseStatistics, BrightFramesWithoutTheNoiseOfAFlatFieldFailTheIso)
{
    const int w = 16, h = 16;
    std::vector<std::vector<uint16_t>> dark(2, std::vector<uint16_t>(w * h)), noise = dark;
    uint32_t state = 3;
    for (size_t k = 0; k < dark.size(); ++k)
        for (size_t i = 0; i < dark[k].size(); ++i) {
            dark[k][i] = static_cast<uint16_t>(300 + (i * 7 + k * 3) % 5);
            state = state * 1664525u + 1013904223u;
            noise[k][i] = static_cast<uint16_t>((state >> 8) % 4096);
        }
    const struct {
        const char *name;
        std::vector<std::vector<uint16_t>> bright;
        const char *message;
    } cases[] = {
        {"identical", std::vector<std::vector<uint16_t>>(2, std::vector<uint16_t>(w * h, 2000)),
         "ISO 100: block 0 (R) of the bright flat field %s has no noise at bit_depth 12: its frames are identical or "
         "clipped!!\n"},
        {"noise", noise, "ISO 100: block 0 (R) of the bright flat field %s is no flat field: its noise (standard deviation"},
        {"saturated", std::vector<std::vector<uint16_t>>(2, std::vector<uint16_t>(w * h, 4095)),
         "ISO 100: block 0 (R) of the bright flat field %s has no noise at bit_depth 12: its frames are identical or "
         "clipped!!\n"},
    };
    for (const auto &c : cases) {
        auto cfg = MakeConfig(w, h, {{0, 0, 8, 16}, {8, 0, 8, 16}});
        cfg->iso_info[0].iso = 100;
        cfg->iso_info[0].frame_num = 2;
        noisetest::SetPath(cfg->iso_info[0].dark_path, Write("d.raw", dark));
        const std::string bright = Write("b.raw", c.bright);
        noisetest::SetPath(cfg->iso_info[0].bright_path, bright);
        noisetest::SetPath(cfg->iso_info[0].black_path, "/nonexistent/black.raw");
        calib_tmp_result table[NR_MAX_ISO] = {};
        auto res = MakeResult();
        testing::internal::CaptureStdout();
        EXPECT_EQ(nr_calib_main_call2_raw(cfg.get(), 0, table, 0, res.get()), 2) << c.name;
        testing::internal::GetCapturedStdout();
        char expected[512];
        snprintf(expected, sizeof(expected), c.message, bright.c_str());
        EXPECT_EQ(std::string(res->msg).rfind(expected, 0), 0u) << c.name << ": " << res->msg;
        EXPECT_EQ(table[0].kb[0].k, 0.0) << c.name;
    }
    // The nearest frames that vary: one sample of each channel of each block one code apart between the two.
    std::vector<std::vector<uint16_t>> oneCode(2, std::vector<uint16_t>(w * h, 2000));
    for (int i : {0, 1, w, w + 1, 8, 9, w + 8, w + 9})
        oneCode[1][i] = 2001;
    auto cfg = MakeConfig(w, h, {{0, 0, 8, 16}, {8, 0, 8, 16}});
    cfg->iso_info[0].iso = 100;
    cfg->iso_info[0].frame_num = 2;
    noisetest::SetPath(cfg->iso_info[0].dark_path, Write("d.raw", dark));
    noisetest::SetPath(cfg->iso_info[0].bright_path, Write("b.raw", oneCode));
    noisetest::SetPath(cfg->iso_info[0].black_path, "/nonexistent/black.raw");
    calib_tmp_result table[NR_MAX_ISO] = {};
    auto res = MakeResult();
    testing::internal::CaptureStdout();
    EXPECT_EQ(nr_calib_main_call2_raw(cfg.get(), 0, table, 0, res.get()), 0) << res->msg;
    testing::internal::GetCapturedStdout();
}

} // namespace
