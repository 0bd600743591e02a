// Rows of calcMiniIsp: the demosaic, the gamma curve and the dither of the minimal ISP model.
// The entry points refuse with -1 and a printed message (the location block of a failed
// precondition names its condition).
#include "sweep.h"

#include "isp_minsys_fw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kSeed = 0xEEEE;

// Sizes whose planes the row cannot hold: INT_MAX and -1 (65535 x 65535 in the 16-bit record
// fields, 2^32 - 1 in the descriptors) would need gigabytes of planes.
const std::vector<std::string> kUnheldSizes = {"INT_MAX x INT_MAX", "-1 x -1"};
constexpr const char *kUnheldReason = "the planes are the caller's, which no argument sizes: 65535 x 65535 and "
                                      "2^32 - 1 a side would be gigabytes";

size_t StorageBytes(long long bits)
{
    return bits <= 8 ? 1 : bits <= 16 ? 2 : bits <= 32 ? 4 : 8;
}

// A Bayer-like scene of valid samples: a ramp with a pattern, at the given bit depth.
double Scene(std::size_t i, int bits)
{
    const double top = std::ldexp(1.0, bits) - 1;
    return std::floor(top * (0.1 + 0.8 * double((i * 37) % 101) / 100.0));
}

struct Planes {
    std::vector<uint16_t> r, g, b;
    explicit Planes(std::size_t n) : r(n, kSeed), g(n, kSeed), b(n, kSeed) {}
    void Record(sweep::Call &c)
    {
        c.output(r.data(), r.size() * 2, "R plane");
        c.output(g.data(), g.size() * 2, "G plane");
        c.output(b.data(), b.size() * 2, "B plane");
    }
    bool AllWithin(uint32_t max) const
    {
        for (const std::vector<uint16_t> *plane : {&r, &g, &b})
            if (std::any_of(plane->begin(), plane->end(), [max](uint16_t v) { return v > max; }))
                return false;
        return true;
    }
    // The samples of the first width of each row of stride samples.
    bool RowsWithin(uint32_t max, std::size_t width, std::size_t stride) const
    {
        for (const std::vector<uint16_t> *plane : {&r, &g, &b})
            for (std::size_t row = 0; row + width <= plane->size(); row += stride)
                if (std::any_of(plane->begin() + long(row), plane->begin() + long(row + width),
                                [max](uint16_t v) { return v > max; }))
                    return false;
        return true;
    }
};

ISP_PLANE3_S Describe(Planes &planes, uint32_t width, uint32_t height, uint32_t stride)
{
    return {width, height, {stride, stride, stride}, {planes.r.data(), planes.g.data(), planes.b.data()}};
}

// The rows of the three planes step by the first plane's stride: at least the width, at most the
// largest side. The row allocates the planes by the stride (at most that) and the height.
constexpr double kLargestStride = 65535;
void PlaneStride(sweep::Row &row)
{
    row.whole("au32Stride[0]", sweep::Kind::Whole, 16).field({"au32Stride"}).domain(1, kLargestStride)
        .within({"size"}, "at least the width", [](const sweep::Args &a) {
            return sweep::Bounds{double(a.extent("size").width), kLargestStride};
        });
    row.unsweptFields({"apu16Plane"}, "the caller's planes, which the row allocates by the stride and the height it sweeps");
}

std::size_t AllocatedStride(const sweep::Args &a)
{
    return std::size_t(std::clamp<long long>(a.whole("au32Stride[0]"), 1, static_cast<long long>(kLargestStride)));
}

// The curve's tables, as zxisp_gamma_fw writes them for the gamma mode; CalLUT's row sweeps a
// segment's start, shift, offset and limit at any value.
void CurveTables(sweep::Row &row)
{
    row.unsweptFields({"au16Lut", "au8Step", "au16InSeg", "au16Pos"},
                      "the curve's tables, as zxisp_gamma_fw writes them for the gamma mode; CalLUT's row sweeps a "
                      "segment of them at any value");
    row.unsweptFields({"u32GammaEn", "u32BitDepthIn"}, sweep::kFieldNotRead);
}

