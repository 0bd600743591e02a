/*
 * Checks the layout of the LUT words and the blend masks that their weights come from. The first
 * test pins down the grid coordinates, the word index and the packing of a position and a weight
 * into 64 bits. The next two call draw_mask and compare its pixels with values worked out here, at
 * ordinary sizes and then with offsets and axes of 2^30. The last runs rad_uvu_lut_generate with
 * masks from the caller and reads the weights back to see which mask and which cameras were used.
 */
#include "cube_lut.h"
#include "mask_drawing.h"

#include "LutTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace panolut;

namespace {

// A word holds x in bits 37 to 63, y in bits 10 to 36 and the weight in bits 0 to 9. x and y are
// signed with 13 fractional bits, so 8192 is one pixel. Shifting the signed type carries the sign
// of x down.
std::int64_t word_x(std::uint64_t word)
{
    return static_cast<std::int64_t>(word) >> 37;
}

// The left shift by 27 drops x and brings the sign bit of y to the top, so that the right shift
// extends it.
std::int64_t word_y(std::uint64_t word)
{
    return static_cast<std::int64_t>(word << 27) >> 37;
}

} // namespace

TEST(PanoLutLayout, GridIndexAndWords)
{
    // With 253 nodes, indices 2 to 254 span -1 to 1 in 252 steps. With 129 nodes, 64 to 192 span
    // the same range in 128 steps, so index 0 lies 64 steps before -1, at -2.
    EXPECT_DOUBLE_EQ(grid_coordinate(2, 253), -1.0);
    EXPECT_DOUBLE_EQ(grid_coordinate(254, 253), 1.0);
    EXPECT_DOUBLE_EQ(grid_coordinate(128, 253), 0.0);
    EXPECT_DOUBLE_EQ(grid_coordinate(64, 129), -1.0);
    EXPECT_DOUBLE_EQ(grid_coordinate(192, 129), 1.0);
    EXPECT_DOUBLE_EQ(grid_coordinate(0, 129), -2.0);

    // Blocks of 4 rows by 8 columns lie together. For f 4, r 127, c 200 the index is 1 * 262144 +
    // 31 * 4096 + 1 * 1024 + 25 * 32 + 3 * 8 + 0 = 390968.
    for (int f = 0; f < 6; ++f)
        for (int r : {0, 3, 4, 127, 255})
            for (int c : {0, 7, 8, 200, 255})
                EXPECT_EQ(lut_index(f, r, c), std::size_t((f / 3) * 262144 + (r / 4) * 4096 + (f % 3) * 1024 +
                                                          (c / 8) * 32 + (r % 4) * 8 + c % 8));

    const std::uint64_t word = lut_word(-0.3, 5.0, 1023);
    // -0.3 * 8192 is -2457.6; adding 0.5 gives -2457.1, which truncates to -2457.
    EXPECT_EQ(word_x(word), -2457);
    EXPECT_EQ(word_y(word), 5 * 8192);
    EXPECT_EQ(word & 0x3FF, 1023u);
    // 27 bits with 13 fractional ones hold whole pixels from -8192 to 8191. Positions beyond are
    // limited to that range, or they would wrap.
    EXPECT_EQ(word_x(lut_word(10000, -10000, 0)), 8191 * 8192);
    // -8192 x 8192 + 0.5 truncates toward zero.
    EXPECT_EQ(word_y(lut_word(10000, -10000, 0)), -8192 * 8192 + 1);

    // (-0.3, 5.0) truncates to column 0: inside the image.
    const std::vector<std::uint16_t> samples(16 * 8, 40);
    // The second argument is the mask's maximum, which weighs 1023: a sample of 40 out of 80 is
    // 511.5, rounded to 512.
    EXPECT_EQ(mask_weight(samples.data(), 80, -0.3, 5.0, 16, 8), 512u);
    EXPECT_EQ(mask_weight(samples.data(), 80, -1.0, 5.0, 16, 8), 0u);
    EXPECT_EQ(mask_weight(samples.data(), 80, 15.9, 7.9, 16, 8), 512u);
    EXPECT_EQ(mask_weight(samples.data(), 80, 16.0, 0.0, 16, 8), 0u);
    // A maximum of 0, as an all-zero mask has, must give weight 0 although the scaling divides by
    // the maximum.
    EXPECT_EQ(mask_weight(samples.data(), 0, 3.0, 3.0, 16, 8), 0u);
}

