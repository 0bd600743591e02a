/*
 * Pins down the behaviour of plain and weighted frames and of the packed mesh word. The frame
 * tests cover allocation, release, shifted copies, clones and region copies, including the calls
 * that must be refused and leave the destination as it was. The mesh tests check the tiled index
 * and the rounding of packed positions. Sources are mostly filled with counting values, so a
 * sample from a wrong place shows up as a wrong number, while fresh destinations start at zero.
 */
#include "ModelTestSupport.h"

#include "mesh_word.h"
#include "stitch_frame.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

using namespace stitchmodel;
using modeltest::console_of;

namespace {

// A frame whose samples count up from start, plane after plane.
void fill_counting(stitch_frame &frame, std::uint16_t start)
{
    // The planes start 1000 apart, so in frames of up to 1000 luma samples no value occurs in two
    // planes.
    const std::size_t luma = luma_samples(frame.width, frame.height);
    const std::size_t chroma = chroma_samples(frame.width, frame.height);
    std::iota(frame.y.get(), frame.y.get() + luma, start);
    std::iota(frame.u.get(), frame.u.get() + chroma, std::uint16_t(start + 1000));
    std::iota(frame.v.get(), frame.v.get() + chroma, std::uint16_t(start + 2000));
}

} // namespace

TEST(StitchFrame, AllocationSizesPlanesByTheirIntegerDivisions)
{
    EXPECT_EQ(luma_samples(4, 3), 12u);
    // Fits halving the width, multiplying by the height and halving again: 4 / 2 * 3 / 2 = 3, and
    // below 5 / 2 * 4 / 2 = 4.
    EXPECT_EQ(chroma_samples(4, 3), 3u);
    EXPECT_EQ(chroma_samples(5, 4), 4u);
    EXPECT_EQ(chroma_samples(1920, 1080), 960u * 540u);

    stitch_frame frame;
    // Allocation takes the height first, while the sample counts above take the width first.
    frame_alloc(3, 4, &frame);
    ASSERT_TRUE(frame_is_valid(&frame));
    EXPECT_EQ(frame.width, 4);
    EXPECT_EQ(frame.height, 3);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(frame.y[k], 0);
    // Both samples are unsigned, so their sum is 0 only when each is 0.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(frame.u[k] + frame.v[k], 0);

    frame_release(&frame);
    EXPECT_FALSE(frame_is_valid(&frame));
    EXPECT_EQ(frame.y, nullptr);
    frame_alloc(2, 2, &frame); // a released record takes a new allocation
    EXPECT_TRUE(frame_is_valid(&frame));
    // Null records are accepted by allocation and release without effect, and count as not valid.
    frame_alloc(2, 2, nullptr);
    frame_release(nullptr);
    EXPECT_FALSE(frame_is_valid(nullptr));

    stitch_weighted_frame weighted;
    wframe_alloc(3, 4, &weighted);
    EXPECT_TRUE(wframe_is_valid(&weighted));
    // The presence plane is part of validity: losing it alone makes the record invalid.
    weighted.present.reset();
    EXPECT_FALSE(wframe_is_valid(&weighted));
}

// A size beyond the 16-bit size fields is refused as an allocation, the record as it was,
// where its truncation (70000 to 4464, 65536 to 0) gave planes smaller than the size asked for.
TEST(StitchFrame, AllocationRefusesSizesBeyondTheSizeFields)
{
    // Pairs of height and width, with one or both above 65535.
    const std::uint32_t sizes[][2] = {{70000, 70000}, {65536, 2}, {2, 65536}, {UINT32_MAX, 2}};
    for (const auto &size : sizes) {
        stitch_frame frame;
        frame_alloc(2, 4, &frame);
        // Kept to show that the refused call leaves the very same buffer in place, not just an
        // equal size.
        const std::uint16_t *planes = frame.y.get();
        EXPECT_THROW(frame_alloc(size[0], size[1], &frame), std::bad_alloc) << size[0] << " x " << size[1];
        EXPECT_EQ(frame.height, 2);
        EXPECT_EQ(frame.width, 4);
        EXPECT_EQ(frame.y.get(), planes);
        stitch_weighted_frame weighted;
        EXPECT_THROW(wframe_alloc(size[0], size[1], &weighted), std::bad_alloc) << size[0] << " x " << size[1];
        EXPECT_FALSE(wframe_is_valid(&weighted));
        EXPECT_EQ(weighted.width, 0);
    }
    // The largest height the fields hold is taken.
    stitch_frame narrow;
    frame_alloc(65535, 2, &narrow);
    EXPECT_EQ(narrow.height, 65535);
    EXPECT_TRUE(frame_is_valid(&narrow));
}