// Planes of the size and stride holding the scene, recorded as outputs; run(planes described)
// gives 0 on success, and the samples must then lie within max.
template <typename Run>
sweep::Outcome OnScenePlanes(const sweep::Args &a, sweep::Call &c, uint32_t max, const Run &run)
{
    const sweep::Extent size = a.extent("size");
    const std::size_t stride = AllocatedStride(a);
    const std::size_t n = stride * std::size_t(size.height);
    Planes planes(std::max<std::size_t>(n, 1));
    for (std::size_t i = 0; i < n; ++i)
        planes.r[i] = planes.g[i] = planes.b[i] = uint16_t(Scene(i, 12));
    planes.Record(c);
    const ISP_PLANE3_S described = Describe(planes, uint32_t(size.width), uint32_t(size.height),
                                            uint32_t(a.whole("au32Stride[0]")));
    if (run(described) != 0)
        return c.refused();
    c.expect(planes.AllWithin(max), "dithered samples within their depth");
    return c.accepted();
}

uint32_t DitheredMax(long long from, long long to)
{
    return to == 10 ? 1023 : from == to ? 4095 : 255;
}

ISP_GAMMA_CFG_S Curve(uint32_t mode, uint32_t bitsOut, bool *known = nullptr)
{
    ISP_GAMMA_CFG_S cfg{};
    MINSYS_INPUT_S input{};
    input.u32GammaMode = mode;
    const bool built = zxisp_gamma_fw(&cfg, &input) == 0;
    if (known)
        *known = built;
    cfg.u32BitDepthIn = 12;
    cfg.u32BitDepthOut = bitsOut;
    return cfg;
}

// The frame's sides are 16-bit fields.
constexpr double kLargestSide = 65535;
// The largest side of a frame of the picture-buffer unit.
constexpr uint32_t kLargestFrameSide = 16384;
// The curves: 0 linear, 1 BT.709, 2 indoor; the outputs of 12, 10 or 8 bits.
void GammaMode(sweep::Param &param)
{
    param.codes({0, 1, 2});
}
const std::vector<long long> kOutputBits = {8, 10, 12};
// The lookup of one sample: beyond the curve's last position it gives the last node, as the
// lookup defines for the 16-bit planes of the gamma stage.
constexpr const char *kAnySample = "a sample of the gamma stage's 16-bit planes: beyond the curve's last position "
                                   "the lookup gives its last node";

} // namespace