TEST(PanoLutMasks, RectangleCircleAndEllipse)
{
    // Filled with 7 so that the zeros expected outside the rectangle prove the clearing. Half axes
    // 2 and 1 around (8, 4) cover columns 6 to 9 and rows 3 and 4; with only two rows each pixel
    // lies on an edge, so the maximum is 1.
    std::vector<std::uint16_t> mask(16 * 8, 7);
    EXPECT_EQ(draw_mask({AVS_MASK_SHAPE_RECT, 0, 0, 2, 1}, 16, 8, mask.data()), 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(mask[std::size_t(y * 16 + x)], (x >= 6 && x < 10 && y >= 3 && y < 5) ? 1 : 0) << x << ", " << y;

    // The definitions evaluated in double precision at sampled pixels.
    const int w = 400, h = 300;
    std::vector<std::uint16_t> drawn(std::size_t(w) * h);
    // Half the image plus the shape's offsets of 10 and -5, the same centre that draw_mask
    // computes: (210, 145).
    const int cx = w / 2 + 10, cy = h / 2 - 5;
    // Equal axes take the circle path of draw_mask, although the shape is given as an ellipse.
    draw_mask({AVS_MASK_SHAPE_ELLIPSE, 10, -5, 90, 90}, w, h, drawn.data());
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 5) {
            const double d = std::hypot(x - cx, y - cy);
            const int x0 = cx - 90, x1 = cx + 90, y0 = cy - 90, y1 = cy + 90;
            const double e = std::min({x - x0, x1 - 1 - x, y - y0, y1 - 1 - y});
            const double expected = d < 90 ? (e < 90 - d ? e + 1 : std::floor(90 - d) + 1) : 0;
            // The drawing works in single precision, so a distance next to a whole number may
            // truncate to its neighbour; hence the tolerance of 1.
            EXPECT_NEAR(drawn[std::size_t(y * w + x)], expected, 1.0) << x << ", " << y;
        }
    const int a = 150, b = 80;
    draw_mask({AVS_MASK_SHAPE_ELLIPSE, 10, -5, std::uint32_t(a), std::uint32_t(b)}, w, h, drawn.data());
    long sampled = 0, inside = 0;
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; x += 5) {
            // Columns cx - a .. cx + a - 1; rows from ceil(cy - half) up to floor(cy + half).
            double expected = 0;
            const double half = x >= cx - a && x < cx + a ? b * std::sqrt(1.0 - double(x - cx) * (x - cx) / (a * a)) : -1;
            if (half >= 0 && y >= std::ceil(cy - half) && y < std::floor(cy + half)) {
                // The distance to the outline of the pixel's quarter, capped by the image border.
                expected = std::min({x, w - 1 - x, y, h - 1 - y});
                // The numbering of the drawing: points run from the top over the right end, the
                // bottom and the left end, 100 to a quarter, and the centre row and column belong
                // to the lower and right quarters.
                const int quarter = x >= cx ? (y >= cy ? 1 : 0) : (y >= cy ? 2 : 3);
                for (int k = quarter * 100; k < quarter * 100 + 100; ++k) {
                    const double t = k * 3.141592653589793 / 200 - 3.141592653589793 / 2;
                    const double d = std::hypot(cx + a * std::cos(t) - x, cy + b * std::sin(t) - y);
                    if (expected > d + 1)
                        expected = std::floor(d + 1);
                }
                ++inside;
            }
            ++sampled;
            EXPECT_NEAR(drawn[std::size_t(y * w + x)], expected, 1.0) << x << ", " << y;
        }
    // Keeps the comparison from passing on zeros alone: the ellipse lies wholly inside the image
    // and covers pi * 150 * 80 of 120000 pixels, about 31 percent.
    EXPECT_GT(inside, sampled / 4);

    // Every pixel as the definition reads in single precision, the outline points one by one.
    float outline_x[400], outline_y[400];
    // Computed in double and stored as float exactly as the drawing does; a different rounding
    // here could break the exact comparison below.
    for (int k = 0; k < 400; ++k) {
        const double t = k * 3.141592653589793 / 200.0 - 3.141592653589793 / 2.0;
        outline_x[k] = float(double(cx) + double(a) * std::cos(t));
        outline_y[k] = float(double(cy) + double(b) * std::sin(t));
    }
    long mismatches = 0;
    for (int x = std::max(cx - a, 0); x < std::min(cx + a, w); ++x) {
        const float half = float(b * std::sqrt(1.0 - double(x - cx) * double(x - cx) / (double(a) * a)));
        const int top = int(std::clamp(std::ceil(float(cy) - half), 0.0f, float(h)));
        const int bottom = int(std::clamp(std::floor(float(cy) + half), 0.0f, float(h)));
        for (int y = top; y < bottom; ++y) {
            const int quarter = x >= cx ? (y >= cy ? 1 : 0) : (y >= cy ? 2 : 3);
            long value = std::min({x, w - 1 - x, y, h - 1 - y});
            // Takes a square root and lowers the value at each point, where the drawing takes one
            // root of the smallest square. Equal results show that the shorter way changes no
            // pixel.
            for (int k = quarter * 100; k < quarter * 100 + 100; ++k) {
                const float dx = outline_x[k] - float(x), dy = outline_y[k] - float(y);
                const float d = std::sqrt(dx * dx + dy * dy);
                if (float(value) > d + 1.0f)
                    value = long(d + 1.0f);
            }
            mismatches += drawn[std::size_t(y * w + x)] != value;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(PanoLutMasks, OffsetsAndAxesUpTo2To30)
{
    const int w = 64, h = 48;
    const std::int32_t limit = 1 << 30;
    std::vector<std::uint16_t> drawn(std::size_t(w) * h);
    // cx + A is beyond 32 bits: the rectangle runs from the centre column to the right edge.
    EXPECT_EQ(draw_mask({AVS_MASK_SHAPE_RECT, limit, 0, std::uint32_t(limit), std::uint32_t(limit)}, w, h, drawn.data()),
              1 + (w / 2 - 1) / 2); // the deepest pixel of the 32 columns
    // Clipped, the rectangle spans columns 32 to 63 and all 48 rows. The columns set the maximum,
    // 1 + 15 = 16; the rows alone would allow 1 + 23.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(drawn[std::size_t(y * w + x)], x < w / 2 ? 0 : 1 + std::min({x - w / 2, w - 1 - x, y, h - 1 - y}))
                << x << ", " << y;

    // An ellipse far larger than the image covers it, each pixel at its distance to the border.
    draw_mask({AVS_MASK_SHAPE_ELLIPSE, 0, 0, std::uint32_t(limit), std::uint32_t(limit - 1)}, w, h, drawn.data());
    // The axes differ by one so that the ellipse path runs and not the circle's. There is no + 1
    // here: an ellipse is 0 on the image border, where the rectangle above starts at 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(drawn[std::size_t(y * w + x)], std::min({x, w - 1 - x, y, h - 1 - y})) << x << ", " << y;

    // A circle of radius 2^30 centred 2^30 to the left covers the left half of the image.
    draw_mask({AVS_MASK_SHAPE_ELLIPSE, -limit, 0, std::uint32_t(limit), std::uint32_t(limit)}, w, h, drawn.data());
    // Only the outermost columns are compared: just below 2^30 a float advances in steps of 64, so
    // the circle's edge near column 32 is not resolved to the pixel.
    for (int y = 0; y < h; ++y) {
        EXPECT_GT(drawn[std::size_t(y * w)], 0) << y;
        EXPECT_EQ(drawn[std::size_t(y * w + w - 1)], 0) << y;
    }
}

TEST(PanoLutMasks, CallerMasksBypassAndZeroWeights)
{
    const rigrender::Rig rig = rigrender::Rig::fisheye4();
    panoluttest::LutCall call(rig, 10.0f);
    std::vector<std::vector<std::uint16_t>> masks(4, std::vector<std::uint16_t>(800 * 600, 0));
    call.mask.input_yuv_mask_flag = 1;
    for (int k = 0; k < 4; ++k)
        call.mask.mask_vir_addr[k] = masks[std::size_t(k)].data();
    // Camera 1 is the only one with a non-zero mask, and 9 is both its sample and its maximum: 9 *
    // 1023 / 9 = 1023.
    std::fill(masks[1].begin(), masks[1].end(), 9);
    // Camera 2 bypassed: its buffer may be null.
    call.input.FineTuningEn = 1;
    for (int k = 0; k < 4; ++k)
        call.input.adjust[k].adjust_enable = k == 2 ? 0 : 1;
    // For a camera in use a null output pointer is an error, so success here depends on the
    // bypass.
    call.out[2] = nullptr;
    ASSERT_EQ(call.run(), 0) << call.console;
    EXPECT_NE(call.console.find("Bypass lut generation and fine tuning for camera: 2\n"), std::string::npos);
    long weighted0 = 0, weighted1 = 0, fourth = 0;
    for (std::size_t k = 0; k < call.buffers[0].size(); ++k) {
        weighted0 += (call.buffers[0][k] & 0x3FF) != 0;
        weighted1 += (call.buffers[1][k] & 0x3FF) == 1023;
    }
    // lut_index puts f % 3 into blocks of 1024 words within a band of 4096, so the block from word
    // 3072 on belongs to no f and must stay 0.
    for (int half = 0; half < 2; ++half)
        for (int band = 0; band < 64; ++band)
            for (int k = 0; k < 1024; ++k)
                fourth += call.buffers[3][std::size_t(half * 262144 + band * 4096 + 3 * 1024 + k)] != 0;
    EXPECT_EQ(weighted0, 0);   // an all-zero mask
    EXPECT_GT(weighted1, 10000); // a constant mask weighs 1023 wherever the camera sees
    EXPECT_EQ(fourth, 0);
    // ... and when given, it keeps what it holds.
    std::fill(call.buffers[2].begin(), call.buffers[2].end(), 0xABCDull);
    call.out[2] = call.buffers[2].data();
    ASSERT_EQ(call.run(), 0) << call.console;
    EXPECT_TRUE(std::all_of(call.buffers[2].begin(), call.buffers[2].end(), [](std::uint64_t w) { return w == 0xABCD; }));

    // same_mask: camera 0's mask (all zero) for every camera.
    call.mask.same_mask = 1;
    // Without fine tuning no camera is bypassed, so camera 2 is generated again and needs the
    // buffer that out[2] now points to.
    call.input.FineTuningEn = 0;
    ASSERT_EQ(call.run(), 0) << call.console;
    // Camera 1's own mask still holds 9 everywhere, so zero weights show that mask 0 took its
    // place.
    EXPECT_TRUE(std::none_of(call.buffers[1].begin(), call.buffers[1].end(), [](std::uint64_t w) { return (w & 0x3FF) != 0; }));

    // ... also with camera 0 bypassed: a constant mask 0 weighs 1023 (its maximum), not 9 x 1023
    // cut to the 10 bits of a weight.
    std::fill(masks[0].begin(), masks[0].end(), 9);
    call.input.FineTuningEn = 1;
    for (int k = 0; k < 4; ++k)
        call.input.adjust[k].adjust_enable = k == 0 ? 0 : 1;
    ASSERT_EQ(call.run(), 0) << call.console;
    long full = 0, other = 0;
    for (std::uint64_t w : call.buffers[1]) {
        full += (w & 0x3FF) == 1023;
        // 9 * 1023 = 9207 leaves 1015 in its low 10 bits, a weight that would be counted here.
        other += (w & 0x3FF) != 0 && (w & 0x3FF) != 1023;
    }
    EXPECT_GT(full, 10000);
    EXPECT_EQ(other, 0);
}
