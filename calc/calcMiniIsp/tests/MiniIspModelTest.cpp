/*
 * Calls the image stages directly, without files or a child process, and compares them with values
 * worked out by hand. The data path under test runs from a raw frame through demosaic into three
 * 12-bit colour planes, then through the gamma curve and the dither into a 16-bit output frame.
 * Small helpers build a valid input record and own the frames, and a test changes the fields it is
 * about. Stages answer a bad argument with -1 and a printed message, so those calls run with
 * standard output captured, which also lets a test check the wording.
 */
#include "isp_minsys_fw.h"

#include <gtest/gtest.h>
#include <opencv2/core/utility.hpp>

#include <stdlib.h>
#include <algorithm>
#include <array>
#include <string.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Frees the frame when a failed ASSERT leaves the test early. It must not be copied, since both
// copies would free the same memory.
struct RawGuard {
    algRAW_FRAME_S r{};
    ~RawGuard() { ALG_LIB_FreeRawMem(&r); }
};

// Owns an output frame in the same way as RawGuard owns a raw one. plane() reads samples as 16
// bits, so it suits frames made by ALG_LIB_InitYuvMem16bit and not the 8-bit kind.
struct FrameGuard {
    algVIDEO_FRAME_S f{};
    ~FrameGuard() { ALG_LIB_FreeYuvMem(&f); }
    uint16_t *plane(int i) { return static_cast<uint16_t *>(f.pVirAddr[i]); }
};

// A record that demosaic and gamma accept as it stands. Fields not set here are 0, which means
// RGGB order and black level off.
MINSYS_INPUT_S Input(uint16_t w, uint16_t h, uint32_t bitsIn = 12)
{
    MINSYS_INPUT_S in = {};
    in.u16Width = w;
    in.u16Height = h;
    in.u32BitDepthIn = bitsIn;
    in.u32BitDepthOut = 12;
    in.u32BitDepthPrc = 12;
    in.u32RawFormat = RAW_RGrGbB;
    in.u32GammaMode = 1;
    return in;
}

/* A 16-bit RAW frame holding value(x, y). */
void MakeRaw(RawGuard &raw, uint32_t w, uint32_t h, uint32_t bits, uint16_t (*value)(uint32_t, uint32_t))
{
    // A failed ASSERT returns from this helper alone; the calling test carries on with the frame
    // unfilled.
    ASSERT_EQ(0, ALG_LIB_InitRawMemEx(&raw.r, w, h, RAW_RGrGbB, bits));
    uint16_t *p = static_cast<uint16_t *>(raw.r.pRawData);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            p[y * w + x] = value(x, y);
}

// Planes start at 0xEEEE, which is far above the 12-bit maximum of 4095, so a sample the code did
// not write is easy to tell. rgb holds pointers into the three vectors, so it has to be declared
// after them, and a copied Planes would still point at the original's data.
struct Planes {
    std::vector<uint16_t> r, g, b;
    MINSYS_RGB_S rgb;
    explicit Planes(size_t n) : r(n, 0xEEEE), g(n, 0xEEEE), b(n, 0xEEEE), rgb{r.data(), g.data(), b.data()} {}
};

// Uses EXPECT because ASSERT can only be used in functions that return void.
ISP_GAMMA_CFG_S Curve(uint32_t mode)
{
    ISP_GAMMA_CFG_S cfg = {};
    MINSYS_INPUT_S in = Input(1, 1);
    in.u32GammaMode = mode;
    EXPECT_EQ(0, zxisp_gamma_fw(&cfg, &in));
    return cfg;
}

} // namespace