SWEEP_ROW(calcMiniIsp, "Isp_Demosaic_Func")
{
    // Each inner pixel is interpolated from its 3 x 3 neighbourhood: a narrower frame has none.
    row.size("size", 16, 12).field({"Width", "Height", "u16Width", "u16Height", "u32Width", "u32Height"})
        .domain(3, kLargestSide).without(kUnheldSizes, kUnheldReason);
    // The frame's rows are unpadded: the stride is the width.
    row.whole("u32Stride", sweep::Kind::Whole, 16).domain(3, kLargestSide)
        .within({"size"}, "the width", [](const sweep::Args &a) {
            const double width = double(a.extent("size").width);
            return sweep::Bounds{width, width};
        });
    // A sensor's RAW depth, and the depth the demosaic works at in its plane of 16-bit samples
    // (8 bits would be single bytes).
    row.whole("bits in", sweep::Kind::BitDepth, 12).field({"u32BitDepthIn", "BitDepthIn", "BitWidth", "ByteCnt"}).domain(8, 16);
    // The frame's own sample width: stored in as many bytes as the record's RAW depth.
    row.whole("u32BitWidth", sweep::Kind::BitDepth, 12).field({"u32BitWidth", "ByteCnt"}).domain(8, 16)
        .within({"bits in"}, "stored in the bytes of the RAW depth", [](const sweep::Args &a) {
            return a.whole("bits in") <= 8 ? sweep::Bounds{8, 8} : sweep::Bounds{9, 16};
        });
    row.whole("bits processed", sweep::Kind::BitDepth, 12).field({"u32BitDepthPrc", "BitDepthPrc"}).domain(9, 16);
    // Samples beyond the RAW depth are taken, the results limited to the processing maximum.
    row.frame("raw", 12).field({"RAW", "raw", "BitDepthIn"}).limited();
    row.whole("arrangement", sweep::Kind::Choice, 0).upTo(3).field({"u32RawArr", "RawArr"}).codes({0, 1, 2, 3});
    // The Bayer frames: 0 and RAW_RGrGbB (the RGB-IR and extra formats are not demosaiced).
    row.whole("u32RawFormat", sweep::Kind::Choice, RAW_RGrGbB).upTo(RAW_RGrGbB).codes({0, RAW_RGrGbB});
    row.flag("u32BLCEnable", 1);
    row.unsweptFields({"enRawDataFormat"}, "the frame's own format code: the entry reads the record's u32RawFormat");
    row.unsweptFields({"u32BitDepthOut", "u32GammaEn", "u32GammaMode"}, "read by the gamma stage, not the demosaic");
    row.unsweptFields({"pRawData", "pu16R", "pu16G", "pu16B"},
                      "the caller's frame and planes, which the row allocates for the size it sweeps");
    row.whole("black offset", sweep::Kind::Whole, 64).width(16).field({"au16Offset"}).domain(0, 65535)
        .without({"-1", "INT_MIN", "INT_MAX", "UINT_MAX", "2^16", "above high bound"}, "au16Offset is a 16-bit field");
    row.group("black offset below the processing maximum", {"bits processed", "black offset"}, [](const sweep::Args &a) {
        const long long bits = a.whole("bits processed");
        return bits < 1 || bits > 32 || a.whole("black offset") < (1LL << bits) - 1;
    });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const sweep::Extent size = a.extent("size");
        const uint16_t w = uint16_t(size.width), h = uint16_t(size.height);
        const long long bitsIn = a.whole("bits in");
        const std::size_t n = std::size_t(w) * h;
        const std::vector<double> samples = sweep::Samples(a.fill("raw"), n, 12, [](std::size_t i) { return Scene(i, 12); });
        const std::size_t bytes = StorageBytes(bitsIn);
        std::vector<uint8_t> storage(std::max<std::size_t>(n, 1) * bytes);
        for (std::size_t i = 0; i < n; ++i) {
            const uint64_t v = uint64_t(samples[i]) & (bytes == 1 ? 0xFF : ~uint64_t{0});
            std::memcpy(storage.data() + i * bytes, &v, bytes);
        }
        algRAW_FRAME_S raw{RAW_RGrGbB, w, h, uint32_t(a.whole("u32BitWidth")), uint32_t(a.whole("u32Stride")),
                           uint32_t(a.whole("arrangement")), storage.data()};
        MINSYS_INPUT_S in{};
        in.u16Width = w;
        in.u16Height = h;
        in.u32BitDepthIn = uint32_t(bitsIn);
        in.u32BitDepthOut = 8;
        in.u32BitDepthPrc = uint32_t(a.whole("bits processed"));
        in.u32BLCEnable = uint32_t(a.whole("u32BLCEnable"));
        std::fill(std::begin(in.au16Offset), std::end(in.au16Offset), uint16_t(a.whole("black offset")));
        in.u32RawArr = uint32_t(a.whole("arrangement"));
        in.u32RawFormat = uint32_t(a.whole("u32RawFormat"));
        in.u32GammaMode = 1;
        Planes planes(std::max<std::size_t>(n, 1));
        planes.Record(c);
        MINSYS_RGB_S out{planes.r.data(), planes.g.data(), planes.b.data()};
        if (Isp_Demosaic_Func(&raw, &out, &in) != 0)
            return c.refused();
        const uint32_t max = (1u << in.u32BitDepthPrc) - 1u;
        c.expect(planes.AllWithin(max), "samples within the processing maximum");
        c.expect(planes.r[0] == 0 && planes.g[n - 1] == 0, "the border is 0");
        return c.accepted();
    };
}

