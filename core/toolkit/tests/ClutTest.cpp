/*
 * Checks how a packed colour table is unpacked into three lattices of signed corrections, how a
 * lattice is interpolated, and how the corrections become a table of hue, saturation and
 * brightness nodes that is applied to pixels. The order of calls is fixed: ClutInitHsvTab fills
 * the grid, ClutLut2Hsv builds the node table from the packed words and that grid, and
 * MapRgbPixelCubic needs both. NodeCodes and EntryCodes turn a grid node and its table entry into
 * 12-bit RGB codes, so that results are compared as colours.
 */
#include "toolkit/CIEColor.h"
#include "toolkit/ClutLattice.h"
#include "toolkit/ClutUtils.h"
#include "toolkit/HsvUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace TUNEBENCH;

namespace {

// Filled with 99, so a node that Unpack does not write stands out against the values the tests
// expect.
struct Lattices {
    std::vector<qint16> r = std::vector<qint16>(ClutLattice::SIZE, 99);
    std::vector<qint16> g = std::vector<qint16>(ClutLattice::SIZE, 99);
    std::vector<qint16> b = std::vector<qint16>(ClutLattice::SIZE, 99);
};

Lattices Unpack(const std::vector<quint32> &words)
{
    Lattices l;
    ClutLattice::Unpack(words.data(), l.r.data(), l.g.data(), l.b.data());
    return l;
}

// The hue axis gets one node more than hueSteps: 24 steps give 25 nodes.
HSVCalibGrid Grid(int hueSteps, int satCount, double satMax)
{
    HSVCalibGrid grid;
    std::memset(&grid, 0, sizeof(grid));
    ClutInitHsvTab(grid, hueSteps, satCount, satMax);
    return grid;
}

// The 12-bit codes of a grid node as the mapping sees it.
void NodeCodes(const HSVCalibGrid &grid, int i, int j, int k, int code[3])
{
    rgb c{};
    // Index i is brightness, j saturation and k hue. The saturation axis may run past 1, as with a
    // maximum of 1.17, so it is cut to 1 before the conversion.
    LablHslhs2rgb({grid.hueNodes[k], std::min(grid.satNodes[j], 1.0), grid.briNodes[i]}, &c);
    // Adding 0.5 before the cut to int rounds to the nearest code.
    code[0] = int(c.r * 4095 + 0.5);
    code[1] = int(c.g * 4095 + 0.5);
    code[2] = int(c.b * 4095 + 0.5);
}

// The colour a table entry stands for, in 12-bit codes.
void EntryCodes(const HSVCalibGrid &grid, const ClutNodeTable &table, int i, int j, int k, double code[3])
{
    const zxHSV_COORDINATE &e = table[i][j][k];
    // Stored hues are unwrapped around their node.
    const double hue = e.h < 0 ? e.h + 360 : e.h >= 360 ? e.h - 360 : e.h;
    rgb c{};
    // The entry holds hue and saturation as such, but brightness only as an offset from its node,
    // so the node's own value is added back.
    LablHslhs2rgb({hue, e.s, e.v + grid.briNodes[i]}, &c);
    code[0] = c.r * 4095;
    code[1] = c.g * 4095;
    code[2] = c.b * 4095;
}

} // namespace