// Positions are 0 for R, 1 and 2 for the G sites and 3 for B. The expected values follow one rule:
// take the RGGB position and XOR it with the arrangement's own position at (0, 0). For BGGR at (2,
// 1) that is 2 ^ 3 = 1. An unknown arrangement gives 99, which is no valid position.
TEST(MiniIspModel, BayerPositions)
{
    struct Case {
        uint32_t x, y;
        int32_t arr;
        uint32_t pos;
    };
    const Case cases[] = {
        {0, 0, RAWARR_RGGB, 0}, {1, 0, RAWARR_RGGB, 1}, {0, 1, RAWARR_RGGB, 2}, {1, 1, RAWARR_RGGB, 3},
        {0, 0, RAWARR_GRBG, 1}, {1, 0, RAWARR_GRBG, 0}, {0, 0, RAWARR_GBRG, 2}, {0, 1, RAWARR_GBRG, 0},
        {0, 0, RAWARR_BGGR, 3}, {3, 3, RAWARR_BGGR, 0}, {2, 1, RAWARR_BGGR, 1}, {0, 0, 5, 99},
        {1, 1, -1, 99},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.pos, getBayerPos(c.x, c.y, c.arr)) << c.x << "," << c.y << " arr " << c.arr;
}

TEST(MiniIspModel, GammaCurves)
{
    struct Case {
        uint32_t mode;
        uint16_t x, y;
    };
    const Case cases[] = {
        {0, 100, 100}, {0, 1, 1},      {0, 4063, 4063}, {0, 4064, 4032}, {0, 4095, 4063},
        {1, 1, 4},     {1, 4, 18},     {1, 100, 441},   {1, 1000, 1980}, {1, 4000, 4047},
        {2, 100, 678}, {2, 4000, 4055}, {2, 0, 0},
    };
    for (const Case &c : cases) {
        const ISP_GAMMA_CFG_S cfg = Curve(c.mode);
        EXPECT_EQ(c.y, GetGammaValue(c.x, &cfg)) << "mode " << c.mode << " x " << c.x;
    }
    // A mode without a curve is refused when the configuration is built, before a lookup could use
    // it.
    ISP_GAMMA_CFG_S cfg = {};
    MINSYS_INPUT_S in = Input(1, 1);
    in.u32GammaMode = 3;
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, zxisp_gamma_fw(&cfg, &in));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Non-uniform Gamma not support other Modes."));

    // Every curve table: 257 non-decreasing nodes from 0 to 4095.
    for (const uint16_t *t : {LinearGAMMANonUniLut, BT709GAMMANonUniLut, IndoorGAMMANonUniLut, IndoorGAMMALut, OutdoorGAMMALut}) {
        EXPECT_EQ(0, t[0]);
        EXPECT_EQ(4095, t[GAMMA_NODE_NUM - 1]);
        // GetGammaValue interpolates between nodes, so a node below its predecessor would make the
        // curve fall.
        for (int i = 1; i < GAMMA_NODE_NUM; ++i)
            ASSERT_LE(t[i - 1], t[i]) << i;
    }
    // A wrong entry that still keeps the order would pass the loop above; these single values
    // catch some of those.
    EXPECT_EQ(54, BT709GAMMANonUniLut[3]);
    EXPECT_EQ(4079, BT709GAMMANonUniLut[255]);
    EXPECT_EQ(402, IndoorGAMMANonUniLut[11]);
    EXPECT_EQ(610, IndoorGAMMALut[7]);
    EXPECT_EQ(4090, OutdoorGAMMALut[255]);

    // Near zero the curve is a straight line of slope 4.5, so 0.01 gives 0.045.
    EXPECT_FLOAT_EQ(0.045f, BT709(0.01f));
    EXPECT_NEAR(1.0f, BT709(1.0f), 1e-6);
    // The half-unit tolerance is the rounding of a table entry to a whole number.
    EXPECT_NEAR(BT709GAMMANonUniLut[100], 4095 * BT709(1088.0f / 4096), 0.5f); // node 100 sits at 1088
    const uint16_t lut[4] = {0, 100, 200, 300};
    // The 2 sets a node spacing of 1 << 2 = 4. Input 6 is therefore node 1 with a remainder of 2,
    // halfway between 100 and 200.
    EXPECT_EQ(150, CalLUT(6, lut, 0, 2, 0, 4096));
    EXPECT_EQ(100, CalLUT(6, lut, 0, 2, 0, 5)); // above the limit: no interpolation
}

