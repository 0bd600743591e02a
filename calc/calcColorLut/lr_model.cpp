/*
 * Fits a smooth correction on a regular lattice to pairs of colours and turns it into lookup
 * tables. Training builds a sparse linear system from the interpolation weights and the smoothness
 * matrix computed here, has it solved in clut_detail, then loads the solved channels one after
 * another into node_values, from which the errors are predicted and the tables filled. Weights,
 * smoothness and prediction share one node numbering, in which input component 0 has stride 1. As
 * node_values has room for a single channel, a trained object ends up holding channel 2, and a
 * failed fit leaves NaN there.
 */
#include "lr_model.h"

#include <cmath>

#include "atomic_file.h"
#include "lr_solve.h"

#include <boundscheck.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include <limits>
#include <string>

namespace {

using SparseMatrix = Eigen::SparseMatrix<double>;
using Triplets = std::vector<Eigen::Triplet<double>>;

/* The largest lattice: the 27 points per axis of the board's largest colour LUT. */
constexpr int kLargestDivisions = 26;
/* The heaviest smoothness weight: the calibration gives at most 100 / 1000; beyond 1000 the
 * smoothness term leaves the data no part in the fit. */
constexpr double kLargestLambda = 1000.0;

/* (M + 1)^D as an int, 0 when the arguments give no lattice, a larger one than the LUT's or one
 * that does not fit an int. */
int NodeCount(int dims, int divisions)
{
    if (dims < 1 || divisions < 1 || divisions > kLargestDivisions)
        return 0;
    // Computed in double so that a count too large for an int shows as a large value instead of
    // wrapping: 27^6 = 387420489 is accepted, 27^7 gives 0.
    const double count = pow(static_cast<double>(divisions) + 1.0, static_cast<double>(dims));
    return count <= static_cast<double>(std::numeric_limits<int>::max()) ? static_cast<int>(count) : 0;
}

// Checks the first count rows only, so a list may be longer than needed; surplus target rows are
// ignored by the training.
bool RowsHold(const clut_colors &rows, size_t count, size_t values)
{
    if (rows.size() < count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (rows[i].size() < values)
            return false;
    return true;
}

/* Table of a x a x a at least. */
bool TableHolds(const clut_table_d &table, int a)
{
    const size_t size = static_cast<size_t>(a);
    if (table.size() < size)
        return false;
    for (size_t i = 0; i < size; ++i) {
        if (table[i].size() < size)
            return false;
        for (size_t j = 0; j < size; ++j)
            if (table[i][j].size() < size)
                return false;
    }
    return true;
}

} // namespace

// The initialisers rely on the declaration order of the members: node_count must be set before
// node_values takes its size from it. A rejected lattice gives an empty node_values.
lr_model::lr_model(int dims_, int divisions_, const clut_colors &inputs, const clut_colors &targets, double lambda,
                   clut_table_d &table0, clut_table_d &table1, clut_table_d &table2, std::vector<double> &errors,
                   int table_size, int error_count)
    : dims(dims_), divisions(divisions_), cell_size(1.0 / divisions_), node_count(NodeCount(dims_, divisions_)),
      node_values(static_cast<size_t>(node_count), 1.0)
{
    train_model(inputs, targets, lambda, table0, table1, table2, errors, table_size, error_count);
}

lr_model::~lr_model() = default;

// Horner's scheme in base divisions + 1. With 2 divisions, {1, 0, 2} gives (1 * 3 + 0) * 3 + 2 =
// 11. A count beyond the size of p is cut to that size.
int lr_model::coords_to_indx(const std::vector<int> &p, int count) const
{
    size_t a = count == 0 ? static_cast<size_t>(dims) : static_cast<size_t>(count < 0 ? 0 : count);
    if (a > p.size())
        a = p.size();
    if (a == 0)
        return 0;
    int value = p[0];
    for (size_t k = 1; k < a; ++k)
        value = value * (divisions + 1) + p[k];
    return value;
}

// Inverse of coords_to_indx: peels off base divisions + 1 digits from the last element backwards,
// so with 2 divisions 11 becomes {1, 0, 2}. A short p is enlarged; elements past the first D are
// left alone.
void lr_model::indx_to_coords(int n, std::vector<int> &p) const
{
    if (dims < 1 || divisions < 1)
        return;
    if (p.size() < static_cast<size_t>(dims))
        p.resize(static_cast<size_t>(dims), 0);
    for (int k = dims - 1; k >= 0; --k) {
        p[k] = n % (divisions + 1);
        n /= divisions + 1;
    }
}

void lr_model::init_adj_lattice_points(Eigen::SparseMatrix<double> &S) const
{
    if (node_count <= 0)
        return;
    // Resizing drops what S held, so the sum adds to earlier contents only when S already has the
    // right shape.
    if (S.rows() != node_count || S.cols() != node_count)
        S.resize(node_count, node_count);
    static const double kStencil[3] = {1.0, -2.0, 1.0};
    Triplets terms;
    std::vector<int> coords(static_cast<size_t>(dims));
    for (int c = 0; c < node_count; ++c) {
        indx_to_coords(c, coords);
        int stride = 1;
        for (int axis = 0; axis < dims; ++axis) {
            // The coordinates are stored most significant first while stride grows from component
            // 0, hence the reversed subscript.
            const int coordinate = coords[static_cast<size_t>(dims - 1 - axis)];
            // A second difference needs a neighbour on both sides, so border nodes start none
            // along that axis; a lattice of one division gets no smoothness terms at all.
            if (coordinate > 0 && coordinate < divisions)
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b)
                        terms.emplace_back(c + (b - 1) * stride, c + (a - 1) * stride, kStencil[a] * kStencil[b]);
            stride *= divisions + 1;
        }
    }
    SparseMatrix smoothness(node_count, node_count);
    // Neighbouring stencils hit the same matrix entries; setFromTriplets sums such duplicates,
    // which the result depends on.
    smoothness.setFromTriplets(terms.begin(), terms.end());
    S += smoothness;
}

