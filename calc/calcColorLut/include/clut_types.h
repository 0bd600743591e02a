#pragma once

/* Shapes of the colour LUT library's data.
 *
 * colour list     N rows of at least 3 doubles; only the first three are used.
 * three-plane     3 planes of H rows of W values; plane k holds component k, row = y, element = x.
 * patch rectangle 4 ints (x0, y0, x1, y1): first column, first row, last column, last row,
 *                 counted from 1, both ends included.
 * gamma curve     N doubles; entry i is the value at input level i/(N-1), normalised to 0 ... 1.
 * LUT table       L x L x L values; entry [i][j][k] is the node with red index i, blue index j
 *                 and green index k. */

#include <vector>

using clut_colors = std::vector<std::vector<double>>;
using clut_int_rows = std::vector<std::vector<int>>;
using clut_planes_i = std::vector<std::vector<std::vector<int>>>;
using clut_planes_d = std::vector<std::vector<std::vector<double>>>;
using clut_table_i = std::vector<std::vector<std::vector<int>>>;
using clut_table_d = std::vector<std::vector<std::vector<double>>>;
