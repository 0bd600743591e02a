// The cube conversion on cubes made here: through an identity gamma, the identity cube
// gives no change, a channel rotation moves each node by the rotation, a constant cube maps
// every node to its colour, a curve past the cube's range reads its edges; short cubes are refused.

#include "ClutTestKit.h"

#include "clut/CLUTCalibManager.h"
#include "clut/ClutCubeConverter.h"

#include "toolkit/GammaUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using ClutCubeConverter::NodeLevel;

// Each test builds a 64-step cube from a colour function, converts it through the fixture's curves
// into the manager's 17-node record and compares every node with a change computed here. Tests may
// replace the curve between conversions, as Convert reads it at each call. The record belongs to
// the shared manager, so it is reset after each test.
class ClutCubeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        curve = clutkit::IdentityCurve();
        inverse.assign(1026, 0.0);
        // Derives the inverse from the curve, so the curve has to be filled first and both need
        // their full size.
        TUNEBENCH::ClutCalGamma(curve.data(), inverse.data());
    }
    void TearDown() override { clutkit::ResetClut(); }

    // Returns a reference to the manager's own record, which the next conversion overwrites. A
    // failed conversion is reported without ending the test, because a function that returns a
    // value cannot use ASSERT.
    clut_calibrate_17v1 &Convert(const std::vector<qint16> &cube)
    {
        CLUTCalibManager *clut = CLUTCalibManager::GetInstance();
        EXPECT_TRUE(clut->ConvertCubeToClut(cube.data(), int(cube.size()), curve.data(), inverse.data()));
        return clut->GetLut17();
    }

    // Every node's change against the expected one, within one step.
    template <typename Expected>
    void ExpectNodes(const clut_calibrate_17v1 &lut, Expected expected)
    {
        int worst = 0;
        for (int i = 0; i < 17; ++i)
            for (int j = 0; j < 17; ++j)
                for (int k = 0; k < 17; ++k) {
                    // The record's second index is blue and its third is green, while expected
                    // takes red, green, blue. Node (0, 15, 16) therefore has red 0, green 4095 and
                    // blue 3840.
                    const std::array<int, 3> want = expected(NodeLevel(i), NodeLevel(k), NodeLevel(j));
                    const int got[3] = {lut.red_lut[i][j][k], lut.green_lut[i][j][k], lut.blue_lut[i][j][k]};
                    for (int c = 0; c < 3; ++c) {
                        worst = std::max(worst, std::abs(got[c] - want[size_t(c)]));
                        ASSERT_LE(std::abs(got[c] - want[size_t(c)]), 1)
                            << "node " << i << "," << j << "," << k << " channel " << c;
                    }
                }
        EXPECT_LE(worst, 1);
        // FillRecord is not used here, so the gains of 512 come from the conversion itself.
        EXPECT_EQ(lut.red_gain, 512);
        EXPECT_EQ(lut.green_gain, 512);
        EXPECT_EQ(lut.blue_gain, 512);
    }

    std::vector<double> curve, inverse;
};

// The expected node change in units of 8 levels, truncated toward zero and held to the signed
// 10-bit range. From 3840 to 1000 it is -2840 / 8 = -355; from 0 to 4095 the limit applies and
// gives 511. Levels within 0 to 4095 differ by -4095 at the lowest, which gives -511, so -512 is
// not reached in these tests.
int Step(int to, int from)
{
    const int d = to - from;
    return d > 4087 ? 511 : (d < -4103 ? -512 : d / 8);
}

