#pragma once

/* Lattice regression: a function from the unit cube of D dimensions to the reals, held as the
 * values at the nodes of a regular lattice of M intervals per axis and interpolated
 * multilinearly between them. The constructor trains three channels at once: channel k fits
 * the offsets targets[i][k] - inputs[i][k] by regularised least squares,
 *
 *     minimise (1/N) * sum_i (r_i - sum_n W(n,i) x_n)^2 + lambda * x' S x,
 *
 * with W the interpolation weights of the inputs and S the sum of the squared second
 * differences of the node values along every lattice axis.
 *
 * Node (c0, c1, ..., c(D-1)), ck the coordinate along input component k, has the index
 * c0 + (M+1) c1 + (M+1)^2 c2 + ...; coordinate arrays hold them most significant first
 * (element 0 is the coordinate of component D-1). A table of size a receives
 * table[i][j][k] = node i + a*k + a^2*j. */

#include "CalcColorLutExport.h"
#include "clut_types.h"

#include <Eigen/SparseCore>

#include <map>
#include <vector>

class CALC_COLOR_LUT_EXPORT lr_model
{
public:
    /* Sets every node value to 1.0, then trains with train_model. A lattice of divisions outside
     * 1 to 26 (up to the 27 points per axis of the board's largest LUT) has no nodes and trains
     * nothing. */
    lr_model(int dims, int divisions, const clut_colors &inputs, const clut_colors &targets, double lambda,
             clut_table_d &table0, clut_table_d &table1, clut_table_d &table2, std::vector<double> &errors,
             int table_size, int error_count);
    virtual ~lr_model();

    /* p[0], then value * (M+1) + p[k] for k = 1 ... count-1; count 0 means D. */
    int coords_to_indx(const std::vector<int> &p, int count = 0) const;
    /* The D coordinates of node n, most significant first. */
    void indx_to_coords(int n, std::vector<int> &p) const;
    /* Adds the smoothness matrix (node_count x node_count) into S. */
    void init_adj_lattice_points(Eigen::SparseMatrix<double> &S) const;
    /* Interpolation weights of point x by node index, all 2^D corners of its cell. A point on
     * a lattice plane belongs to the cell below it (above it at 0); points outside the cube
     * take the border cell and are extrapolated linearly. */
    std::map<int, double> get_weights(const std::vector<double> &x) const;
    double predict(const std::vector<double> &x) const;
    /* Rows (observed value, then D coordinates): root mean square error of the model. */
    double get_rmse(const clut_colors &rows) const;
    void make_training_weights_and_adj(const clut_colors &inputs, std::vector<std::map<int, double>> &point_weights,
                                       std::vector<std::vector<int>> &point_nodes,
                                       std::vector<std::vector<int>> &node_points,
                                       Eigen::SparseMatrix<double> &W) const;
    /* Solves the three channels with one factorisation, writes them into the tables and
     * error_count errors sqrt(e_0^2 + e_1^2 + e_2^2). Arguments of the wrong shape, a lambda outside
     * 0 to 1000, a fit whose values are not all finite, or a system
     * that cannot be factorised, leave every node value NaN and the tables and errors as they
     * were (errors is then emptied). */
    void train_model(const clut_colors &inputs, const clut_colors &targets, double lambda, clut_table_d &table0,
                     clut_table_d &table1, clut_table_d &table2, std::vector<double> &errors, int table_size,
                     int error_count);
    /* Copies the node values into a table of size a (entries the table or the lattice lack are
     * skipped). */
    void write_to_disk1(clut_table_d &table, int a) const;
    /* Writes a table of size a as text, replacing the file only once it is whole; false (and the
     * file as it was) when it cannot be written or the name is a folder, pipe or device. */
    bool write_to_disk2(const char *file_name, const clut_table_d &table, int a) const;

    int dims;
    int divisions;
    double cell_size;
    int node_count;
    std::vector<double> node_values;
};