TEST(MiniIspModel, DitherStaysInRange)
{
    struct Case {
        int32_t out;
        uint32_t limit;
        int32_t result;
    };
    for (const Case &c : {Case{12, 4095, 0}, Case{10, 1023, 0}, Case{8, 255, 0}, Case{9, 0, -1}, Case{14, 0, -1}}) {
        SCOPED_TRACE(c.out);
        // Several seeds run the same bounds under different rand() sequences. The planes are
        // refilled on each pass because Dither writes its result over its input.
        for (unsigned seed = 1; seed <= 8; ++seed) {
            srand(seed);
            std::vector<uint16_t> planes[3];
            for (int p = 0; p < 3; ++p) {
                planes[p].resize(4096);
                // 64 x 64 samples hold each 12-bit value exactly once per plane. The shift of 1000
                // per plane puts different values at the same pixel.
                for (uint32_t v = 0; v < 4096; ++v)
                    planes[p][v] = static_cast<uint16_t>((v + 1000 * p) & 4095);
            }
            ISP_PLANE3_S desc = {64, 64, {64, 64, 64}, {planes[0].data(), planes[1].data(), planes[2].data()}};
            const int32_t bits[2] = {12, c.out};
            testing::internal::CaptureStdout();
            ASSERT_EQ(c.result, Dither(&desc, bits));
            testing::internal::GetCapturedStdout();
            // A refused depth does not depend on the seed, so one pass is enough.
            if (c.result != 0)
                break;
            // Dithering may add at most one step to the shifted value. At 10 bits the shift is 2,
            // so 1001 becomes 250 or 251. Near the top the limit takes over: 4095 >> 2 is 1023,
            // and one more would need an eleventh bit.
            const uint32_t shift = 12 - c.out;
            for (int p = 0; p < 3; ++p)
                for (uint32_t v = 0; v < 4096; ++v) {
                    const uint32_t in = (v + 1000 * p) & 4095;
                    const uint32_t o = planes[p][v];
                    ASSERT_LE(o, c.limit);
                    ASSERT_GE(o, in >> shift);
                    ASSERT_LE(o, (in >> shift) + 1);
                }
            EXPECT_EQ(c.limit, planes[0][4095]); // 4095 saturates in every phase
        }
    }
}

TEST(MiniIspModel, DemosaicInterpolatesInnerPixels)
{
    // RGGB 4 x 4: only the 2 x 2 centre is interpolated.
    RawGuard raw;
    // The value spells out its own coordinates, so (2, 1) holds 121 and a wrong neighbour is easy
    // to trace.
    MakeRaw(raw, 4, 4, 12, [](uint32_t x, uint32_t y) { return static_cast<uint16_t>(100 * y + 10 * x + 1); });
    Planes out(16);
    const MINSYS_INPUT_S in = Input(4, 4);
    ASSERT_EQ(0, Isp_Demosaic_Func(&raw.r, &out.rgb, &in));
    auto at = [](uint32_t x, uint32_t y) { return 100 * y + 10 * x + 1; };
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            const size_t i = y * 4 + x;
            // The planes began at 0xEEEE, so a 0 here shows that the function clears the border
            // itself and does not just skip it.
            if (x == 0 || y == 0 || x == 3 || y == 3) {
                EXPECT_EQ(0, out.r[i] | out.g[i] | out.b[i]) << x << "," << y;
            }
        }
    // (1,1) is B: B = c, G = mean of the four neighbours, R = mean of the diagonals.
    EXPECT_EQ(at(1, 1), out.b[5]);
    // The neighbours are 101, 121, 11 and 211. Their sum is 444, and (444 + 2) >> 2 = 111; the
    // added 2 rounds to nearest.
    EXPECT_EQ((at(0, 1) + at(2, 1) + at(1, 0) + at(1, 2) + 2) >> 2, out.g[5]);
    EXPECT_EQ((at(0, 0) + at(2, 0) + at(0, 2) + at(2, 2) + 2) >> 2, out.r[5]);
    // (2,1) is Gb: B from left and right, R from above and below.
    EXPECT_EQ(at(2, 1), out.g[6]);
    // Two neighbours need a rounding term of 1: (111 + 131 + 1) >> 1 = 121.
    EXPECT_EQ((at(1, 1) + at(3, 1) + 1) >> 1, out.b[6]);
    EXPECT_EQ((at(2, 0) + at(2, 2) + 1) >> 1, out.r[6]);
    // (1,2) is Gr: R from left and right, B from above and below.
    EXPECT_EQ(at(1, 2), out.g[9]);
    EXPECT_EQ((at(0, 2) + at(2, 2) + 1) >> 1, out.r[9]);
    EXPECT_EQ((at(1, 1) + at(1, 3) + 1) >> 1, out.b[9]);
    // (2,2) is R.
    EXPECT_EQ(at(2, 2), out.r[10]);
}

