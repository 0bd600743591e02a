#pragma once

// The mesh of one camera: 0x80000 little-endian 64-bit words over a grid of 1024 columns x 512
// rows, stored in the tile order of mesh_layout.h. The word of a grid point:
//   bits 37..63  x, signed 27-bit source column in 1/8192 pixel
//   bits 10..36  y, signed 27-bit source row in 1/8192 pixel
//   bits  0..9   blend weight, unsigned 10-bit
// The stitching hardware reads x and y without their 8 lowest bits (1/32 pixel).

#include "mesh_layout.h"

#include <cstddef>
#include <cstdint>

namespace stitchmodel {

using meshlayout::mesh_index;

constexpr std::size_t kMeshEntries = meshlayout::kMeshEntries;
constexpr std::size_t kMeshBytes = meshlayout::kMeshBytes;
constexpr int kMeshColumns = meshlayout::kMeshColumns;
constexpr int kMeshRows = meshlayout::kMeshRows;

constexpr int kMeshXShift = 37;
constexpr int kMeshYShift = 10;
constexpr int kMeshPositionBits = 27;
constexpr int kMeshWeightBits = 10;
constexpr std::uint64_t kMeshPositionMask = (std::uint64_t(1) << kMeshPositionBits) - 1;
constexpr std::uint64_t kMeshWeightMask = (std::uint64_t(1) << kMeshWeightBits) - 1;
constexpr std::uint32_t kMeshWeightMax = std::uint32_t(kMeshWeightMask); // 1023
constexpr double kMeshPositionUnits = 8192.0;                            // units per pixel
constexpr float kMeshReadUnits = 32.0f;                                  // units per pixel as read

// One camera's mesh, zero-filled when value-initialised (std::make_unique<stitch_mesh>()).
struct stitch_mesh {
    std::uint64_t entries[kMeshEntries];
};

// The word of a source position in 1/8192 pixel (kept to 27 bits each) and a 10-bit weight.
constexpr std::uint64_t mesh_word(std::int64_t x_units, std::int64_t y_units, std::uint32_t weight)
{
    return ((static_cast<std::uint64_t>(x_units) & kMeshPositionMask) << kMeshXShift) |
           ((static_cast<std::uint64_t>(y_units) & kMeshPositionMask) << kMeshYShift) |
           (static_cast<std::uint64_t>(weight) & kMeshWeightMask);
}

// The source column and row as the hardware reads them: the signed 19-bit fields of bits
// 45..63 and 18..36, in 1/32 pixel.
constexpr std::int32_t mesh_word_x32(std::uint64_t word)
{
    return static_cast<std::int32_t>(static_cast<std::int64_t>(word) >> 45);
}
constexpr std::int32_t mesh_word_y32(std::uint64_t word)
{
    return static_cast<std::int32_t>(static_cast<std::int64_t>(word << 27) >> 45);
}
inline float mesh_word_x(std::uint64_t word)
{
    return static_cast<float>(mesh_word_x32(word)) / kMeshReadUnits;
}
inline float mesh_word_y(std::uint64_t word)
{
    return static_cast<float>(mesh_word_y32(word)) / kMeshReadUnits;
}
constexpr std::uint32_t mesh_word_weight(std::uint64_t word)
{
    return static_cast<std::uint32_t>(word & kMeshWeightMask);
}

} // namespace stitchmodel
