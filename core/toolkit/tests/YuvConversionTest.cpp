// Conversions of YUV frames to pixels against the formulas sample by sample, on frames whose
// widths end in every position of a sixteen-pixel step and whose samples reach the extremes.
#include "tb_simd.h"
#include "toolkit/TbxYUVData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

using YUVHead = TbxYUVData::YUVHead;
using Coeff = TbxYUVData::YUVtoRGBCoeff;

namespace {

// The standards' coefficients: BT.601 full and limited, BT.709 full and limited.
const Coeff kStandards[4] = {
    {{4096, 0, 5616, 4096, -1376, -2859, 4096, 7094, 0}, 0},
    {{4768, 0, 6537, 4768, -1602, -3330, 4768, 8266, 0}, 16},
    {{4096, 0, 6308, 4096, -750, -1880, 4096, 7438, 0}, 0},
    {{4768, 0, 7344, 4768, -872, -2187, 4768, 8663, 0}, 16},
};

// Bytes of a pixel row, padded to a multiple of 4: width 17 gives 51, then 52. The 64-bit factor
// keeps large widths from overflowing.
quint64 RowBytes(quint32 width) { return (3ull * width + 3) / 4 * 4; }

// Takes 64 bits, so sums far outside a byte still saturate at the correct end.
uchar Clamp(qint64 v) { return static_cast<uchar>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Factors are fixed-point with 4096 as 1.0. The shift rounds towards minus infinity, so -1 stays
// -1; Clamp turns that into 0.
qint64 Floor4096(qint64 v) { return v >> 12; }

// The expected pixels of a 4:2:0 frame given its samples as luma(i, j) and chroma(row, k).
template <typename Luma, typename Chroma>
std::vector<uchar> Expected420(const Coeff &c, quint32 w, quint32 h, Luma luma, Chroma chroma)
{
    // Starting from 0 makes the padding behind each row part of the expectation.
    std::vector<uchar> out(h * RowBytes(w), 0);
    for (quint32 i = 0; i < h; ++i) {
        for (quint32 j = 0; j < w; ++j) {
            // Two neighbouring pixels share one V, U pair, with V at the even byte: columns 4 and
            // 5 both use bytes 4 and 5. An odd width therefore needs one chroma byte past its last
            // column.
            const quint32 pair = j & ~1u;
            const qint64 y = qint64(luma(i, j)) - c.lumaOffset;
            // Two lines share one chroma line, and 128 stands for no colour.
            const qint64 v = qint64(chroma(i / 2, pair)) - 128;
            const qint64 u = qint64(chroma(i / 2, pair + 1)) - 128;
            uchar *px = out.data() + i * RowBytes(w) + 3 * j;
            // The coefficient rows are red, green, blue, but pixels are stored blue first, so the
            // last row goes to px[0]. With the limited BT.601 set, Y 81, U 90 and V 240 become 65,
            // -38 and 112: red is (4768 * 65 + 6537 * 112) >> 12 = 254, while green and blue fall
            // below 0 and clamp. Factors 1 and 8 are 0 in the sets used here and are left out; a
            // set with other values there would need those terms.
            px[0] = Clamp(Floor4096(c.coeff[6] * y + c.coeff[7] * u));
            px[1] = Clamp(Floor4096(c.coeff[3] * y + c.coeff[4] * u + c.coeff[5] * v));
            px[2] = Clamp(Floor4096(c.coeff[0] * y + c.coeff[2] * v));
        }
    }
    return out;
}

std::vector<uchar> RandomBytes(size_t n, unsigned seed)
{
    // A fixed seed makes a failure repeatable, as the generator's sequence is set by the C++
    // standard.
    std::mt19937 rng(seed);
    std::vector<uchar> bytes(n);
    for (size_t k = 0; k < n; ++k) {
        const unsigned r = rng();
        // A share of the extremes, so that clamping at both ends is reached.
        bytes[k] = (r & 7) == 0 ? 0 : (r & 7) == 1 ? 255 : static_cast<uchar>(r >> 8);
    }
    return bytes;
}

// Odd widths leave the last chroma pair half used; the others end on, just before or just after a
// sixteen-pixel step.
const quint32 kWidths[] = {1, 2, 15, 16, 17, 30, 31, 32, 33, 47, 64, 66};

} // namespace

TEST(YuvConversion, EightBitSemiPlanarAsTheFormulasForEveryStandardAndWidth)
{
    // The standards, a set with negative luma factors, and one whose factors exceed 16 bits.
    std::vector<Coeff> sets(std::begin(kStandards), std::end(kStandards));
    sets.push_back(Coeff{{-3000, 0, 9000, 2000, 1500, -4000, -4096, 12000, 0}, -20});
    sets.push_back(Coeff{{40000, 0, 5616, 4096, -1376, -2859, 4096, 7094, 0}, 0});
    for (const Coeff &c : sets) {
        for (quint32 w : kWidths) {
            const quint32 h = 5;
            // The odd pixel is rounded up first, so a chroma line holds its last U byte: width 17
            // needs 18 bytes and gets 21.
            const quint32 pitch = w + (w & 1) + 3; // lines longer than the pixels
            const YUVHead head{w, h, pitch, pitch, 0, 0, 3, 0};
            const std::vector<uchar> yuv = RandomBytes(size_t(pitch) * (h + (h + 1) / 2), w * 31 + 7);
            const quint64 chromaStart = quint64(h) * pitch;
            const std::vector<uchar> expected = Expected420(
                c, w, h, [&](quint32 i, quint32 j) { return yuv[i * pitch + j]; },
                [&](quint32 r, quint32 k) { return yuv[chromaStart + r * pitch + k]; });
            // The filler differs from 0, so padding the converter fails to clear is noticed.
            std::vector<uchar> out(expected.size(), 0xA5);
            ASSERT_TRUE(TbxYUVData::Convert420sp8bit(c, &head, yuv.data(), out.data(), quint32(yuv.size()),
                                                     quint32(out.size())))
                << TbxYUVData::GetLastError().toStdString();
            EXPECT_EQ(out, expected) << "width " << w << " factor " << c.coeff[0];
        }
    }
}

TEST(YuvConversion, TenBitFramesPackedAndDenseAsTheFormulas)
{
    // The index picks standard and range together and must follow the order of kStandards: 0 and 1
    // are BT.601, 2 and 3 BT.709, with the odd ones limited.
    for (int s = 0; s < 4; ++s) {
        const auto standard = s < 2 ? TbxYUVData::VIDEO_STANDARD_BT601 : TbxYUVData::VIDEO_STANDARD_BT709;
        const bool limited = (s & 1) != 0;
        // The widths are multiples of four, so packed lines consist of whole groups.
        for (quint32 w : {4u, 16u, 20u, 32u, 36u, 68u}) {
            const quint32 h = 4;
            std::mt19937 rng(w * 13 + s);
            // Dense samples of 16 bits may exceed ten bits: their quarter is what counts.
            std::vector<quint16> samples(size_t(w) * (h + h / 2));
            // About a quarter of the samples are 0xFFFF. In the dense layout its quarter is 16383,
            // far above the largest 10-bit result of 255, which puts the clamping under strain.
            for (quint16 &v : samples)
                v = static_cast<quint16>((rng() & 3) == 0 ? 0xFFFF : rng() & 0x3FF);
            const auto sampleAt = [&](quint64 k) { return quint32(samples[k]); };
            const std::vector<uchar> expected = Expected420(
                kStandards[s], w, h, [&](quint32 i, quint32 j) { return sampleAt(quint64(i) * w + j) >> 2; },
                [&](quint32 r, quint32 k) { return sampleAt(quint64(h) * w + quint64(r) * w + k) >> 2; });
            std::vector<uchar> bytes(2 * samples.size());
            for (size_t k = 0; k < samples.size(); ++k) {
                bytes[2 * k] = static_cast<uchar>(samples[k] & 0xFF);
                bytes[2 * k + 1] = static_cast<uchar>(samples[k] >> 8);
            }
            // A row length of twice the width is what marks 10-bit lines as dense.
            const YUVHead dense{w, h, 2 * w, 2 * w, 0, 1, 3, 0};
            std::vector<uchar> out(expected.size(), 0xA5);
            ASSERT_TRUE(TbxYUVData::YUVtoRGB(standard, limited, &dense, bytes.data(), out.data(), quint32(bytes.size()),
                                             quint32(out.size())));
            EXPECT_EQ(out, expected) << "dense, width " << w;

            // Packed lines of ten bits (the samples' low ten bits), four samples in five bytes,
            // lines padded; samples past the last group of four count as 0.
            const quint32 lineBytes = (10 * w + 7) / 8 + 1;
            std::vector<uchar> packed(size_t(lineBytes) * (h + h / 2), 0x77);
            for (quint32 line = 0; line < h + h / 2; ++line) {
                for (quint32 g = 0; g < w / 4; ++g) {
                    // Four samples fill 40 bits, the first in the lowest ten, which is more than a
                    // 32-bit word can hold.
                    quint64 word = 0;
                    for (quint32 k = 0; k < 4; ++k)
                        word |= quint64(samples[line * w + 4 * g + k] & 0x3FF) << (10 * k);
                    for (int b = 0; b < 5; ++b)
                        packed[line * lineBytes + 5 * g + b] = static_cast<uchar>(word >> (8 * b));
                }
            }
            // Packing cuts 0xFFFF to 0x3FF, whose quarter is 255 and not 16383. The packed frame
            // therefore needs its own expected pixels instead of reusing the dense ones.
            const auto packedAt = [&](quint32 line, quint32 k) { return k < w / 4 * 4 ? (samples[line * w + k] & 0x3FF) >> 2 : 0u; };
            const std::vector<uchar> expectedPacked = Expected420(
                kStandards[s], w, h, [&](quint32 i, quint32 j) { return packedAt(i, j); },
                [&](quint32 r, quint32 k) { return packedAt(h + r, k); });
            const YUVHead head{w, h, lineBytes, lineBytes, 0, 1, 3, 0};
            std::vector<uchar> out2(expectedPacked.size(), 0xA5);
            ASSERT_TRUE(TbxYUVData::YUVtoRGB(standard, limited, &head, packed.data(), out2.data(), quint32(packed.size()),
                                             quint32(out2.size())))
                << TbxYUVData::GetLastError().toStdString();
            EXPECT_EQ(out2, expectedPacked) << "packed, width " << w;
        }
    }
}

TEST(YuvConversion, LumaOnlyAsTheFormulas)
{
    for (int s = 0; s < 4; ++s) {
        const auto standard = s < 2 ? TbxYUVData::VIDEO_STANDARD_BT601 : TbxYUVData::VIDEO_STANDARD_BT709;
        const Coeff &c = kStandards[s];
        for (quint32 w : kWidths) {
            const quint32 h = 3;
            const quint32 pitch = w + 5;
            const std::vector<uchar> luma = RandomBytes(size_t(pitch) * h, w + 100u * s);
            std::vector<uchar> expected(h * RowBytes(w), 0);
            for (quint32 i = 0; i < h; ++i) {
                for (quint32 j = 0; j < w; ++j) {
                    const qint64 y = qint64(luma[i * pitch + j]) - c.lumaOffset;
                    uchar *px = expected.data() + i * RowBytes(w) + 3 * j;
                    // Division rounds towards 0 where the shift rounds down, but they differ for
                    // negative values alone, and those clamp to 0 either way. Luma 0 in a limited
                    // set gives 4768 * -16 / 4096, about -19, and ends as 0.
                    px[0] = Clamp((c.coeff[6] * y) / 4096);
                    px[1] = Clamp((c.coeff[3] * y) / 4096);
                    px[2] = Clamp((c.coeff[0] * y) / 4096);
                }
            }
            // Format 4 has no chroma, so its row length is 0 and the buffer ends with the luma
            // lines.
            const YUVHead head{w, h, pitch, 0, 0, 0, 4, 0};
            std::vector<uchar> out(expected.size(), 0xA5);
            ASSERT_TRUE(TbxYUVData::YUVtoRGB(standard, (s & 1) != 0, &head, luma.data(), out.data(),
                                             quint32(luma.size()), quint32(out.size())));
            EXPECT_EQ(out, expected) << "width " << w;
        }
    }
}

// Each run takes one path (the widest, then each narrower one through TUNEBENCH_SIMD): the
// existing converter's pixels are the formulas' on every path, so the rows are held to them too.
TEST(YuvConversion, RedFirstRowsAreTheConvertersPixelsSwapped)
{
    const std::string missing = tb_simd::Missing({tb_simd::Path::Ssse3, tb_simd::Path::Avx2});
    // A missing instruction set is reported and does not fail the test; the comparisons still run
    // on the path that is available.
    if (!missing.empty())
        printf("paths not run, the processor lacks them: %s\n", missing.c_str());
    // Widths sit just below, on and just above multiples of 16 and 32, where a wide step hands
    // over to the remaining pixels.
    const quint32 widths[] = {1, 3, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 95, 97};
    for (int s = 0; s < 4; ++s) {
        const auto standard = s < 2 ? TbxYUVData::VIDEO_STANDARD_BT601 : TbxYUVData::VIDEO_STANDARD_BT709;
        const bool limited = (s & 1) != 0;
        for (quint32 w : widths) {
            // With heights 1 and 7 the last line has a chroma line to itself.
            for (quint32 h : {1u, 2u, 7u}) {
                // Padded lines on every side; the pixel rows longer than their padded pixels.
                const quint32 lumaPitch = w + 3;
                const quint32 chromaPitch = w + (w & 1) + 5;
                const quint64 rgbPitch = RowBytes(w) + 8;
                const quint64 chromaStart = quint64(h) * lumaPitch;
                const std::vector<uchar> yuv =
                    RandomBytes(chromaStart + size_t(chromaPitch) * ((h + 1) / 2), w * 7 + h + 50u * s);
                const YUVHead head{w, h, lumaPitch, chromaPitch, 0, 0, 3, 0};
                std::vector<uchar> blueFirst(h * RowBytes(w), 0xA5);
                ASSERT_TRUE(TbxYUVData::YUVtoRGB(standard, limited, &head, yuv.data(), blueFirst.data(),
                                                 quint32(yuv.size()), quint32(blueFirst.size())));
                const std::vector<uchar> formulas = Expected420(
                    kStandards[s], w, h, [&](quint32 i, quint32 j) { return yuv[i * lumaPitch + j]; },
                    [&](quint32 r, quint32 k) { return yuv[chromaStart + r * chromaPitch + k]; });
                // The existing converter's result is checked first, because the expected rows
                // below are built from it.
                ASSERT_EQ(blueFirst, formulas);
                // The 8 bytes past each padded row keep the filler, so writing beyond the padding
                // fails the comparison.
                std::vector<uchar> expected(h * rgbPitch, 0x5A);
                for (quint32 i = 0; i < h; ++i) {
                    const uchar *from = blueFirst.data() + i * RowBytes(w);
                    uchar *to = expected.data() + i * rgbPitch;
                    std::copy(from, from + RowBytes(w), to);
                    // Red and blue trade places within the pixels, while the zero padding copied
                    // with the row stays as it is.
                    for (quint32 j = 0; j < w; ++j)
                        std::swap(to[3 * j], to[3 * j + 2]);
                }
                const std::string where = std::to_string(w) + " x " + std::to_string(h) + ", standard " + std::to_string(s);
                std::vector<uchar> rgb(expected.size(), 0x5A);
                ASSERT_TRUE(TbxYUVData::Rows420sp8bitToRGB(standard, limited, yuv.data(), lumaPitch,
                                                           yuv.data() + chromaStart, chromaPitch, w, h, rgb.data(),
                                                           rgbPitch));
                EXPECT_EQ(rgb, expected) << where;
                if (h > 2) {
                    // The lines from line 2 on, with the chroma from its line 1.
                    std::vector<uchar> band(expected.size() - 2 * rgbPitch, 0x5A);
                    ASSERT_TRUE(TbxYUVData::Rows420sp8bitToRGB(standard, limited, yuv.data() + 2 * lumaPitch, lumaPitch,
                                                               yuv.data() + chromaStart + chromaPitch, chromaPitch, w,
                                                               h - 2, band.data(), rgbPitch));
                    EXPECT_TRUE(std::equal(band.begin(), band.end(), expected.begin() + 2 * rgbPitch)) << where;
                }
            }
        }
    }
}

TEST(YuvConversion, RedFirstRowsRefuseShortLinesAndUnknownStandards)
{
    // Width 17 sets the smallest accepted lengths: 17 for luma, 18 for chroma and 52 for pixels.
    // The first three cases fall one short in a single length.
    const quint32 w = 17;
    std::vector<uchar> yuv(64 * 3, 128);
    struct Case {
        int standard;
        quint64 lumaPitch, chromaPitch, rgbPitch;
    };
    const Case cases[] = {
        {1, 16, 18, 52}, // luma lines shorter than the width
        {1, 17, 17, 52}, // chroma lines without the last pair's U byte
        {1, 17, 18, 51}, // pixel rows without their padding
        {2, 17, 18, 52}, // no such standard
    };
    for (const Case &c : cases) {
        std::vector<uchar> rgb(2 * 52, 0x5A);
        EXPECT_FALSE(TbxYUVData::Rows420sp8bitToRGB(static_cast<TbxYUVData::VideoStandard>(c.standard), false,
                                                    yuv.data(), c.lumaPitch, yuv.data() + 64, c.chromaPitch, w, 2,
                                                    rgb.data(), c.rgbPitch));
        EXPECT_FALSE(TbxYUVData::GetLastError().isEmpty());
        EXPECT_EQ(rgb, std::vector<uchar>(2 * 52, 0x5A));
    }
    // The exact minimum lengths are accepted, which shows that the refusals above come from the
    // one value changed in each case.
    std::vector<uchar> rgb(2 * 52, 0x5A);
    EXPECT_TRUE(TbxYUVData::Rows420sp8bitToRGB(TbxYUVData::VIDEO_STANDARD_BT709, false, yuv.data(), 17,
                                               yuv.data() + 64, 18, w, 2, rgb.data(), 52));
}
