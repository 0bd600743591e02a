#pragma once

/* The linear system of the lattice regression, A x = b with
 *
 *     A = (1/N) W W' + lambda S,
 *
 * W the interpolation weights (node_count x N) and S the sum over the lattice axes of the
 * squared second differences along one axis. Hidden, in the library's own namespace. */

#include "clut_types.h"
#include "lr_model.h"

#include <Eigen/Core>
#include <Eigen/SparseCore>

namespace clut_detail {

using SparseMatrix = Eigen::SparseMatrix<double>;
using Rhs3 = Eigen::VectorXd[3];

/* The system of the three channels: channel k fits targets[i][k] - inputs[i][k]. */
struct LatticeSystem {
    SparseMatrix w;        // interpolation weights, node_count x N
    SparseMatrix a;        // (1/N) W W' + lambda S
    Eigen::VectorXd rhs[3]; // (1/N) W r_k
    double inverseN = 0.0;
};

/* The system of a model's lattice for the pairs (N >= 1 rows of at least 3 values, inputs of at
 * least the model's dims), built from the model's weights and smoothness matrix. */
void FormSystem(const lr_model &model, const clut_colors &inputs, const clut_colors &targets, double lambda,
                LatticeSystem &system);

/* Sparse direct solve of a x = rhs[k] for the three right-hand sides with one factorisation:
 * CHOLMOD's supernodal Cholesky factorisation, or, for a matrix it finds not positive definite,
 * Eigen's simplicial LDL' (AMD ordering). False when neither factorises the matrix. */
bool SolveSparse(const SparseMatrix &a, const Rhs3 &rhs, Rhs3 &x);

/* The same solve through the eigenvectors of S, for a three-dimensional lattice of axisNodes
 * nodes per axis, a = inverseN W W' + lambda S, lambda > 0. S = B(x)I(x)I + I(x)B(x)I + I(x)I(x)B
 * with B the 1-D second-difference matrix, so Q(x)Q(x)Q diagonalises it (B = Q diag(mu) Q');
 * its null space is the multilinear functions (8 modes). With V = W / sqrt(N), Lambda = lambda
 * times S's eigenvalues and N0 the null modes, the solution is
 *
 *     x = S+ (b - V s) / lambda + N0 c,   (I + V' S+ V / lambda) s - V'N0 c = V' S+ b / lambda,
 *     (V'N0)' s = N0' b,
 *
 * a dense system of N + 8 unknowns whose matrix costs N^2 node_count operations. Each solution
 * gets one step of iterative refinement against a; false when a result is not finite or its
 * normwise backward error |b - a x| / (|a| |x| + |b|) (maximum norms) exceeds
 * kSpectralBackwardError. Deterministic for any number of threads. */
bool SolveSpectral(int axisNodes, double lambda, double inverseN, const SparseMatrix &w, const SparseMatrix &a,
                   const Rhs3 &rhs, Rhs3 &x);

/* 1e-11, about 1e5 rounding units: a stable solve of these systems stays near 1e-16, a failed
 * one (a singular capacitance system, pairs that leave the multilinear modes undetermined)
 * lands far above. */
constexpr double kSpectralBackwardError = 1e-11;

/* True when the spectral solve is the cheaper one: a three-dimensional lattice of at least 3
 * nodes per axis, lambda > 0, and N^2 <= 100 node_count (its dense products against the
 * sparse factorisation, whose work grows with node_count^2). */
bool SpectralPays(int dims, int axisNodes, int nodeCount, double lambda, Eigen::Index points);

/* The solve of the lattice fit: the spectral one where it pays and succeeds, the sparse
 * direct one otherwise. */
bool SolveLattice(int dims, int axisNodes, double lambda, const LatticeSystem &system, Rhs3 &x);

} // namespace clut_detail