TEST(MiniIspModel, BlackLevelAndBitDepthScaling)
{
    struct Case {
        uint32_t bitsIn;
        uint16_t sample;
        uint32_t blc;
        uint16_t offset;
        uint16_t expected;
    };
    const Case cases[] = {
        {12, 50, 1, 64, 0},       // clamped at 0
        {12, 4095, 1, 64, 4031},  // offset subtracted
        {12, 4095, 0, 64, 4095},  // disabled
        {10, 1000, 0, 0, 4000},   // 10-bit samples shifted left by 2 for 12-bit processing
        {16, 0xFFFF, 0, 0, 4095}, // 16-bit samples shifted right by 4
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sample);
        // MakeRaw takes a plain function pointer, which a capturing lambda cannot become. A static
        // variable can be read without a capture.
        static uint16_t flat;
        flat = c.sample;
        RawGuard raw;
        // 3 x 3 is the smallest frame with an inner pixel, namely index 4. With a flat input the
        // three colours must agree there.
        MakeRaw(raw, 3, 3, c.bitsIn, [](uint32_t, uint32_t) { return flat; });
        MINSYS_INPUT_S in = Input(3, 3, c.bitsIn);
        in.u32BLCEnable = c.blc;
        for (uint16_t &o : in.au16Offset)
            o = c.offset;
        Planes out(9);
        ASSERT_EQ(0, Isp_Demosaic_Func(&raw.r, &out.rgb, &in));
        EXPECT_EQ(c.expected, out.b[4]); // the centre of RGGB is B
        EXPECT_EQ(c.expected, out.g[4]);
        EXPECT_EQ(c.expected, out.r[4]);
    }
}

// A sample beyond the stated depth is not a refusal: the call still returns 0, limits the result
// and prints a note with the sample's value, its position as (x, y) and the depth.
TEST(MiniIspModel, SamplesAboveTheRawDepthAreLimitedWithANote)
{
    RawGuard raw;
    MakeRaw(raw, 3, 3, 12, [](uint32_t x, uint32_t y) { return uint16_t(x == 1 && y == 1 ? 0xFFFF : 100); });
    MINSYS_INPUT_S in = Input(3, 3, 12);
    Planes out(9);
    testing::internal::CaptureStdout();
    ASSERT_EQ(0, Isp_Demosaic_Func(&raw.r, &out.rgb, &in));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(4095, out.b[4]);
    EXPECT_NE(printed.find("RAW sample 65535 at (1, 1)"), std::string::npos) << printed;
    EXPECT_NE(printed.find("u32BitDepthIn 12 bits"), std::string::npos) << printed;
    EXPECT_NE(printed.find("limits its results to 4095"), std::string::npos) << printed;
}

/* The bands that read the rows find the samples beyond the depth: the note names the first in
 * raster order, in the outer rows too, at any thread count. */
