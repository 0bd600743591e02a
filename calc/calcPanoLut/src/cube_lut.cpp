/*
 * Turns grid positions on a cube into sample directions, and the projected positions back into
 * packed LUT words. cube_grid supplies the directions to project; for each resulting position
 * mask_weight reads the mask, lut_word packs position and weight, and lut_index gives the word's
 * place. The functions share no state, only the grid size and face numbering.
 */
#include "cube_lut.h"

#include "mesh_word.h"

#include <algorithm>
#include <cmath>

namespace panolut {

double grid_coordinate(int i, int size)
{
    // 253 gives h = 126, so index 2 is -1, 254 is +1, and 0 lies just outside the face at
    // -128/126.
    const int h = (size - 1) / 2;
    return (16.0 * i - 2048.0) / (16.0 * h);
}

std::vector<stitchcommon::point_block> cube_grid(int size)
{
    std::vector<double> t(kGridSize);
    for (int i = 0; i < kGridSize; ++i)
        t[std::size_t(i)] = grid_coordinate(i, size);
    std::vector<stitchcommon::point_block> faces(kFaces);
    for (int f = 0; f < kFaces; ++f)
        for (int r = 0; r < kGridSize; ++r) {
            stitchcommon::point_set &set = faces[std::size_t(f)][std::size_t(r)];
            set.resize(kGridSize, 3);
            const double tr = t[std::size_t(r)];
            for (int c = 0; c < kGridSize; ++c) {
                const double tc = t[std::size_t(c)];
                switch (f) {
                case 0: set.row(c) << 1.0, tc, tr; break;
                case 1: set.row(c) << -1.0, tc, tr; break;
                case 2: set.row(c) << tc, 1.0, tr; break;
                case 3: set.row(c) << tc, -1.0, tr; break;
                case 4: set.row(c) << tc, tr, 1.0; break;
                default: set.row(c) << tc, tr, -1.0; break;
                }
            }
        }
    return faces;
}

std::uint64_t lut_word(double x, double y, std::uint32_t weight)
{
    const auto units = [](double v) {
        // Clamping leaves NaN as it is, and converting NaN to an integer is undefined.
        if (std::isnan(v))
            v = 0.0;
        return static_cast<std::int64_t>(std::clamp(v, -8192.0, 8191.0) * 8192.0 + 0.5);
    };
    return stitchmodel::mesh_word(units(x), units(y), weight);
}

std::uint32_t mask_weight(const std::uint16_t *samples, std::uint16_t maximum, double x, double y, int width,
                          int height)
{
    // Written as negated comparisons so that NaN is refused too, before the integer conversion.
    if (!(std::fabs(x) < 1e9) || !(std::fabs(y) < 1e9) || maximum == 0)
        return 0;
    const std::int64_t column = std::int64_t(x), row = std::int64_t(y);
    if (column < 0 || column >= width || row < 0 || row >= height)
        return 0;
    const double v = samples[std::size_t(row) * std::size_t(width) + std::size_t(column)];
    // With a maximum of 700, a sample of 350 gives 511.5 + 0.5 = 512.
    return std::uint32_t(std::int64_t(v * 1023.0 / maximum + 0.5)) & 0x3FFu;
}

std::size_t lut_index(int face, int row, int column)
{
    // Three faces side by side per band: face 4 starts at row 256, column 256.
    return std::size_t(stitchmodel::mesh_index(kGridSize * (face / 3) + row, kGridSize * (face % 3) + column));
}

} // namespace panolut
