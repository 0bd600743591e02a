// The demosaic and gamma stages against a plain reference of the model (whole-frame conversion,
// black level, bilinear interpolation, the curve per sample) on rendered Bayer frames: the same
// bytes for every arrangement, depth and black level, at one thread and at several (frames large
// enough to be split between threads among them).
#include "isp_minsys_fw.h"

#include "SynthCapture.h"
#include "tb_simd.h"

#include <gtest/gtest.h>

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

struct RawGuard {
    algRAW_FRAME_S r{};
    ~RawGuard() { ALG_LIB_FreeRawMem(&r); }
};

struct Planes {
    std::vector<uint16_t> r, g, b;
    explicit Planes(size_t n) : r(n, 0xEEEE), g(n, 0xEEEE), b(n, 0xEEEE) {}
    MINSYS_RGB_S Rgb() { return MINSYS_RGB_S{r.data(), g.data(), b.data()}; }
    bool operator==(const Planes &o) const { return r == o.r && g == o.g && b == o.b; }
};

/* Thread counts of the comparisons: one, a few, an odd number, every core. */
std::vector<int> ThreadCounts()
{
    return {1, 2, 3, 7, 8, cv::getNumberOfCPUs()};
}

uint16_t Clamp(int64_t v, uint32_t max) { return static_cast<uint16_t>(v < 0 ? 0 : v > max ? max : v); }

/* The model written out sample by sample. */
Planes ReferenceDemosaic(const std::vector<uint16_t> &raw, const MINSYS_INPUT_S &in)
{
    const uint32_t w = in.u16Width;
    const uint32_t h = in.u16Height;
    const uint32_t max = (1u << in.u32BitDepthPrc) - 1u;
    std::vector<int64_t> s(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        uint32_t v = raw[i];
        if (in.u32BitDepthPrc > in.u32BitDepthIn)
            v = (v << (in.u32BitDepthPrc - in.u32BitDepthIn)) & 0xFFFFu;
        else
            v >>= in.u32BitDepthIn - in.u32BitDepthPrc;
        s[i] = v;
    }
    if (in.u32BLCEnable == 1) {
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                s[y * w + x] = Clamp(s[y * w + x] - in.au16Offset[getBayerPos(x, y, int32_t(in.u32RawArr))], max);
    }
    Planes out(size_t(w) * h);
    std::fill(out.r.begin(), out.r.end(), 0);
    std::fill(out.g.begin(), out.g.end(), 0);
    std::fill(out.b.begin(), out.b.end(), 0);
    const auto at = [&](uint32_t x, uint32_t y) { return s[size_t(y) * w + x]; };
    for (uint32_t y = 1; y + 1 < h; ++y) {
        for (uint32_t x = 1; x + 1 < w; ++x) {
            const int64_t c = at(x, y);
            const int64_t across = at(x - 1, y) + at(x + 1, y);
            const int64_t vertical = at(x, y - 1) + at(x, y + 1);
            const int64_t cross = (across + vertical + 2) >> 2;
            const int64_t diagonal = (at(x - 1, y - 1) + at(x + 1, y - 1) + at(x - 1, y + 1) + at(x + 1, y + 1) + 2) >> 2;
            const int64_t ha = (across + 1) >> 1;
            const int64_t va = (vertical + 1) >> 1;
            int64_t r = 0, g = 0, b = 0;
            switch (getBayerPos(x, y, int32_t(in.u32RawArr))) {
            case 0: r = c; g = cross; b = diagonal; break;
            case 1: r = ha; g = c; b = va; break;
            case 2: r = va; g = c; b = ha; break;
            default: r = diagonal; g = cross; b = c; break;
            }
            const size_t i = size_t(y) * w + x;
            out.r[i] = Clamp(r, max);
            out.g[i] = Clamp(g, max);
            out.b[i] = Clamp(b, max);
        }
    }
    return out;
}

struct Case {
    int width, height, bayer, bitsIn, bitsPrc;
    bool blc;
    uint16_t offsets[4];
    bool overRange; // a few samples above the processing maximum, black level off
};