TEST_F(ClutCubeTest, CellsFollowTheirLevels)
{
    using namespace ClutCubeConverter;
    EXPECT_EQ(CellLevel(0), 0);
    EXPECT_EQ(CellLevel(1), 66);
    EXPECT_EQ(CellLevel(62), 4031);
    EXPECT_EQ(CellLevel(63), 4095);
    // Positions on both sides of the cell borders. A cell holds the positions from its own level
    // up to the next level minus one: cell 1 covers 66 to 130, and cell 63 holds 4095 alone.
    const struct {
        int position, cell;
    } cases[] = {{0, 0}, {65, 0}, {66, 1}, {130, 1}, {131, 2}, {4030, 61}, {4031, 62}, {4094, 62}, {4095, 63}};
    for (const auto &c : cases)
        EXPECT_EQ(CellOf(c.position), c.cell) << c.position;
    EXPECT_EQ(NodeLevel(0), 0);
    EXPECT_EQ(NodeLevel(15), 3840);
    // The last node is held to the 12-bit maximum, while node 15 is at 15 * 256.
    EXPECT_EQ(NodeLevel(16), 4095);
}

TEST_F(ClutCubeTest, TheIdentityCubeChangesNoNode)
{
    const auto identity = [](int r, int g, int b) { return std::array<int, 3>{r, g, b}; };
    ExpectNodes(Convert(clutkit::MakeCube(identity)), [](int, int, int) { return std::array<int, 3>{0, 0, 0}; });
}

TEST_F(ClutCubeTest, AChannelRotationMovesEveryNodeAlongItsOwnAxes)
{
    // R' = G, G' = B, B' = R.
    const auto rotation = [](int r, int g, int b) { return std::array<int, 3>{g, b, r}; };
    // The change is the source channel's level minus the node's own, so at a node with red 0 and
    // green 3840 the red change is 3840 / 8 = 480.
    ExpectNodes(Convert(clutkit::MakeCube(rotation)), [](int r, int g, int b) {
        return std::array<int, 3>{Step(g, r), Step(b, g), Step(r, b)};
    });
}

TEST_F(ClutCubeTest, AConstantCubeGivesItsColourMinusEachLevel)
{
    const auto constant = [](int, int, int) { return std::array<int, 3>{1000, 2000, 3000}; };
    ExpectNodes(Convert(clutkit::MakeCube(constant)), [](int r, int g, int b) {
        return std::array<int, 3>{Step(1000, r), Step(2000, g), Step(3000, b)};
    });
}

TEST_F(ClutCubeTest, AGammaPastTheCubeReadsItsEdges)
{
    // A gamma file's values are finite but unbounded: a curve far above or below the cube's range
    // reads its top or bottom cells.
    const auto identity = [](int r, int g, int b) { return std::array<int, 3>{r, g, b}; };
    const std::vector<qint16> cube = clutkit::MakeCube(identity);
    // Replaces the curve but keeps the inverse from SetUp, so the huge values act on the cube
    // lookup and not on the way back.
    curve.assign(curve.size(), 1e300);
    ExpectNodes(Convert(cube), [](int r, int g, int b) {
        return std::array<int, 3>{Step(4095, r), Step(4095, g), Step(4095, b)};
    });
    curve.assign(curve.size(), -1e300);
    ExpectNodes(Convert(cube), [](int r, int g, int b) {
        return std::array<int, 3>{Step(0, r), Step(0, g), Step(0, b)};
    });
}

TEST_F(ClutCubeTest, ShortCubesAreRefusedAndLeaveTheTable)
{
    CLUTCalibManager *clut = CLUTCalibManager::GetInstance();
    // A marker in the record that both refused conversions must leave in place.
    clut->GetLut17().red_lut[3][4][5] = 77;
    // One sample of three values short of 64 * 64 * 64 samples, the smallest shortage in whole
    // samples.
    const std::vector<qint16> cube(size_t(ClutCubeConverter::CubeValues - 3), 0);
    EXPECT_FALSE(clut->ConvertCubeToClut(cube.data(), int(cube.size()), curve.data(), inverse.data()));
    EXPECT_EQ(clut->GetLastError(), QStringLiteral("The cube holds fewer than 262144 samples."));
    // The count is right here, so the null pointer alone causes the refusal.
    EXPECT_FALSE(clut->ConvertCubeToClut(nullptr, ClutCubeConverter::CubeValues, curve.data(), inverse.data()));
    EXPECT_EQ(clut->GetLut17().red_lut[3][4][5], 77);
}

} // namespace