SWEEP_ROW(calcMiniIsp, "Isp_Gamma_Func")
{
    // The input record's size, which is the output frame's: a frame holds at most 16384 a side. The
    // row's planes and frame have it (a frame of 16 x 12 where no frame can).
    row.size("size", 16, 12).field({"Width", "Height", "u16Width", "u16Height", "u32Width", "u32Height"})
        .domain(1, kLargestFrameSide).without(kUnheldSizes, kUnheldReason);
    // The stage takes 16-bit planes: beyond the curve's last position it gives the last node.
    row.frame("planes", 16);
    row.whole("bits out", sweep::Kind::BitDepth, 8).field({"u32BitDepthOut", "BitDepthOut", "Shift"}).codes(kOutputBits);
    // The curve's domain is 12 bits.
    row.whole("bits processed", sweep::Kind::BitDepth, 12).field({"u32BitDepthPrc", "BitDepthPrc"}).codes({12});
    GammaMode(row.whole("gamma mode", sweep::Kind::Choice, 1).upTo(2).field({"u32GammaMode", "Gamma", "s32Ret"}));
    row.unsweptFields({"u32BitDepthIn", "u32GammaEn"},
                      "copied into the curve's configuration, of which neither the curve nor the dither reads them");
    row.unsweptFields({"u32BLCEnable", "au16Offset", "u32RawArr", "u32RawFormat"}, "read by the demosaic, not the gamma stage");
    row.unsweptFields({"pu16R", "pu16G", "pu16B"}, "the caller's planes, which the row allocates for the size it sweeps");
    row.unsweptFields({"enPixelFormat", "u32BitWidth", "pVirAddr", "u32Stride", "u16OffsetTop", "u16OffsetBottom",
                       "u16OffsetLeft"},
                      "the descriptor ALG_LIB_InitYuvMem16bit writes for the row's 16-bit 4:4:4 output frame of the "
                      "size, its statement of the buffer it allocates (calcCommon's rows sweep the allocator)");
    row.unsweptFields({"u16OffsetRight", "s32ShiftMode"}, sweep::kFieldNotRead);
    row.unsweptFields({"u32Reserved0", "au32Reserved1", "au8Reserved2", "au64Reserved3"}, sweep::kFieldReserved);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const sweep::Extent size = a.extent("size");
        const uint32_t kW = std::max(1u, uint32_t(uint16_t(size.width))), kH = std::max(1u, uint32_t(uint16_t(size.height)));
        const std::size_t n = std::size_t(kW) * kH;
        Planes in(n);
        const std::vector<double> samples = sweep::Samples(a.fill("planes"), 3 * n, 12, [](std::size_t i) { return Scene(i, 12); });
        for (std::size_t i = 0; i < n; ++i) {
            in.r[i] = uint16_t(samples[i]);
            in.g[i] = uint16_t(samples[n + i]);
            in.b[i] = uint16_t(samples[2 * n + i]);
        }
        const bool framed = kW <= kLargestFrameSide && kH <= kLargestFrameSide;
        const uint32_t frameW = framed ? kW : 16, frameH = framed ? kH : 12;
        algVIDEO_FRAME_S frame{};
        if (ALG_LIB_InitYuvMem16bit(&frame, frameW, frameH, PIXEL_FORMAT_YUV_PLANAR_444) != 0)
            return c.refused("the row's output frame could not be made");
        const std::size_t frameSamples = std::size_t(frameW) * frameH;
        uint16_t *planes[3] = {static_cast<uint16_t *>(frame.pVirAddr[0]), static_cast<uint16_t *>(frame.pVirAddr[1]),
                               static_cast<uint16_t *>(frame.pVirAddr[2])};
        for (uint16_t *plane : planes) {
            std::fill(plane, plane + frameSamples, kSeed);
            c.output(plane, frameSamples * 2, "output plane");
        }
        MINSYS_INPUT_S input{};
        input.u16Width = uint16_t(size.width);
        input.u16Height = uint16_t(size.height);
        input.u32BitDepthIn = 12;
        input.u32BitDepthOut = uint32_t(a.whole("bits out"));
        input.u32BitDepthPrc = uint32_t(a.whole("bits processed"));
        input.u32GammaMode = uint32_t(a.whole("gamma mode"));
        MINSYS_RGB_S rgb{in.r.data(), in.g.data(), in.b.data()};
        const int32_t result = Isp_Gamma_Func(&rgb, &frame, &input);
        sweep::Outcome outcome;
        if (result != 0) {
            outcome = c.refused();
        } else {
            const uint32_t max = (1u << input.u32BitDepthOut) - 1u;
            for (uint16_t *plane : planes)
                c.expect(std::all_of(plane, plane + frameSamples, [max](uint16_t v) { return v <= max; }),
                         "samples within the output depth");
            outcome = c.accepted();
        }
        ALG_LIB_FreeYuvMem(&frame);
        return outcome;
    };
}