std::map<int, double> lr_model::get_weights(const std::vector<double> &x) const
{
    std::map<int, double> weights;
    if (node_count <= 0 || x.size() < static_cast<size_t>(dims))
        return weights;
    const size_t d = static_cast<size_t>(dims);
    std::vector<int> lo(d), up(d);
    std::vector<double> lower(d), upper(d);
    double volume = 1.0;
    for (size_t i = 0; i < d; ++i) {
        /* Points outside the cube (and NaN) take the border cell. */
        double b = x[i] * divisions;
        // Written as a negated comparison so that NaN also lands here; converting NaN to int below
        // would be undefined.
        if (!(b >= 0.0))
            b = 0.0;
        else if (b > divisions)
            b = divisions;
        lo[i] = static_cast<int>(floor(b));
        up[i] = static_cast<int>(ceil(b));
        // On a lattice plane floor and ceil agree and the cell would have zero width, making the
        // division by volume fail. With 2 divisions, x = 0.5 gives cell 0 to 1 with weights 0 and
        // 1.
        if (lo[i] == up[i]) {
            if (lo[i] > 0)
                --lo[i];
            else
                up[i] = 1;
        }
        lower[i] = lo[i] * cell_size;
        upper[i] = up[i] * cell_size;
        volume *= upper[i] - lower[i];
    }
    // The shift stays in range because an accepted lattice has at least 2 nodes per axis and an
    // int-sized node count, so D is at most 30.
    const uint64_t corners = UINT64_C(1) << d;
    for (uint64_t j = 0; j < corners; ++j) {
        double product = 1.0;
        int index = 0;
        int stride = 1;
        for (size_t i = 0; i < d; ++i) {
            const bool low = ((j >> i) & 1U) != 0;
            // Uses the unclamped x, which is what extrapolates. In one dimension with 2 divisions,
            // x = 0.125 weighs nodes 0 and 1 by 0.75 and 0.25, while x = 1.2 weighs nodes 1 and 2
            // by -0.4 and 1.4; the sum stays 1.
            product *= low ? upper[i] - x[i] : x[i] - lower[i];
            index += (low ? lo[i] : up[i]) * stride;
            stride *= divisions + 1;
        }
        weights[index] = product / volume;
    }
    return weights;
}

// A point with fewer than D coordinates has no weights and yields 0.
double lr_model::predict(const std::vector<double> &x) const
{
    double value = 0.0;
    for (const auto &entry : get_weights(x))
        value += node_values[static_cast<size_t>(entry.first)] * entry.second;
    return value;
}

double lr_model::get_rmse(const clut_colors &rows) const
{
    if (rows.empty())
        return 0.0;
    double sum = 0.0;
    for (const auto &row : rows) {
        if (row.empty())
            continue;
        const std::vector<double> point(row.begin() + 1, row.end());
        const double difference = row[0] - predict(point);
        sum += difference * difference;
    }
    return sqrt(sum / static_cast<double>(rows.size()));
}

// Replaces the contents of all four outputs. Column i of W holds the weights of point i, and the
// map's order makes each node list ascending.
void lr_model::make_training_weights_and_adj(const clut_colors &inputs,
                                             std::vector<std::map<int, double>> &point_weights,
                                             std::vector<std::vector<int>> &point_nodes,
                                             std::vector<std::vector<int>> &node_points,
                                             Eigen::SparseMatrix<double> &W) const
{
    point_weights.assign(inputs.size(), {});
    point_nodes.clear();
    node_points.assign(static_cast<size_t>(node_count < 0 ? 0 : node_count), {});
    Triplets entries;
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::vector<int> nodes;
        for (const auto &entry : get_weights(inputs[i])) {
            node_points[static_cast<size_t>(entry.first)].push_back(static_cast<int>(i));
            point_weights[i][entry.first] = entry.second;
            nodes.push_back(entry.first);
            entries.emplace_back(entry.first, static_cast<int>(i), entry.second);
        }
        point_nodes.push_back(std::move(nodes));
    }
    W.resize(node_count < 0 ? 0 : node_count, static_cast<Eigen::Index>(inputs.size()));
    W.setFromTriplets(entries.begin(), entries.end());
}