TEST(ClutTest, PackedWordsAndParitySplit)
{
    struct Case {
        quint32 word;
        int r, g, b;
    };
    // Each word packs three signed 10-bit values, red in the lowest bits, then green, then blue.
    // So 1023 reads as -1, 1020 as 1020 - 1024 = -4 and 512 as -512.
    const Case fills[] = {{0x00100401, 1, 1, 1}, {0x3FFFFFFF, -1, -1, -1}, {0, 0, 0, 0},
                          {5u | (1020u << 10) | (512u << 20), 5, -4, -512}};
    for (const Case &c : fills) {
        const Lattices l = Unpack(std::vector<quint32>(ClutLattice::PACKED_WORDS, c.word));
        for (int n = 0; n < ClutLattice::SIZE; ++n) {
            ASSERT_EQ(l.r[n], c.r) << std::hex << c.word;
            ASSERT_EQ(l.g[n], c.g);
            ASSERT_EQ(l.b[n], c.b);
        }
    }

    // Where single words land: (packed position, node r, g, b).
    const int places[][4] = {{0, 0, 0, 0},       {1, 1, 0, 0},   {4, 2, 0, 0},   {36, 0, 0, 2},
                             {2, 0, 0, 1},       {3, 1, 0, 1},   {2916, 0, 1, 0}, {2912, 16, 16, 16},
                             {4963, 15, 15, 15}, {2919, 1, 1, 1}};
    // Words with even green fill the first 2916 places, those with odd green follow. Within each
    // group of four, the place tells whether red (1) and blue (2) are odd. Position 36 is group 9,
    // one step of nine even red nodes, so it holds (0, 0, 2). Position 2912 is group 728 = 8 + 8 *
    // 9 + 8 * 81, the far corner.
    for (const auto &p : places) {
        std::vector<quint32> words(ClutLattice::PACKED_WORDS, 0);
        words[p[0]] = 7u | (8u << 10) | (9u << 20);
        const Lattices l = Unpack(words);
        const int at = ClutLattice::Index(p[1], p[2], p[3]);
        EXPECT_EQ(l.r[at], 7) << p[0];
        EXPECT_EQ(l.g[at], 8) << p[0];
        EXPECT_EQ(l.b[at], 9) << p[0];
        // Exactly one node may change, so a word that also landed in a second place would be
        // caught.
        int nonZero = 0;
        for (int n = 0; n < ClutLattice::SIZE; ++n)
            nonZero += l.r[n] != 0;
        EXPECT_EQ(nonZero, 1) << p[0];
    }
    // Padding words beyond a sub-table's size are ignored.
    std::vector<quint32> words(ClutLattice::PACKED_WORDS, 0);
    // With red odd and the other two even there are 8 * 9 * 9 = 648 nodes, so group 728 is past
    // the end of this sub-table.
    words[4 * 728 + 1] = 0x3FFFFFFF;
    // With all three odd there are only 8 * 8 * 8 = 512 nodes, so group 647 is past the end here.
    words[2916 + 4 * 647 + 3] = 0x3FFFFFFF;
    const Lattices l = Unpack(words);
    for (int n = 0; n < ClutLattice::SIZE; ++n)
        ASSERT_EQ(l.r[n], 0);
}

TEST(ClutTest, TetrahedralInterpolation)
{
    std::vector<qint16> lattice(ClutLattice::SIZE);
    // Scattered values from -64 to 63, so neighbouring nodes differ and a wrong corner is likely
    // to show.
    for (int n = 0; n < ClutLattice::SIZE; ++n)
        lattice[n] = static_cast<qint16>((n * 7919) % 128 - 64);
    // In a constant lattice the steps between nodes are 0, so each choice of tetrahedron must give
    // back exactly 37.
    std::vector<qint16> flat(ClutLattice::SIZE, 37);
    for (int fr : {0, 90, 255})
        for (int fg : {0, 128, 255})
            for (int fb : {0, 77, 255})
                EXPECT_EQ(ClutLattice::Interpolate(flat.data(), 3, 4, 5, fr, fg, fb), 37);
    // Zero fractions add nothing, except -1 for each falling step (arithmetic shift of -128).
    EXPECT_LE(std::abs(ClutLattice::Interpolate(lattice.data(), 3, 4, 5, 0, 0, 0) - lattice[ClutLattice::Index(3, 4, 5)]), 3);
    // Red has fraction 0 and stays at 3, while green and blue move on to 5 and 6. A fraction of
    // 255 stops just short of the next node, hence the small tolerance.
    const int corner = lattice[ClutLattice::Index(3, 5, 6)];
    EXPECT_LE(std::abs(ClutLattice::Interpolate(lattice.data(), 3, 4, 5, 0, 255, 255) - corner), 2);
    const int far = lattice[ClutLattice::Index(4, 5, 6)];
    EXPECT_LE(std::abs(ClutLattice::Interpolate(lattice.data(), 3, 4, 5, 255, 255, 255) - far), 3);
}