TEST(MiniIspModel, TheNoteNamesTheFirstSampleAboveTheDepthOfAFrameInBands)
{
    struct Case {
        std::vector<std::array<uint32_t, 2>> above; // each sample there is 1024 + x
        std::string named;
    };
    // The first case lists its samples out of raster order. The one in row 300 comes first in the
    // frame, so 1024 + 1000 = 2024 must be named. The next two put samples in the top row and the
    // bottom right corner, which are read but never interpolated themselves.
    const std::vector<Case> cases = {
        {{{700, 900}, {5, 600}, {1000, 300}, {3, 1000}}, "RAW sample 2024 at (1000, 300)"},
        {{{17, 0}, {4, 1023}}, "RAW sample 1041 at (17, 0)"},
        {{{1023, 1023}}, "RAW sample 2047 at (1023, 1023)"},
        {{}, ""},
    };
    const uint32_t w = 1024, h = 1024;
    // The thread count is a setting of the whole process, so it is saved here and put back at the
    // end for the tests that follow.
    const int threads = cv::getNumThreads();
    for (const int t : {1, 8}) {
        cv::setNumThreads(t);
        for (const Case &c : cases) {
            RawGuard raw;
            // Stays within 0 to 1023, the 10-bit range, so the samples patched in below are the
            // only ones above the depth.
            MakeRaw(raw, w, h, 10, [](uint32_t x, uint32_t y) { return uint16_t((x + y) % 1024); });
            for (const auto &at : c.above)
                static_cast<uint16_t *>(raw.r.pRawData)[at[1] * w + at[0]] = 1024 + at[0];
            MINSYS_INPUT_S in = Input(w, h, 10);
            Planes out(size_t{w} * h);
            testing::internal::CaptureStdout();
            ASSERT_EQ(0, Isp_Demosaic_Func(&raw.r, &out.rgb, &in));
            const std::string printed = testing::internal::GetCapturedStdout();
            if (c.named.empty()) {
                EXPECT_EQ(printed.find("Note:"), std::string::npos) << printed;
                continue;
            }
            EXPECT_NE(printed.find(c.named), std::string::npos) << t << " threads: " << printed;
            // First and last match at the same place means one note, however many samples or bands
            // were affected.
            EXPECT_EQ(printed.find("Note:"), printed.rfind("Note:")) << printed;
        }
    }
    cv::setNumThreads(threads);
}

TEST(MiniIspModel, DemosaicRefusals)
{
    RawGuard raw;
    MakeRaw(raw, 4, 4, 12, [](uint32_t, uint32_t) { return static_cast<uint16_t>(7); });
    Planes out(16);
    // spoil breaks a record that is otherwise valid for the 4 x 4 frame, so the refusal can be
    // traced to that change.
    struct Case {
        const char *what;
        void (*spoil)(MINSYS_INPUT_S &);
    };
    const Case cases[] = {
        {"zero width", [](MINSYS_INPUT_S &in) { in.u16Width = 0; }},
        {"arrangement 4", [](MINSYS_INPUT_S &in) { in.u32RawArr = 4; }},
        {"extra format", [](MINSYS_INPUT_S &in) { in.u32RawFormat = RAW_EXTRA; }},
        {"RGB-IR format", [](MINSYS_INPUT_S &in) { in.u32RawFormat = RAW_RGBIR; }},
        {"unknown format 4", [](MINSYS_INPUT_S &in) { in.u32RawFormat = 4; }},
        {"black level switch 2", [](MINSYS_INPUT_S &in) { in.u32BLCEnable = 2; }},
        {"record larger than the frame", [](MINSYS_INPUT_S &in) { in.u16Height = 5; }},
        {"8-bit samples read from 16-bit storage", [](MINSYS_INPUT_S &in) { in.u32BitDepthIn = 8; }},
        {"8-bit processing", [](MINSYS_INPUT_S &in) { in.u32BitDepthPrc = 8; }},
        {"17-bit samples", [](MINSYS_INPUT_S &in) { in.u32BitDepthIn = 17; }},
        {"7-bit samples", [](MINSYS_INPUT_S &in) { in.u32BitDepthIn = 7; }},
        {"one column", [](MINSYS_INPUT_S &in) { in.u16Width = 1; }},
        {"two rows", [](MINSYS_INPUT_S &in) { in.u16Height = 2; }},
        {"a black offset at full scale",
         [](MINSYS_INPUT_S &in) {
             // The offset is looked at with the black level switched on, and one channel out of
             // range is enough to refuse.
             in.u32BLCEnable = 1;
             in.au16Offset[2] = 4095;
         }},
    };
    for (const Case &c : cases) {
        MINSYS_INPUT_S in = Input(4, 4);
        c.spoil(in);
        testing::internal::CaptureStdout();
        EXPECT_EQ(-1, Isp_Demosaic_Func(&raw.r, &out.rgb, &in)) << c.what;
        testing::internal::GetCapturedStdout();
    }
    EXPECT_TRUE(std::all_of(out.r.begin(), out.r.end(), [](uint16_t v) { return v == 0xEEEE; })); // nothing written
    // A plain copy shares the sample pointer. Clearing it in the copy leaves raw.r whole, so the
    // guard still frees the memory, and the copy itself must not be freed.
    algRAW_FRAME_S empty = raw.r;
    empty.pRawData = nullptr;
    const MINSYS_INPUT_S in = Input(4, 4);
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, Isp_Demosaic_Func(&empty, &out.rgb, &in));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Invalid Video frame raw."));
}

