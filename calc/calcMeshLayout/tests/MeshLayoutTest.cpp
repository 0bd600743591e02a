/*
 * Pins mesh_index to hand-computed addresses, then shows over the whole grid that it is
 * one-to-one, and finally fixes what it returns for coordinates below zero.
 */
#include "mesh_layout.h"

#include <gtest/gtest.h>

#include <vector>

using meshlayout::mesh_index;

TEST(MeshLayout, TileAddresses)
{
    EXPECT_EQ(mesh_index(0, 0), 0);
    EXPECT_EQ(mesh_index(0, 7), 7);
    EXPECT_EQ(mesh_index(0, 8), 32);
    EXPECT_EQ(mesh_index(1, 0), 8);
    EXPECT_EQ(mesh_index(3, 7), 31);
    EXPECT_EQ(mesh_index(4, 0), 4096);
    EXPECT_EQ(mesh_index(256, 0), 262144); // the second half of a cube-face mesh
    // The last entry: band 127 x 4096 + tile 127 x 32 + 3 x 8 + 7 = 524287, one less than
    // kMeshEntries.
    EXPECT_EQ(mesh_index(511, 1023), 524287);
    EXPECT_EQ(meshlayout::kMeshBytes, 4194304u);
}

TEST(MeshLayout, EveryEntryOfTheGridHasItsOwnIndex)
{
    std::vector<int> hits(meshlayout::kMeshEntries, 0);
    for (int row = 0; row < meshlayout::kMeshRows; ++row)
        for (int col = 0; col < meshlayout::kMeshColumns; ++col) {
            const long long index = mesh_index(row, col);
            // Both bounds have to stop the test before the increment, which would otherwise write
            // outside the vector.
            ASSERT_GE(index, 0);
            ASSERT_LT(index, static_cast<long long>(hits.size()));
            ++hits[std::size_t(index)];
        }
    for (int count : hits)
        ASSERT_EQ(count, 1);
}

TEST(MeshLayout, NegativeCoordinatesRoundTheQuotientsDown)
{
    // floor(-1 / 4) = -1, floor(-1 / 8) = -1; the remainders truncate toward zero.
    EXPECT_EQ(mesh_index(-1, 0), -4096 + (-1) * 8);
    EXPECT_EQ(mesh_index(0, -1), -32 + -1);
}