/* A rendered checkerboard (rendered at a size the renderer takes, then cropped). */
std::vector<uint16_t> RenderedRaw(const Case &c)
{
    synthcap::SceneSpec scene = synthcap::BasicScene(synthcap::SceneKind::Checker, "bands");
    scene.checker.square = 5;
    const int renderWidth = std::max(16, (c.width + 7) / 8 * 8);
    const int renderHeight = std::max(16, (c.height + 7) / 8 * 8);
    scene.format.width = renderWidth;
    scene.format.height = renderHeight;
    scene.format.bayer = c.bayer;
    scene.format.bits = c.bitsIn;
    const std::vector<uint16_t> frame = synthcap::MustRender(scene).frames.at(0);
    std::vector<uint16_t> raw(size_t(c.width) * c.height);
    for (int y = 0; y < c.height; ++y)
        std::copy_n(frame.begin() + ptrdiff_t(y) * renderWidth, c.width, raw.begin() + ptrdiff_t(y) * c.width);
    if (c.overRange) {
        for (size_t i = 7; i < raw.size(); i += 97)
            raw[i] = static_cast<uint16_t>(0xFFFFu >> (16 - c.bitsIn)) | static_cast<uint16_t>(1u << c.bitsIn & 0xFFFFu);
    }
    return raw;
}

/* The case's input record. */
MINSYS_INPUT_S InputFor(const Case &c)
{
    MINSYS_INPUT_S in = {};
    in.u16Width = uint16_t(c.width);
    in.u16Height = uint16_t(c.height);
    in.u32BitDepthIn = uint32_t(c.bitsIn);
    in.u32BitDepthOut = 12;
    in.u32BitDepthPrc = uint32_t(c.bitsPrc);
    in.u32BLCEnable = c.blc ? 1 : 0;
    std::copy(c.offsets, c.offsets + 4, in.au16Offset);
    in.u32RawArr = uint32_t(c.bayer);
    in.u32RawFormat = RAW_RGrGbB;
    in.u32GammaEn = 1;
    in.u32GammaMode = 1;
    return in;
}

/* The samples in a RAW frame of the case's size and depth. */
void LoadRaw(const Case &c, const std::vector<uint16_t> &samples, RawGuard &raw)
{
    ASSERT_EQ(0, ALG_LIB_InitRawMemEx(&raw.r, uint32_t(c.width), uint32_t(c.height), RAW_RGrGbB, uint32_t(c.bitsIn)));
    std::copy(samples.begin(), samples.end(), static_cast<uint16_t *>(raw.r.pRawData));
}

class MiniIspBands : public ::testing::TestWithParam<Case>
{
};

TEST_P(MiniIspBands, SameBytesAsTheModelAtAnyThreadCount)
{
    const Case c = GetParam();
    const std::vector<uint16_t> samples = RenderedRaw(c);
    RawGuard raw;
    ASSERT_NO_FATAL_FAILURE(LoadRaw(c, samples, raw));
    const MINSYS_INPUT_S in = InputFor(c);

    const Planes expected = ReferenceDemosaic(samples, in);
    const size_t n = size_t(c.width) * c.height;
    const int threads = cv::getNumThreads();
    for (int t : ThreadCounts()) {
        cv::setNumThreads(t);
        Planes got(n);
        MINSYS_RGB_S rgb = got.Rgb();
        ASSERT_EQ(0, Isp_Demosaic_Func(&raw.r, &rgb, &in)) << t;
        EXPECT_TRUE(got == expected) << "threads " << t;
    }
    cv::setNumThreads(threads);
}

const Case kCases[] = {
    {96, 64, 0, 12, 12, true, {0, 0, 0, 0}, false},        // the preview's settings
    {97, 61, 1, 12, 12, true, {64, 60, 62, 66}, false},    // odd sizes, offsets
    {45, 33, 2, 12, 12, false, {0, 0, 0, 0}, true},        // samples above the range
    {64, 40, 3, 10, 14, false, {0, 0, 0, 0}, false},       // shifted up to 14 bits
    {66, 42, 0, 12, 16, true, {256, 0, 0, 256}, false},    // 16-bit processing: the wide path
    {40, 30, 1, 14, 10, true, {16, 16, 16, 16}, false},    // shifted down
    {11, 5, 2, 12, 12, false, {0, 0, 0, 0}, false},        // narrower than one step
    {1201, 449, 3, 12, 12, true, {40, 41, 42, 43}, false}, // split between threads, odd sizes
    {1025, 559, 1, 12, 12, false, {0, 0, 0, 0}, true},     // split, samples above the range
    {773, 687, 2, 12, 16, true, {256, 0, 0, 256}, false},  // split, the wide path
    // Outputs larger than the cache, written past it on several threads; odd widths move the
    // rows' alignment.
    {3001, 1999, 0, 12, 12, true, {64, 60, 62, 66}, false},
    {2999, 2001, 3, 12, 12, false, {0, 0, 0, 0}, true},
};