TEST(ClutTest, ZeroLutGivesIdentityNodes)
{
    const HSVCalibGrid grid = Grid(24, 12, 1.17);
    const std::vector<quint32> words(ClutLattice::PACKED_WORDS, 0);
    ClutNodeTable table;
    ASSERT_EQ(ClutLut2Hsv(words.data(), grid, table), 0);
    // The axes are nested as 9 brightness, 12 saturation and 25 hue nodes.
    ASSERT_EQ(table.size(), 9);
    ASSERT_EQ(table[0].size(), 12);
    ASSERT_EQ(table[0][0].size(), 25);
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 12; ++j) {
            for (int k = 0; k < 25; ++k) {
                const zxHSV_COORDINATE &e = table[i][j][k];
                if (j == 0 || j >= 10) { // unmapped rings keep the reset values
                    ASSERT_EQ(e.h, grid.hueNodes[k]);
                    ASSERT_EQ(e.s, grid.satNodes[j]);
                    ASSERT_EQ(e.v, 0.0);
                    continue;
                }
                // Each node maps onto itself up to the 12-bit rounding of its colour.
                int code[3];
                NodeCodes(grid, i, j, k, code);
                double back[3];
                EntryCodes(grid, table, i, j, k, back);
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(back[c], code[c], 1e-3) << i << " " << j << " " << k;
                // Hue and saturation are compared only at the middle brightness nodes. Close to
                // black or white a rounding of one code swings them widely, while the colour codes
                // above still agree.
                if (i >= 2 && i <= 7) {
                    EXPECT_NEAR(e.v, 0.0, 1e-3);
                    EXPECT_NEAR(e.s, grid.satNodes[j], 0.01) << i << " " << j << " " << k;
                    EXPECT_NEAR(e.h, grid.hueNodes[k], 3.0) << i << " " << j << " " << k;
                }
            }
        }
    }
}

TEST(ClutTest, ChannelCorrectionsMoveTheMappedNodes)
{
    const HSVCalibGrid grid = Grid(12, 8, 1.0);
    // One unit of correction moves a channel by 8 codes upwards but by 9 downwards, so the
    // expected values for 1 and -1 are not mirror images.
    const struct {
        quint32 word;
        int dr, dg, db;
    } cases[] = {{0x00000001, 8, 0, 0}, {0x000003FF, -9, 0, 0}, {0x00100401, 8, 8, 8}, {0x3FF00000, 0, 0, -9}};
    for (const auto &c : cases) {
        const std::vector<quint32> words(ClutLattice::PACKED_WORDS, c.word);
        ClutNodeTable table;
        ASSERT_EQ(ClutLut2Hsv(words.data(), grid, table), 0);
        const int delta[3] = {c.dr, c.dg, c.db};
        for (int i = 1; i < 8; ++i) {
            // With 8 saturation nodes the rings 1 to 5 are mapped. The first and the last two keep
            // their reset values, so they would not show the shift.
            for (int j = 1; j <= 5; ++j) {
                for (int k = 0; k < 13; ++k) {
                    int code[3];
                    NodeCodes(grid, i, j, k, code);
                    bool inside = true;
                    // A node pushed outside 0 to 4095 is left out, since it cannot hold the plain
                    // sum: code 4090 plus 8 would need 4098.
                    for (int ch = 0; ch < 3; ++ch)
                        inside = inside && code[ch] + delta[ch] >= 0 && code[ch] + delta[ch] <= 4095;
                    if (!inside)
                        continue;
                    double back[3];
                    EntryCodes(grid, table, i, j, k, back);
                    for (int ch = 0; ch < 3; ++ch)
                        ASSERT_NEAR(back[ch], code[ch] + delta[ch], 1e-3)
                            << std::hex << c.word << std::dec << " node " << i << " " << j << " " << k;
                }
            }
        }
    }
}

