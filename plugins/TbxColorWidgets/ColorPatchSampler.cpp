/*
 * Turns the pixels inside a chart's patch rectangles into mean colours, 8-bit levels and noise
 * figures. SampleChart drives the work: SamplePatch fills one patch record at a time and hands
 * back its levels, some of which go into the noise record, then PatchNoise passes over the middle
 * grey patch again, measuring about the levels just found. Both passes take their rectangle from
 * ClippedSpan and their pixels from ForEachPixel, so they read the same pixels. The sampler's own
 * state is just the byte order; the results live in the caller's unit.
 */
#include "ColorPatchSampler.h"

#include "toolkit/ColorAlg.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

using ColorBase::CC_PATCH_NUM;

namespace {

// A patch rectangle inside the frame: columns left..right-1, rows top..bottom-1.
struct PixelSpan {
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;

    // Widening the first factor makes the whole product 64-bit.
    qint64 Count() const { return qint64(right - left) * (bottom - top); }
};

// Byte offsets of red, green and blue inside a pixel.
struct ChannelOffsets {
    int red;
    int green;
    int blue;
};

ChannelOffsets OffsetsOf(ColorPixelOrder order)
{
    return order == ColorPixelOrder::Rgb ? ChannelOffsets{0, 1, 2} : ChannelOffsets{2, 1, 0};
}

int PixelStep(const COLOR_SAMPLE_UNIT_S &unit)
{
    return unit.bitsPerPixel / 8;
}

// A frame whose every pixel holds three colour bytes inside its row.
bool FrameReadable(const COLOR_SAMPLE_UNIT_S &unit)
{
    return unit.data && unit.width > 0 && unit.height > 0 && PixelStep(unit) >= 3 &&
           qint64(unit.bytesPerLine) >= qint64(unit.width) * PixelStep(unit);
}

PixelSpan ClippedSpan(const COLOR_SAMPLE_UNIT_S &unit, int patch)
{
    PixelSpan span;
    // The default span is empty, so for a bad index or frame neither rects nor data is read.
    if (patch < 0 || patch >= CC_PATCH_NUM || !FrameReadable(unit))
        return span;
    const qint32 *r = unit.rects[patch];
    span.left = std::clamp(r[0], 0, unit.width);
    span.top = std::clamp(r[1], 0, unit.height);
    // The clipped left edge is the lower bound, so a reversed rectangle becomes empty instead of
    // negative: in a frame 640 wide, left 50 and right 20 give 50..50.
    span.right = std::clamp(r[2], span.left, unit.width);
    span.bottom = std::clamp(r[3], span.top, unit.height);
    return span;
}

// Calls visit(red, green, blue) for every pixel of the span.
template <typename Visit>
void ForEachPixel(const COLOR_SAMPLE_UNIT_S &unit, const PixelSpan &span, ColorPixelOrder order, Visit visit)
{
    const ChannelOffsets at = OffsetsOf(order);
    const std::ptrdiff_t step = PixelStep(unit);
    for (qint32 y = span.top; y < span.bottom; ++y) {
        // Widened before multiplying, so the offset of a far row in a large frame does not
        // overflow 32 bits.
        const quint8 *row = unit.data + std::ptrdiff_t(y) * unit.bytesPerLine;
        for (qint32 x = span.left; x < span.right; ++x) {
            const quint8 *p = row + x * step;
            visit(p[at.red], p[at.green], p[at.blue]);
        }
    }
}

qint32 Level8(float mean)
{
    // Rounds to nearest: a mean of 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<qint32>(mean * 255.0f + 0.5f);
}

} // namespace

ColorPatchSampler::ColorPatchSampler(ColorPixelOrder order)
    : m_order(order)
{
}

qint32 ColorPatchSampler::Luma(qint32 red, qint32 green, qint32 blue)
{
    // Levels 100, 150, 200 give 29.9 + 88.05 + 22.8 = 140.75, hence 140.
    return static_cast<qint32>(0.299f * red + 0.587f * green + 0.114f * blue);
}