SWEEP_ROW(calcMiniIsp, "zxisp_gamma_fw")
{
    GammaMode(row.whole("gamma mode", sweep::Kind::Choice, 1).upTo(2).field({"u32GammaMode", "Gamma"}));
    row.outputFields({"au16Lut", "au8Step", "au16InSeg", "au16Pos"});
    row.unsweptFields({"u32GammaEn", "u32BitDepthIn", "u32BitDepthOut", "u16Width", "u16Height", "u32BitDepthPrc",
                       "u32BLCEnable", "au16Offset", "u32RawArr", "u32RawFormat"},
                      sweep::kFieldNotRead);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        ISP_GAMMA_CFG_S cfg;
        std::memset(&cfg, 0x5a, sizeof cfg);
        c.output(cfg, "configuration");
        MINSYS_INPUT_S input{};
        input.u32GammaMode = uint32_t(a.whole("gamma mode"));
        if (zxisp_gamma_fw(&cfg, &input) != 0)
            return c.refused();
        c.expect(std::is_sorted(std::begin(cfg.au16Lut), std::end(cfg.au16Lut)) && cfg.au16Lut[GAMMA_NODE_NUM - 1] <= 4095,
                 "a rising curve within 12 bits");
        return c.accepted();
    };
}

SWEEP_ROW(calcMiniIsp, "zxisp_gamma_hw")
{
    row.size("size", 16, 12).field({"width", "height", "u32Width", "u32Height"}).domain(1, kLargestSide)
        .without(kUnheldSizes, kUnheldReason);
    PlaneStride(row);
    row.frame("planes", 16); // 16-bit planes, as the gamma stage of Isp_Gamma_Func
    GammaMode(row.whole("gamma mode", sweep::Kind::Choice, 1).upTo(2).field({"Gamma"}));
    CurveTables(row);
    row.unsweptFields({"u32BitDepthOut"}, "read by the dither, not the curve");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const sweep::Extent size = a.extent("size");
        const std::size_t stride = AllocatedStride(a);
        const std::size_t n = stride * std::size_t(size.height);
        Planes in(std::max<std::size_t>(n, 1)), out(std::max<std::size_t>(n, 1));
        const std::vector<double> samples = sweep::Samples(a.fill("planes"), n, 12, [](std::size_t i) { return Scene(i, 12); });
        for (std::size_t i = 0; i < n; ++i)
            in.r[i] = in.g[i] = in.b[i] = uint16_t(samples[i]);
        out.Record(c);
        const uint32_t givenStride = uint32_t(a.whole("au32Stride[0]"));
        const ISP_PLANE3_S src = Describe(in, uint32_t(size.width), uint32_t(size.height), givenStride);
        const ISP_PLANE3_S dst = Describe(out, uint32_t(size.width), uint32_t(size.height), givenStride);
        bool known = false;
        const ISP_GAMMA_CFG_S cfg = Curve(uint32_t(a.whole("gamma mode")), 12, &known);
        if (!known)
            return c.refused("no curve of the gamma mode");
        if (zxisp_gamma_hw(&src, &dst, &cfg) != 0)
            return c.refused();
        c.expect(out.RowsWithin(4095, std::size_t(size.width), stride), "curve values within 12 bits");
        return c.accepted();
    };
}

SWEEP_ROW(calcMiniIsp, "zxisp_dither_hw")
{
    row.size("size", 16, 12).field({"width", "height", "Width", "Height", "u32Width", "u32Height"}).domain(1, kLargestSide)
        .without(kUnheldSizes, kUnheldReason);
    PlaneStride(row);
    row.whole("bits out", sweep::Kind::BitDepth, 10).field({"u32BitDepthOut", "Shift", "s32Ret"}).codes(kOutputBits);
    row.unsweptFields({"au16Lut", "au8Step", "au16InSeg", "au16Pos", "u32GammaEn", "u32BitDepthIn"}, sweep::kFieldNotRead);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const ISP_GAMMA_CFG_S cfg = Curve(1, uint32_t(a.whole("bits out")));
        return OnScenePlanes(a, c, DitheredMax(12, a.whole("bits out")),
                             [&](const ISP_PLANE3_S &planes) { return zxisp_dither_hw(&planes, &cfg); });
    };
}

