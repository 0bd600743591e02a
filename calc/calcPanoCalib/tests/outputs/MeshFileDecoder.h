#pragma once

// Reads the cells of a mesh lookup-table file back through its tile layout: two halves of 256
// rows x 1024 columns (faces 0, 1, 2 and then 3, 4, 5, 256 columns each), stored in tiles of
// 4 rows x 8 columns, the 128 tiles of a band of 4 rows from left to right.

#include <cstdint>
#include <string>

namespace panotest {

constexpr std::size_t kMeshFileBytes = 4194304;

struct MeshCell {
    double x = 0.0; // pixels
    double y = 0.0;
    int weight = 0;
};

inline std::uint64_t mesh_word(const std::string &bytes, std::size_t offset)
{
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < 8; ++k)
        word |= std::uint64_t(static_cast<unsigned char>(bytes[offset + k])) << (8 * k);
    return word;
}

// Byte offset of cell (row, column) of face (both 0..255).
inline std::size_t mesh_cell_offset(int face, int row, int column)
{
    const std::size_t half = std::size_t(face / 3);
    const std::size_t grid_column = std::size_t(face % 3) * 256 + std::size_t(column);
    const std::size_t band = std::size_t(row) / 4, tile = grid_column / 8;
    return half * (kMeshFileBytes / 2) + band * 128 * 256 + tile * 256 + std::size_t(row % 4) * 64 +
           (grid_column % 8) * 8;
}

inline std::int64_t signed_field(std::uint64_t word, int shift)
{
    const std::int64_t field = std::int64_t((word >> shift) & ((1u << 27) - 1));
    return field >= (1 << 26) ? field - (1 << 27) : field;
}

inline MeshCell decode_mesh_cell(std::uint64_t word)
{
    MeshCell cell;
    cell.x = double(signed_field(word, 37)) / 8192.0;
    cell.y = double(signed_field(word, 10)) / 8192.0;
    cell.weight = int(word & 0x3FF);
    return cell;
}

inline MeshCell mesh_cell_of(const std::string &bytes, int face, int row, int column)
{
    return decode_mesh_cell(mesh_word(bytes, mesh_cell_offset(face, row, column)));
}

} // namespace panotest