TEST(StitchFrame, CopyShiftKeepsSixteenBits)
{
    struct Case {
        int shift;
        std::uint16_t expected;
    };
    // The shifted value is cut to 16 bits: 0x3FF shifted by 7 is 0x1FF80 and keeps 0xFF80; a shift
    // by 16 leaves nothing.
    for (const Case c : {Case{0, 0x3FF}, Case{2, 0xFFC}, Case{7, 0xFF80}, Case{16, 0}}) {
        SCOPED_TRACE(c.shift);
        stitch_frame src, dst;
        frame_alloc(2, 4, &src);
        frame_alloc(2, 4, &dst);
        src.y[5] = 0x3FF;
        src.u[1] = 0x3FF;
        src.v[0] = 0x3FF;
        ASSERT_EQ(frame_copy_shift(&src, c.shift, &dst), model_status::ok);
        EXPECT_EQ(dst.y[5], c.expected);
        EXPECT_EQ(dst.u[1], c.expected);
        EXPECT_EQ(dst.v[0], c.expected);
        // The neighbour of the set sample stays 0.
        EXPECT_EQ(dst.y[4], 0);
    }
}

TEST(StitchFrame, CloneTakesTheSourceSizeAndRefusesTooSmallDestinations)
{
    stitch_frame src, clone, small;
    frame_alloc(4, 6, &src);
    fill_counting(src, 1);
    // Unlike the copy, the clone is given an empty record and allocates it from the source's size.
    ASSERT_EQ(frame_clone_shift(&src, 1, &clone), model_status::ok);
    EXPECT_EQ(clone.width, 6);
    EXPECT_EQ(clone.height, 4);
    // The last of 24 luma samples, counting from 1: 24 shifted by 1 is 48.
    EXPECT_EQ(clone.y[23], 48);
    EXPECT_EQ(clone.v[5], 2 * 2006);

    frame_alloc(2, 6, &small);
    // Two rows cannot take four: the copy reports an internal error on the console and leaves the
    // size and samples alone.
    std::string console = console_of([&] { EXPECT_EQ(frame_copy_shift(&src, 0, &small), model_status::internal_error); });
    EXPECT_NE(console.find("holds("), std::string::npos) << console;
    EXPECT_EQ(small.height, 2);
    EXPECT_EQ(small.y[0], 0);

    stitch_frame missing;
    EXPECT_EQ(frame_copy_shift(&src, 0, &missing), model_status::ok); // no planes: no effect
    EXPECT_EQ(missing.width, 0);
}

TEST(StitchFrame, WeightedCopyShiftsAlphaButNotPresence)
{
    stitch_weighted_frame src, dst;
    wframe_alloc(2, 4, &src);
    src.y[0] = 3;
    src.alpha[1] = 5;
    src.present[1] = 1;
    src.present[0] = 0xFF;
    // A shift by 4 turns 3 into 48 and 5 into 80, while a presence of 0xFF stays whole.
    ASSERT_EQ(wframe_clone_shift(&src, 4, &dst), model_status::ok);
    EXPECT_EQ(dst.y[0], 48);
    EXPECT_EQ(dst.alpha[1], 80);
    EXPECT_EQ(dst.present[1], 1);
    EXPECT_EQ(dst.present[0], 0xFF);
}

TEST(StitchFrame, RegionCopyMovesLumaRowPairsAndChromaRows)
{
    stitch_frame src, dst;
    frame_alloc(4, 8, &src);
    frame_alloc(6, 10, &dst);
    fill_counting(src, 1);
    // The arguments are source x and y, width and height, destination x and y, then the shift.
    ASSERT_EQ(frame_copy_region(&src, 2, 2, 4, 2, 4, 2, 1, &dst), model_status::ok);
    // Luma rows 2, 3 and columns 2..5 of the source land at rows 2, 3 and columns 4..7.
    EXPECT_EQ(dst.y[2 * 10 + 4], 2 * src.y[2 * 8 + 2]);
    // The last copied sample: the source holds 3 * 8 + 5 + 1 = 30 there, so 60 arrives.
    EXPECT_EQ(dst.y[3 * 10 + 7], 2 * src.y[3 * 8 + 5]);
    // Columns 3 and 8 border the copied range and must stay untouched.
    EXPECT_EQ(dst.y[2 * 10 + 3], 0);
    EXPECT_EQ(dst.y[2 * 10 + 8], 0);
    // Chroma row 1, columns 1..2 land at chroma row 1, columns 2..3.
    EXPECT_EQ(dst.u[1 * 5 + 2], 2 * src.u[1 * 4 + 1]);
    // Chroma rows are half as long as luma rows: 4 samples in the source and 5 in the destination.
    EXPECT_EQ(dst.v[1 * 5 + 3], 2 * src.v[1 * 4 + 2]);
    EXPECT_EQ(dst.u[1 * 5 + 4], 0);

    stitch_frame empty_copy;
    frame_alloc(6, 10, &empty_copy);
    // A width or a height of 0 is a valid request that copies nothing.
    EXPECT_EQ(frame_copy_region(&src, 0, 0, 0, 4, 0, 0, 0, &empty_copy), model_status::ok);
    EXPECT_EQ(frame_copy_region(&src, 0, 0, 8, 0, 0, 0, 0, &empty_copy), model_status::ok);
    EXPECT_EQ(empty_copy.y[0], 0);
}