SWEEP_ROW(calcMiniIsp, "Dither")
{
    row.size("size", 16, 12).field({"Width", "Height", "u32Width", "u32Height"}).domain(1, kLargestSide)
        .without(kUnheldSizes, kUnheldReason);
    PlaneStride(row);
    // From the curve's 12 bits to an output depth.
    row.whole("bits from", sweep::Kind::BitDepth, 12).field({"Shift"}).codes({12});
    row.whole("bits to", sweep::Kind::BitDepth, 10).field({"Shift"}).codes(kOutputBits);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const int32_t bits[2] = {int32_t(a.whole("bits from")), int32_t(a.whole("bits to"))};
        return OnScenePlanes(a, c, DitheredMax(bits[0], bits[1]),
                             [&](const ISP_PLANE3_S &planes) { return Dither(&planes, bits); });
    };
}

SWEEP_ROW(calcMiniIsp, "getBayerPos")
{
    const char *parity = "only the position's parity counts";
    row.whole("x", sweep::Kind::Coordinate, 3).anyValue(parity);
    row.whole("y", sweep::Kind::Coordinate, 2).anyValue(parity);
    row.whole("arrangement", sweep::Kind::Choice, 0).upTo(3).codes({0, 1, 2, 3});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const long long arrangement = a.whole("arrangement");
        const uint32_t position = getBayerPos(uint32_t(a.whole("x")), uint32_t(a.whole("y")), int32_t(arrangement));
        if (position == 99) // the answer for an unknown arrangement
            return c.refused("arrangement " + std::to_string(arrangement) + " is unknown (99)");
        c.within(position, 0, 3, "the Bayer position");
        return c.accepted();
    };
}

SWEEP_ROW(calcMiniIsp, "GetGammaValue")
{
    row.whole("x", sweep::Kind::Whole, 1000).width(16).anyValue(kAnySample);
    GammaMode(row.whole("gamma mode", sweep::Kind::Choice, 1).upTo(2));
    CurveTables(row);
    row.unsweptFields({"u32BitDepthOut"}, sweep::kFieldNotRead);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        bool known = false;
        const ISP_GAMMA_CFG_S cfg = Curve(uint32_t(a.whole("gamma mode")), 12, &known);
        if (!known)
            return c.refused("no curve of the gamma mode");
        c.within(GetGammaValue(uint16_t(a.whole("x")), &cfg), 0, 4095, "the curve value");
        c.expect(GetGammaValue(uint16_t(a.whole("x")), nullptr) == 0, "0 without a configuration");
        return c.accepted();
    };
}

SWEEP_ROW(calcMiniIsp, "CalLUT")
{
    // The segment comes from the configuration's own tables.
    const char *segment = "a segment of the curve's own tables: any start, shift, node offset and limit";
    row.whole("x", sweep::Kind::Whole, 1000).width(16).anyValue(kAnySample);
    row.whole("start", sweep::Kind::Whole, 512).width(16).anyValue(segment);
    row.whole("shift", sweep::Kind::Whole, 4).width(8).anyValue(segment);
    row.whole("offset", sweep::Kind::Whole, 64).width(16).anyValue(segment);
    row.whole("limit", sweep::Kind::Whole, 4096).width(16).anyValue(segment);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const uint16_t value = CalLUT(uint16_t(a.whole("x")), BT709GAMMANonUniLut, uint16_t(a.whole("start")),
                                      uint8_t(a.whole("shift")), uint16_t(a.whole("offset")), uint16_t(a.whole("limit")));
        c.within(value, 0, 4095, "the curve value");
        return c.accepted();
    };
}

// BT709 has no failure result: it answers a value that is not finite with one that is not a
// number, which the row takes as its refusal.
SWEEP_ROW(calcMiniIsp, "BT709")
{
    row.real("value", sweep::Kind::Ratio, 0.5).domain(0, 1)
        .without({"below low bound", "above high bound"}, "the value is a float, in which the doubles next to 0 and 1 are 0 and 1");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const float given = float(a.real("value")); // 1e308 is an infinity as a float
        const float value = BT709(given);
        if (std::isnan(value))
            return c.refused("value outside 0 to 1 or not finite: no number");
        c.within(value, 0, 1, "the OETF of the value");
        return c.accepted();
    };
}