TEST(MiniIspModel, GammaIntoSixteenBitFrame)
{
    const uint32_t w = 8, h = 4;
    std::vector<uint16_t> r(w * h), g(w * h), b(w * h);
    for (uint32_t i = 0; i < w * h; ++i) {
        // The three ramps stay within 12 bits: the highest values are 31 * 127 = 3937, 4095 and 31
        // * 31 = 961.
        r[i] = static_cast<uint16_t>(i * 127);
        g[i] = static_cast<uint16_t>(4095 - i * 100);
        b[i] = static_cast<uint16_t>(i * 31);
    }
    MINSYS_RGB_S rgb = {r.data(), g.data(), b.data()};
    // Must be the same mode that Input() sets, because the expected values are looked up in this
    // curve.
    const ISP_GAMMA_CFG_S cfg = Curve(1);
    struct Case {
        uint32_t out;
        int32_t result;
    };
    for (const Case &c : {Case{12, 0}, Case{10, 0}, Case{8, 0}, Case{9, -1}}) {
        SCOPED_TRACE(c.out);
        FrameGuard frame;
        ASSERT_EQ(0, ALG_LIB_InitYuvMem16bit(&frame.f, w, h, PIXEL_FORMAT_YUV_PLANAR_444));
        MINSYS_INPUT_S in = Input(w, h);
        in.u32BitDepthOut = c.out;
        testing::internal::CaptureStdout();
        ASSERT_EQ(c.result, Isp_Gamma_Func(&rgb, &frame.f, &in));
        testing::internal::GetCapturedStdout();
        if (c.result != 0)
            continue;
        const uint32_t shift = 12 - c.out;
        for (uint32_t i = 0; i < w * h; ++i) {
            // The sources are read again after the call and reused for the next depth, so the
            // check relies on the gamma stage leaving its input planes unchanged.
            const uint16_t *src[3] = {r.data(), g.data(), b.data()};
            for (int p = 0; p < 3; ++p) {
                const uint32_t curve = GetGammaValue(src[p][i], &cfg);
                const uint32_t v = frame.plane(p)[i];
                // With 12-bit output the shift is 0 and both bounds meet, so the curve value must
                // come out exactly. At 8 bits a curve value of 1980 gives 1980 >> 4 = 123, and the
                // dither may make it 124, with 255 as the ceiling.
                ASSERT_GE(v, std::min<uint32_t>(curve >> shift, (1u << c.out) - 1)) << i;
                ASSERT_LE(v, std::min<uint32_t>((curve >> shift) + (shift ? 1 : 0), (1u << c.out) - 1)) << i;
            }
        }
    }
    // The output frame must match the input record.
    FrameGuard small;
    // One row short of the record. The other frame has the right size but 8-bit storage, and both
    // must be refused.
    ASSERT_EQ(0, ALG_LIB_InitYuvMem16bit(&small.f, w, h - 1, PIXEL_FORMAT_YUV_PLANAR_444));
    MINSYS_INPUT_S in = Input(w, h);
    FrameGuard eight;
    ASSERT_EQ(0, ALG_LIB_InitYuvMem(&eight.f, w, h, PIXEL_FORMAT_YUV_PLANAR_444));
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, Isp_Gamma_Func(&rgb, &small.f, &in));
    EXPECT_EQ(-1, Isp_Gamma_Func(&rgb, &eight.f, &in));
    testing::internal::GetCapturedStdout();
}