ColorPatchSampler::Levels ColorPatchSampler::SamplePatch(COLOR_SAMPLE_UNIT_S &unit, int patch) const
{
    Levels levels{};
    if (patch < 0 || patch >= CC_PATCH_NUM)
        return levels;
    const PixelSpan span = ClippedSpan(unit, patch);
    quint64 sum[3] = {0, 0, 0};
    ForEachPixel(unit, span, m_order, [&sum](quint8 r, quint8 g, quint8 b) {
        sum[0] += r;
        sum[1] += g;
        sum[2] += b;
    });
    const qint64 count = span.Count();
    float mean[3] = {0.0f, 0.0f, 0.0f};
    // An empty span would divide by zero; its means stay 0 and the record is still rewritten
    // below.
    if (count > 0) {
        for (int c = 0; c < 3; ++c)
            mean[c] = static_cast<float>(sum[c]) / static_cast<float>(count) / 255.0f;
    }

    ColorBase::CcPatchS &record = unit.inst.patch[patch];
    // Clears the whole record first, so no field survives from an earlier sampling.
    record = ColorBase::CcPatchS{};
    record.r = mean[0];
    record.g = mean[1];
    record.b = mean[2];
    const ColorBase::CcRgbS rgb{mean[0], mean[1], mean[2]};
    ColorAlg::CalculateHSL(rgb, record.hslH, record.hslS, record.hslL);
    ColorAlg::CalculateHSV(rgb, record.hsvH, record.hsvS, record.hsvV);

    for (int c = 0; c < 3; ++c)
        levels.value[c] = Level8(mean[c]);
    // Taken from the rounded levels, not from the float means.
    levels.value[3] = Luma(levels.value[0], levels.value[1], levels.value[2]);
    return levels;
}

void ColorPatchSampler::PatchNoise(const COLOR_SAMPLE_UNIT_S &unit, int patch, const Levels &levels,
                                  float sigma[4]) const
{
    std::fill(sigma, sigma + 4, 0.0f);
    const PixelSpan span = ClippedSpan(unit, patch);
    const qint64 count = span.Count();
    if (count <= 0)
        return;
    double sum[4] = {0.0, 0.0, 0.0, 0.0};
    ForEachPixel(unit, span, m_order, [&sum, &levels](quint8 r, quint8 g, quint8 b) {
        // Luma is computed and truncated per pixel, so its noise is measured on its own and not
        // derived from the three colours.
        const qint32 pixel[4] = {r, g, b, Luma(r, g, b)};
        for (int c = 0; c < 4; ++c) {
            const double d = pixel[c] - levels.value[c];
            sum[c] += d * d;
        }
    });
    // Divides by the full count: pixels 100 and 104 about level 102 give sqrt((4 + 4) / 2) = 2.
    for (int c = 0; c < 4; ++c)
        sigma[c] = static_cast<float>(std::sqrt(sum[c] / static_cast<double>(count)));
}

void ColorPatchSampler::SampleChart(COLOR_SAMPLE_UNIT_S &unit, int greyPatch) const
{
    ColorBase::CcSnrS &snr = unit.snr;
    Levels middleGrey{};
    for (int patch = 0; patch < CC_PATCH_NUM; ++patch) {
        const Levels levels = SamplePatch(unit, patch);
        if (patch == WhitePatch)
            std::copy(levels.value, levels.value + 4, snr.level);
        if (patch == BlackPatch)
            std::copy(levels.value, levels.value + 4, snr.black);
        // Separate tests instead of an else chain, because greyPatch may name the same patch as
        // another role. Outside 0..23 it matches nothing and noiseLevel keeps its former content.
        if (patch == greyPatch)
            std::copy(levels.value, levels.value + 4, snr.noiseLevel);
        if (patch == MiddleGreyPatch)
            middleGrey = levels;
    }
    // Needs the levels of patch 21 from the loop, and must itself precede CalculateWBSNR, which is
    // handed the filled record.
    PatchNoise(unit, MiddleGreyPatch, middleGrey, snr.sigma);
    ColorAlg::CalculateWBSNR(snr);
}
