#pragma once

// Addressing of a camera's mesh: a grid of at most 1024 columns x 512 rows of 64-bit entries,
// stored in tiles of 4 rows x 8 columns (32 entries), 128 tiles to a band of 4 rows; tiles go
// from left to right, bands from top to bottom, and within a tile row after row.

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace meshlayout {

constexpr int kMeshColumns = 1024;
constexpr int kMeshRows = 512;
constexpr int kTileRows = 4;
constexpr int kTileColumns = 8;
constexpr std::size_t kMeshEntries = std::size_t(kMeshColumns) * kMeshRows; // 0x80000
constexpr std::size_t kMeshBytes = kMeshEntries * sizeof(std::uint64_t);  // 4 MiB

// Index of entry (row, col): floor(row / 4) x 4096 + floor(col / 8) x 32 + (row mod 4) x 8 +
// (col mod 8), the quotients rounded toward negative infinity, the remainders truncating.
inline long long mesh_index(int row, int col)
{
    const long long band = static_cast<long long>(std::floor(row / double(kTileRows)));
    const long long tile = static_cast<long long>(std::floor(col / double(kTileColumns)));
    return band * (kTileRows * kMeshColumns) + tile * (kTileRows * kTileColumns) + (row % kTileRows) * kTileColumns +
           col % kTileColumns;
}

} // namespace meshlayout