void lr_model::train_model(const clut_colors &inputs, const clut_colors &targets, double lambda,
                           clut_table_d &table0, clut_table_d &table1, clut_table_d &table2,
                           std::vector<double> &errors, int table_size, int error_count)
{
    const size_t n = inputs.size();
    const size_t values = static_cast<size_t>(dims) > 3 ? static_cast<size_t>(dims) : 3;
    // The node_count test also covers a negative dims, whose conversion above gives a huge number.
    // A NaN lambda fails both comparisons.
    const bool usable = node_count > 0 && n > 0 && RowsHold(inputs, n, values) && RowsHold(targets, n, 3) &&
                        lambda >= 0.0 && lambda <= kLargestLambda;
    const auto fail = [this] { node_values.assign(node_values.size(), std::numeric_limits<double>::quiet_NaN()); };
    if (!usable) {
        fail();
        return;
    }

    clut_detail::LatticeSystem system;
    clut_detail::FormSystem(*this, inputs, targets, lambda, system);
    Eigen::VectorXd solutions[3];
    // The solver picks its method by size: at 27 nodes per axis and lambda above 0 the spectral
    // solve is tried for up to 1402 pairs, since N^2 may not exceed 100 * 19683.
    if (!clut_detail::SolveLattice(dims, divisions + 1, lambda, system, solutions)) {
        fail();
        return;
    }

    /* Into copies first: tables and errors are written only when every value is finite. */
    clut_table_d written[3] = {table0, table1, table2};
    std::vector<double> squares(n, 0.0);
    bool finite = true;
    // Within a pass the node values must be loaded first, because predict and write_to_disk1 both
    // read them.
    for (int k = 0; k < 3; ++k) {
        for (int node = 0; node < node_count; ++node) {
            node_values[static_cast<size_t>(node)] = solutions[k][node];
            finite = finite && std::isfinite(solutions[k][node]);
        }
        for (size_t i = 0; i < n; ++i) {
            // The model holds offsets, so the input is added back: target 0.6, input 0.5 and
            // offset 0.08 leave an error of 0.02.
            const double e = targets[i][k] - (inputs[i][k] + predict(inputs[i]));
            squares[i] += e * e;
        }
        write_to_disk1(written[k], table_size);
    }
    const size_t count = error_count < 0 ? 0 : std::min(static_cast<size_t>(error_count), n);
    std::vector<double> fitErrors;
    for (size_t i = 0; i < count; ++i) {
        fitErrors.push_back(sqrt(squares[i]));
        finite = finite && std::isfinite(fitErrors.back());
    }
    if (!finite) {
        fail();
        errors.clear();
        return;
    }
    // Moves rather than copies, so no allocation can fail halfway and leave the tables from
    // different fits.
    table0 = std::move(written[0]);
    table1 = std::move(written[1]);
    table2 = std::move(written[2]);
    errors = std::move(fitErrors);
}

// Copies in memory only. The strides come from a, so entries and nodes match in position only when
// a equals divisions + 1.
void lr_model::write_to_disk1(clut_table_d &table, int a) const
{
    if (a <= 0 || !TableHolds(table, a))
        return;
    const int64_t size = a;
    for (int64_t i = 0; i < size; ++i)
        for (int64_t j = 0; j < size; ++j)
            for (int64_t k = 0; k < size; ++k) {
                // For a = 3, entry [1][2][0] takes node 1 + 0 + 18 = 19. The 64-bit type keeps
                // size * size * j from overflowing an int.
                const int64_t index = i + size * k + size * size * j;
                if (index < node_count)
                    table[i][j][k] = node_values[static_cast<size_t>(index)];
            }
}

bool lr_model::write_to_disk2(const char *file_name, const clut_table_d &table, int a) const
{
    if (file_name == nullptr || a <= 0 || !TableHolds(table, a))
        return false;
    calcfiles::AtomicFile file;
    if (!file.open(file_name))
        return false;
    const size_t size = static_cast<size_t>(a);
    std::string text = "{\n    {\n";
    char value[400]; /* "%lf" of the largest double: 309 digits and six decimals */
    // The text nests green outermost, then red, then blue, unlike the table's own red, blue, green
    // subscripts.
    for (size_t k = 0; k < size; ++k) {
        text += "        {\n";
        for (size_t i = 0; i < size; ++i) {
            text += "            {";
            for (size_t j = 0; j < size; ++j) {
                snprintf(value, sizeof value, "%lf,", table[i][j][k]);
                text += value;
            }
            text += "},\n";
        }
        text += "        },\n";
    }
    text += "    },\n}\n";
    return file.write(text) && file.commit();
}
