/*
 * Resamples the fine colour cube onto the coarse LUT grid. For each node, Convert gets the cube
 * positions from Position, Locate finds the enclosing cell, Interpolate blends its corners, and
 * Change turns the result into a stored correction. Levels stay on the 0..4095 scale throughout,
 * and no state passes from one node to the next.
 */
#include "clut/ClutCubeConverter.h"

#include "toolkit/GammaUtils.h"
#include "util/TbxWholeNumber.h"

#include <algorithm>
#include <array>

namespace ClutCubeConverter {

namespace {

constexpr int kMaxLevel = 4095;
constexpr int kCellStep = 65;

enum Axis { Red = 0, Green = 1, Blue = 2 };

int Position(int level, const double *curve)
{
    const double v = TUNEBENCH::GammaProcess(double(level) / kMaxLevel, curve);
    return TbxWholeNumber::TruncIn(v * kMaxLevel + 0.5, 0, kMaxLevel);
}

struct Cell
{
    std::array<int, 3> base;   // cell per axis
    std::array<int, 3> next;   // the neighbour cell per axis
    std::array<int, 3> offset; // position minus the cell's level
    std::array<int, 3> width;  // next level minus the cell's level, at least 1
};

Cell Locate(const std::array<int, 3> &positions)
{
    Cell cell;
    for (int a = 0; a < 3; ++a) {
        const int c = CellOf(positions[size_t(a)]);
        // The last cell has no neighbour above: c = 63 gives n = 63 again, so the max below turns
        // a width of 0 into 1. The offset is 0 there, so nothing is added.
        const int n = std::min(c, CubeSide - 2) + 1;
        cell.base[size_t(a)] = c;
        cell.next[size_t(a)] = n;
        cell.offset[size_t(a)] = positions[size_t(a)] - CellLevel(c);
        cell.width[size_t(a)] = std::max(1, CellLevel(n) - CellLevel(c));
    }
    return cell;
}

// The axes by decreasing offset; equal offsets green first, then blue, then red.
std::array<int, 3> WalkOrder(const Cell &cell)
{
    std::array<int, 3> order = {Green, Blue, Red};
    // The sort must be stable, because only the starting order settles ties.
    std::stable_sort(order.begin(), order.end(),
                     [&cell](int a, int b) { return cell.offset[size_t(a)] > cell.offset[size_t(b)]; });
    return order;
}

const qint16 *Sample(const qint16 *cube, const std::array<int, 3> &vertex)
{
    return cube + 3 * ((size_t(vertex[Red]) * CubeSide + size_t(vertex[Green])) * CubeSide + size_t(vertex[Blue]));
}

std::array<qint16, 3> Interpolate(const qint16 *cube, const Cell &cell)
{
    std::array<int, 3> vertex = cell.base;
    const qint16 *before = Sample(cube, vertex);
    std::array<int, 3> sum = {before[0], before[1], before[2]};
    // Walks from the base corner to the opposite one, an axis at a time, which picks one of the
    // cell's six tetrahedra. Position 100 lies in cell 1 (66, next 131), so its step adds 34/65 of
    // the difference, truncated toward zero.
    for (int axis : WalkOrder(cell)) {
        vertex[size_t(axis)] = cell.next[size_t(axis)];
        const qint16 *after = Sample(cube, vertex);
        for (int ch = 0; ch < 3; ++ch)
            sum[size_t(ch)] += (after[ch] - before[ch]) * cell.offset[size_t(axis)] / cell.width[size_t(axis)];
        before = after;
    }
    return {qint16(sum[0]), qint16(sum[1]), qint16(sum[2])};
}

int Change(int output, int level, const double *inverse)
{
    const int q = int(TUNEBENCH::GammaProcess(double(output) / kMaxLevel, inverse) * kMaxLevel + 0.5);
    // The limits fit a division that truncates toward zero: -4103 / 8 is still -512, while -4104
    // would give -513.
    const qint16 difference = qint16(q - level);
    if (difference > 4087)
        return 511;
    if (difference < -4103)
        return -512;
    return difference / 8;
}

} // namespace

int CellLevel(int n)
{
    if (n <= 0)
        return 0;
    if (n >= CubeSide - 1)
        return kMaxLevel;
    return kCellStep * n + 1;
}

int CellOf(int position)
{
    // Levels sit one above the multiples of 65, so the quotient can be one too high: position 130
    // gives 2, but cell 2 starts at 131, and the loop steps back to 1.
    int c = std::clamp(position / kCellStep, 0, CubeSide - 1);
    while (c > 0 && CellLevel(c) > position)
        --c;
    return c;
}

int NodeLevel(int n)
{
    // Node 16 would be 4096, one past the 12-bit range.
    return std::min(256 * n, kMaxLevel);
}

void Convert(const qint16 *cube, const double *gamma, const double *inverse, clut_calibrate_17v1 &lut)
{
    for (int i = 0; i < CLUT_NODES_17; ++i) {
        for (int k = 0; k < CLUT_NODES_17; ++k) {
            for (int j = 0; j < CLUT_NODES_17; ++j) {
                const std::array<int, 3> levels = {NodeLevel(i), NodeLevel(k), NodeLevel(j)};
                const std::array<int, 3> positions = {Position(levels[Red], gamma), Position(levels[Green], gamma),
                                                      Position(levels[Blue], gamma)};
                const std::array<qint16, 3> out = Interpolate(cube, Locate(positions));
                // The record is indexed red, blue, green: j is the blue node and k the green one.
                lut.red_lut[i][j][k] = Change(out[Red], levels[Red], inverse);
                lut.green_lut[i][j][k] = Change(out[Green], levels[Green], inverse);
                lut.blue_lut[i][j][k] = Change(out[Blue], levels[Blue], inverse);
            }
        }
    }
    lut.red_gain = lut.green_gain = lut.blue_gain = 512;
}

} // namespace ClutCubeConverter