// What the gamma refuses it refuses before writing a plane: a processing depth other than the
// curve's 12 bits (16 would saturate every output) and an output depth the dither cannot make.
TEST(MiniIspModel, GammaRefusalsWriteNothing)
{
    const uint32_t w = 8, h = 4;
    std::vector<uint16_t> r(w * h, 1000), g(w * h, 2000), b(w * h, 3000);
    MINSYS_RGB_S rgb = {r.data(), g.data(), b.data()};
    struct Case {
        uint32_t prc, out;
        const char *condition;
    };
    // The expected text is the condition as written in the checking code, so renaming a field or
    // rewording that check means changing these strings too.
    for (const Case &c : {Case{16, 12, "pstInput->u32BitDepthPrc == 12"}, Case{10, 8, "pstInput->u32BitDepthPrc == 12"},
                          Case{12, 9, "pstInput->u32BitDepthOut == 12"}, Case{12, 16, "pstInput->u32BitDepthOut == 12"}}) {
        FrameGuard frame;
        ASSERT_EQ(0, ALG_LIB_InitYuvMem16bit(&frame.f, w, h, PIXEL_FORMAT_YUV_PLANAR_444));
        // Filled by hand with the marker value, so that any write before the refusal is seen in
        // the checks below.
        for (int p = 0; p < 3; ++p)
            std::fill(frame.plane(p), frame.plane(p) + w * h, 0xEEEE);
        MINSYS_INPUT_S in = Input(w, h);
        in.u32BitDepthPrc = c.prc;
        in.u32BitDepthOut = c.out;
        testing::internal::CaptureStdout();
        EXPECT_EQ(-1, Isp_Gamma_Func(&rgb, &frame.f, &in)) << c.prc << " " << c.out;
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find(c.condition)) << c.prc << " " << c.out;
        for (int p = 0; p < 3; ++p)
            EXPECT_TRUE(std::all_of(frame.plane(p), frame.plane(p) + w * h, [](uint16_t v) { return v == 0xEEEE; }));
    }
}

TEST(MiniIspModel, EmptyPlanesAreRefused)
{
    // One sample backs planes that claim to be larger, so the refusal has to come before any
    // sample is touched.
    std::vector<uint16_t> sample(1, 0xEEEE);
    // Empty, a stride below the width, and sides beyond a frame's 16-bit fields.
    for (const auto &[width, height, stride] : {std::tuple{0u, 4u, 0u}, std::tuple{4u, 0u, 4u}, std::tuple{8u, 1u, 4u},
                                                std::tuple{65536u, 1u, 65536u}, std::tuple{1u, 65536u, 1u}}) {
        const ISP_PLANE3_S planes = {width, height, {stride, stride, stride}, {sample.data(), sample.data(), sample.data()}};
        // A conversion that Dither accepts, which leaves the plane description as the reason for
        // the -1.
        const int32_t bits[2] = {12, 10};
        testing::internal::CaptureStdout();
        EXPECT_EQ(-1, Dither(&planes, bits)) << width << " x " << height;
        const ISP_GAMMA_CFG_S cfg = Curve(1);
        EXPECT_EQ(-1, zxisp_gamma_hw(&planes, &planes, &cfg)) << width << " x " << height;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(0xEEEE, sample[0]);
    }
}

TEST(MiniIspModel, Bt709TakesItsDomain)
{
    EXPECT_EQ(0.0f, BT709(0.0f));
    EXPECT_FLOAT_EQ(4.5f * 0.01f, BT709(0.01f));
    // nextafter gives the first float above 1 and denorm_min the smallest step below 0, so the
    // accepted domain ends exactly at 0 and 1. isnan is needed because NaN compares unequal to
    // everything, itself included.
    for (float v : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN(), 5.0f, std::nextafter(1.0f, 2.0f), -2.0f,
                    -std::numeric_limits<float>::denorm_min()})
        EXPECT_TRUE(std::isnan(BT709(v))) << v;
}