TEST(ClutTest, FewSaturationNodesStayAtReset)
{
    // The first and the last two saturation rings are left unmapped, so a grid of three has
    // nothing to map.
    const HSVCalibGrid grid = Grid(6, 3, 1.0);
    // The corrections are not zero, so a node mapped by mistake would differ from its reset value.
    const std::vector<quint32> words(ClutLattice::PACKED_WORDS, 0x00100401);
    ClutNodeTable table;
    ASSERT_EQ(ClutLut2Hsv(words.data(), grid, table), 0);
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 7; ++k) {
                EXPECT_EQ(table[i][j][k].h, grid.hueNodes[k]);
                EXPECT_EQ(table[i][j][k].s, grid.satNodes[j]);
                EXPECT_EQ(table[i][j][k].v, 0.0);
            }
    // Without words the call returns -1, and the table still has its nine brightness nodes.
    EXPECT_EQ(ClutLut2Hsv(nullptr, grid, table), -1);
    EXPECT_EQ(table.size(), 9);
}

TEST(ClutTest, PixelMappingThroughAZeroLut)
{
    HSVCalibGrid grid = Grid(24, 12, 1.17);
    const std::vector<quint32> words(ClutLattice::PACKED_WORDS, 0);
    ClutNodeTable table;
    ASSERT_EQ(ClutLut2Hsv(words.data(), grid, table), 0);

    const rgb black{0, 0, 0};
    // Starts at -1, below any valid code. Pixels go in and come out on the 0 to 4095 scale, so
    // black must stay under one code.
    rgb out{-1, -1, -1};
    MapRgbPixelCubic(&black, &out, table, &grid);
    EXPECT_LT(out.r, 1.0);
    EXPECT_LT(out.g, 1.0);
    EXPECT_LT(out.b, 1.0);

    // Greys and pale colours inside the mapped rings come back close to themselves.
    const rgb pixels[] = {{2048, 2048, 2048}, {3000, 2500, 2200}, {1500, 1800, 2000}, {4095, 4095, 4095}};
    for (const rgb &p : pixels) {
        MapRgbPixelCubic(&p, &out, table, &grid);
        // The expected value is the input plus half a code. The tolerance of 40 codes, about 1
        // percent of the scale, covers the interpolation between nodes.
        EXPECT_NEAR(out.r, p.r + 0.5, 40) << p.r;
        EXPECT_NEAR(out.g, p.g + 0.5, 40) << p.g;
        EXPECT_NEAR(out.b, p.b + 0.5, 40) << p.b;
        // White plus half a code would be 4095.5, so the result has to be limited to the top of
        // the scale.
        EXPECT_LE(out.r, 4095.0);
    }

    // A table smaller than its grid, or none, is never read beyond its end.
    HSVCalibGrid coarse = Grid(8, 4, 1.0);
    ClutNodeTable small;
    ASSERT_EQ(ClutLut2Hsv(words.data(), coarse, small), 0);
    for (const rgb &p : pixels) {
        // The indexes come from the 24 by 12 grid, but the table was built for 8 hue steps and 4
        // saturation nodes. The colour is not checked here, only that each channel is a finite
        // number.
        MapRgbPixelCubic(&p, &out, small, &grid);
        EXPECT_TRUE(std::isfinite(out.r) && std::isfinite(out.g) && std::isfinite(out.b));
    }
    const rgb p{100, 200, 300};
    // With an empty table the pixel passes through unchanged, without even the half code added in
    // the mapped case.
    MapRgbPixelCubic(&p, &out, ClutNodeTable(), &grid);
    EXPECT_EQ(out.r, 100);
    EXPECT_EQ(out.b, 300);
}