INSTANTIATE_TEST_SUITE_P(Rendered, MiniIspBands, ::testing::ValuesIn(kCases));

/* Frames demosaiced from several threads at once share the helper threads or run alone: each
 * gets the model's bytes. */
TEST(MiniIspBands, FramesFromSeveralThreadsAtOnce)
{
    const Case c = {1201, 449, 3, 12, 12, true, {40, 41, 42, 43}, false};
    const std::vector<uint16_t> samples = RenderedRaw(c);
    RawGuard raw;
    ASSERT_NO_FATAL_FAILURE(LoadRaw(c, samples, raw));
    const MINSYS_INPUT_S in = InputFor(c);
    const Planes expected = ReferenceDemosaic(samples, in);

    const int threads = cv::getNumThreads();
    cv::setNumThreads(cv::getNumberOfCPUs());
    constexpr int kCallers = 4;
    std::vector<int> matching(kCallers, 0);
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i) {
        callers.emplace_back([&, i] {
            for (int round = 0; round < 5; ++round) {
                Planes got(expected.r.size());
                MINSYS_RGB_S rgb = got.Rgb();
                if (Isp_Demosaic_Func(&raw.r, &rgb, &in) == 0 && got == expected)
                    ++matching[i];
            }
        });
    }
    for (std::thread &caller : callers)
        caller.join();
    cv::setNumThreads(threads);
    EXPECT_EQ(matching, std::vector<int>(kCallers, 5));
}

/* The gamma stage against the curve per sample, for every mode and thread count. */
void ExpectCurvePerSample(uint32_t w, uint32_t h)
{
    SCOPED_TRACE(::testing::Message() << w << " x " << h);
    const size_t n = size_t(w) * h;
    std::vector<uint16_t> r(n), g(n), b(n);
    for (size_t i = 0; i < n; ++i) {
        r[i] = uint16_t((i * 131) % 4096);
        g[i] = uint16_t((i * 71 + 5) % 4096);
        b[i] = uint16_t((i * 13 + 2000) % 4096);
        if (i % 7 == 3)
            b[i] = uint16_t(i * 40503); // inputs above the 12-bit range, up to 65535
    }
    MINSYS_RGB_S rgb = {r.data(), g.data(), b.data()};
    const int threads = cv::getNumThreads();
    for (uint32_t mode : {0u, 1u, 2u}) {
        MINSYS_INPUT_S in = {};
        in.u16Width = uint16_t(w);
        in.u16Height = uint16_t(h);
        in.u32BitDepthIn = 12;
        in.u32BitDepthOut = 12;
        in.u32BitDepthPrc = 12;
        in.u32GammaEn = 1;
        in.u32GammaMode = mode;
        ISP_GAMMA_CFG_S cfg = {};
        ASSERT_EQ(0, zxisp_gamma_fw(&cfg, &in));
        std::vector<uint16_t> curve(65536);
        for (uint32_t v = 0; v < 65536; ++v)
            curve[v] = GetGammaValue(uint16_t(v), &cfg);
        for (int t : ThreadCounts()) {
            cv::setNumThreads(t);
            algVIDEO_FRAME_S out = {};
            ASSERT_EQ(0, ALG_LIB_InitYuvMem16bit(&out, w, h, PIXEL_FORMAT_YUV_PLANAR_444));
            ASSERT_EQ(0, Isp_Gamma_Func(&rgb, &out, &in));
            const uint16_t *planes[3] = {r.data(), g.data(), b.data()};
            const uint32_t index[3] = {Y_INDEX, U_INDEX, V_INDEX};
            for (int c = 0; c < 3; ++c) {
                const uint16_t *o = static_cast<const uint16_t *>(out.pVirAddr[index[c]]);
                size_t i = 0;
                while (i < n && curve[planes[c][i]] == o[i])
                    ++i;
                EXPECT_EQ(i, n) << "mode " << mode << " plane " << c << " threads " << t << ": first difference";
            }
            ALG_LIB_FreeYuvMem(&out);
        }
    }
    cv::setNumThreads(threads);
}

/* A small frame, one split between threads with odd sizes, and one whose output is larger than
 * the cache. */
TEST(MiniIspBands, GammaIsTheCurvePerSampleAtAnyThreadCount)
{
    const std::string missing = tb_simd::Missing({tb_simd::Path::Sse2});
    if (!missing.empty())
        printf("paths not run, the processor lacks them: %s\n", missing.c_str());
    ExpectCurvePerSample(53, 31);
    ExpectCurvePerSample(1001, 347);
    ExpectCurvePerSample(3001, 1999);
}

} // namespace