TEST(StitchFrame, RegionCopyRefusesOddOrOutsideRectanglesWithTheFailedCondition)
{
    struct Case {
        int src_x, src_y, width, height, dst_x, dst_y;
        const char *condition;
    };
    // Each row breaks just the condition it names for an 8 x 4 source and a 10 x 6 destination: 6
    // + 4 = 10 exceeds the source width of 8, for example.
    const Case cases[] = {
        {1, 0, 2, 2, 0, 0, "(src_x & 1) == 0"},
        {0, 1, 2, 2, 0, 0, "(src_y & 1) == 0"},
        {0, 0, 2, 2, 3, 0, "(dst_x & 1) == 0"},
        {0, 0, 2, 2, 0, 1, "(dst_y & 1) == 0"},
        {0, 0, 3, 2, 0, 0, "(width & 1) == 0"},
        {0, 0, 2, 1, 0, 0, "(height & 1) == 0"},
        {-2, 0, 2, 2, 0, 0, "(src_x >= 0) && (src_y >= 0)"},
        {0, 0, 2, 2, 0, -2, "(dst_x >= 0) && (dst_y >= 0)"},
        {0, 0, -2, 2, 0, 0, "(width >= 0) && (height >= 0)"},
        {6, 0, 4, 2, 0, 0, "(src_x <= src.width) && ((src_x + width) <= src.width)"},
        {0, 0, 8, 2, 4, 0, "(dst_x <= dst.width) && ((dst_x + width) <= dst.width)"},
        {0, 4, 2, 2, 0, 0, "(src_y <= src.height) && ((src_y + height) <= src.height)"},
        {0, 0, 2, 4, 0, 4, "(dst_y <= dst.height) && ((dst_y + height) <= dst.height)"},
    };
    stitch_frame src, dst;
    frame_alloc(4, 8, &src);
    frame_alloc(6, 10, &dst);
    fill_counting(src, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.condition);
        model_status status = model_status::ok;
        const std::string console = console_of([&] {
            status = frame_copy_region(&src, c.src_x, c.src_y, c.width, c.height, c.dst_x, c.dst_y, 0, &dst);
        });
        EXPECT_EQ(status, model_status::internal_error);
        // The whole console text is compared, so one refusal must print exactly one message.
        EXPECT_EQ(console, std::string("Stitching model internal error: ") + c.condition + "\n");
    }
    // No source sample is 0, so even a partly done copy would show here.
    for (std::size_t k = 0; k < luma_samples(10, 6); ++k)
        ASSERT_EQ(dst.y[k], 0) << k;
}

TEST(MeshWord, IndexFollowsTheTileOrder)
{
    struct Case {
        int row, col;
        long long index;
    };
    // Tiles are 4 rows by 8 columns, stored row by row, 32 words each. A band of 128 tiles holds
    // 4096 words, so row 4 starts at 4096, and (3, 9) is 32 + 3 * 8 + 1 = 57.
    for (const Case c : {Case{0, 0, 0}, Case{0, 8, 32}, Case{1, 0, 8}, Case{4, 0, 4096}, Case{0, 7, 7},
                         Case{3, 9, 3 * 8 + 32 + 1}, Case{511, 1023, 524287}})
        EXPECT_EQ(mesh_index(c.row, c.col), c.index) << c.row << " " << c.col;
}

TEST(MeshWord, FieldsReadBackAtOneThirtySecondOfAPixel)
{
    struct Case {
        double x, y;
        std::uint32_t weight;
    };
    // The positions are multiples of 1/32, so they come back exactly; -8192 and 8191.96875 are the
    // ends of the range.
    for (const Case c : {Case{0.0, 0.0, 0}, Case{12.5, 7.25, 1023}, Case{-3.03125, -8192.0, 1},
                         Case{8191.96875, 0.03125, 512}}) {
        const std::uint64_t word = mesh_word(std::int64_t(c.x * 8192), std::int64_t(c.y * 8192), c.weight);
        EXPECT_EQ(mesh_word_x(word), float(c.x));
        EXPECT_EQ(mesh_word_y(word), float(c.y));
        EXPECT_EQ(mesh_word_weight(word), c.weight);
    }
    // The 8 lowest bits of each position are not read: a position rounds down to 1/32 pixel.
    const std::uint64_t word = mesh_word(8192 + 255, -8192 + 255, 7);
    EXPECT_EQ(mesh_word_x(word), 1.0f);
    // Rounding goes down for negative values too: -7937 becomes -8192, which is -1.0, not
    // -0.96875.
    EXPECT_EQ(mesh_word_y(word), -1.0f);
    // The x position fills the top 27 bits, so -1 sets all of them.
    EXPECT_EQ(mesh_word(-1, 0, 0) >> 37, (std::uint64_t(1) << 27) - 1);
}
