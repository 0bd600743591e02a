#include "lr_solve.h"
#include "tb_parallel.h"

#include <Eigen/CholmodSupport>
#include <Eigen/Dense>
#include <Eigen/SparseCholesky>
#include <omp.h>

#include <math.h>

#include <algorithm>
#include <functional>
#include <map>
#include <new>
#include <vector>

namespace clut_detail {

namespace {

template <class Solver>
bool SolveWith(Solver &solver, const SparseMatrix &a, const Rhs3 &rhs, Rhs3 &x)
{
    solver.compute(a);
    if (solver.info() != Eigen::Success)
        return false;
    for (int k = 0; k < 3; ++k) {
        x[k] = solver.solve(rhs[k]);
        if (solver.info() != Eigen::Success)
            return false;
    }
    return true;
}

/* CHOLMOD runs parts of the factorisation on a few OpenMP threads. With dynamic adjustment the
 * runtime gives it only the cores the machine's load leaves free (one on a loaded machine), so
 * that its threads never wait on each other for a core; the result does not depend on their
 * number. The settings belong to the calling thread and are put back. libgomp is not built with
 * ThreadSanitizer, which cannot see its hand-offs between threads: thread sanitizer builds allow
 * no active parallel level, so that every region runs on the calling thread alone. */
class DynamicThreads
{
public:
    DynamicThreads() : m_was(omp_get_dynamic()), m_levels(omp_get_max_active_levels())
    {
        omp_set_dynamic(1);
#ifdef __SANITIZE_THREAD__
        omp_set_max_active_levels(0);
#endif
    }
    ~DynamicThreads()
    {
        omp_set_max_active_levels(m_levels);
        omp_set_dynamic(m_was);
    }
    DynamicThreads(const DynamicThreads &) = delete;
    DynamicThreads &operator=(const DynamicThreads &) = delete;

private:
    int m_was;
    int m_levels;
};

/* Columns of the capacitance matrix per tile: each tile is one product of its own, so that
 * every entry is summed in the same order whatever the number of threads. */
constexpr Eigen::Index kTile = 32;

/* Operations of the capacitance matrix (N^2 modes) below which the setup stays on the calling
 * thread: about 50 ms on one core, where handing the work to other threads on a loaded machine
 * could cost more than it saves. */
constexpr double kParallelWork = 2e8;

/* Most entries (modes x pairs) of the spectral solve's dense matrix, 2 GiB. */
constexpr double kSpectralEntries = 268435456.0;

/* Smallest over largest eigenvalue of the system of the multilinear modes below which the pairs
 * count as not determining them: such systems give 1e-16 and below, pairs that do (all in one
 * cell at 27 nodes per axis, four colours beside the greys) 1e-8 and above. */
constexpr double kSingularSpread = 1e-12;

/* Runs body over [0, count) in ranges, on the process's pool when parallel is true and on the
 * calling thread otherwise; false when any range throws (an allocation that fails). */
bool InParallel(int count, bool parallel, const std::function<void(int, int)> &body)
{
    try {
        if (!parallel) {
            body(0, count);
            return true;
        }
        const int chunk = std::max(1, count / (tb_parallel::SharedThreads() * 4));
        tb_parallel::ParallelFor(count, chunk, [&](int32_t begin, int32_t end) { body(begin, end); });
        return true;
    } catch (...) {
        return false;
    }
}

/* The eigenvectors of the 1-D second-difference matrix B = D'D of m nodes, as the columns of
 * q, the eigenvalues in mu, ascending. Columns 0 and 1 span its null space (constant and
 * linear node values) exactly, with mu 0; the others are made orthogonal to them. */
void SecondDifferenceModes(int m, Eigen::MatrixXd &q, Eigen::VectorXd &mu)
{
    Eigen::MatrixXd b = Eigen::MatrixXd::Zero(m, m);
    static const double kStencil[3] = {1.0, -2.0, 1.0};
    for (int c = 1; c + 1 < m; ++c)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                b(c - 1 + i, c - 1 + j) += kStencil[i] * kStencil[j];
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(b);
    q = eigen.eigenvectors();
    mu = eigen.eigenvalues();
    Eigen::VectorXd constant = Eigen::VectorXd::Ones(m);
    Eigen::VectorXd linear(m);
    for (int i = 0; i < m; ++i)
        linear[i] = i - 0.5 * (m - 1);
    q.col(0) = constant.normalized();
    q.col(1) = linear.normalized();
    mu[0] = mu[1] = 0.0;
    for (int c = 2; c < m; ++c) {
        for (int r = 0; r < 2; ++r)
            q.col(c) -= q.col(r).dot(q.col(c)) * q.col(r);
        q.col(c).normalize();
    }
}

/* A x = b through the modes of S, set up once for the three channels. */
class SpectralSystem
{
public:
    bool Prepare(int m, double lambda, double inverseN, const SparseMatrix &w);
    void Solve(const Eigen::VectorXd &b, Eigen::VectorXd &x) const;

private:
    /* Node values to mode coefficients (Q'(x)Q'(x)Q'), and back (forward false). */
    void Transform(const Eigen::VectorXd &in, Eigen::VectorXd &out, bool forward) const;

    int m_m = 0;
    Eigen::MatrixXd m_q, m_qt;         // eigenvectors of B by column, and transposed
    Eigen::VectorXd m_scale;           // 1 / sqrt(lambda * eigenvalue) by mode, 0 on the null modes
    Eigen::Index m_null[8] = {};       // the null modes: mode indices of (i, j, k), i, j, k in {0, 1}
    Eigen::MatrixXd m_y;               // scale .* (Q'(x)Q'(x)Q') V, modes x N
    Eigen::MatrixXd m_e;               // V' N0, N x 8
    Eigen::MatrixXd m_he;              // H^-1 V'N0
    Eigen::LLT<Eigen::MatrixXd> m_h;   // H = I + Y'Y
    Eigen::LLT<Eigen::MatrixXd> m_schur; // (V'N0)' H^-1 V'N0
};

void SpectralSystem::Transform(const Eigen::VectorXd &in, Eigen::VectorXd &out, bool forward) const
{
    const Eigen::Index m = m_m, m2 = m * m;
    using Map = Eigen::Map<Eigen::MatrixXd>;
    using ConstMap = Eigen::Map<const Eigen::MatrixXd>;
    /* Along every axis: coefficient c = sum over nodes i of p(i, c) value(i). */
    const Eigen::MatrixXd &p = forward ? m_q : m_qt;
    Eigen::VectorXd t(m2 * m);
    out.resize(m2 * m);
    /* Axis 0 (fastest index), then axis 1 within every plane, then axis 2. */
    Map(t.data(), m, m2).noalias() = p.transpose() * ConstMap(in.data(), m, m2);
    for (Eigen::Index plane = 0; plane < m; ++plane)
        Map(out.data() + plane * m2, m, m).noalias() = Map(t.data() + plane * m2, m, m) * p;
    Map(t.data(), m2, m).noalias() = Map(out.data(), m2, m) * p;
    out.swap(t);
}

bool SpectralSystem::Prepare(int m, double lambda, double inverseN, const SparseMatrix &w)
{
    m_m = m;
    const Eigen::Index modes = Eigen::Index(m) * m * m, n = w.cols();
    if (w.rows() != modes)
        return false;
    Eigen::VectorXd mu;
    SecondDifferenceModes(m, m_q, mu);
    m_qt = m_q.transpose();
    m_scale.resize(modes);
    for (int k = 0, mode = 0; k < m; ++k)
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < m; ++i, ++mode) {
                const double eigenvalue = lambda * (mu[i] + mu[j] + mu[k]);
                m_scale[mode] = i < 2 && j < 2 && k < 2 ? 0.0 : 1.0 / sqrt(eigenvalue);
            }
    for (int t = 0; t < 8; ++t)
        m_null[t] = (t & 1) + m * ((t >> 1) & 1) + Eigen::Index(m) * m * ((t >> 2) & 1);

    /* Column p of Q'(x)Q'(x)Q' V: the sum over the point's nodes (c0, c1, c2) of its weight
     * times the rows c0, c1, c2 of Q in tensor product. */
    const double root = sqrt(inverseN);
    m_y.resize(modes, n);
    m_e.resize(n, 8);
    const bool parallel = double(n) * double(n) * double(modes) >= kParallelWork;
    const bool built = InParallel(int(n), parallel, [&](int first, int last) {
        Eigen::VectorXd column(modes);
        for (Eigen::Index p = first; p < last; ++p) {
            column.setZero();
            for (SparseMatrix::InnerIterator entry(w, p); entry; ++entry) {
                const Eigen::Index node = entry.row();
                const Eigen::Index c0 = node % m, c1 = node / m % m, c2 = node / m / m;
                const double weight = entry.value() * root;
                const double *q0 = m_qt.col(c0).data(), *q1 = m_qt.col(c1).data(), *q2 = m_qt.col(c2).data();
                double *out = column.data();
                for (int k = 0; k < m; ++k) {
                    const double wk = weight * q2[k];
                    for (int j = 0; j < m; ++j, out += m) {
                        const double wjk = wk * q1[j];
                        for (int i = 0; i < m; ++i)
                            out[i] += wjk * q0[i];
                    }
                }
            }
            for (int t = 0; t < 8; ++t)
                m_e(p, t) = column[m_null[t]];
            m_y.col(p) = column.cwiseProduct(m_scale);
        }
    });

    if (!built)
        return false;

    /* H = I + Y'Y, lower triangle, tile by tile. */
    const Eigen::Index tiles = (n + kTile - 1) / kTile;
    Eigen::MatrixXd h(n, n);
    const bool multiplied = InParallel(int(tiles * (tiles + 1) / 2), parallel, [&](int first, int last) {
        for (int index = first; index < last; ++index) {
            Eigen::Index row = 0, left = index;
            while (left > row) {
                left -= row + 1;
                ++row;
            }
            const Eigen::Index r0 = row * kTile, c0 = left * kTile;
            const Eigen::Index rows = std::min(kTile, n - r0), cols = std::min(kTile, n - c0);
            h.block(r0, c0, rows, cols).noalias() = m_y.middleCols(r0, rows).transpose() * m_y.middleCols(c0, cols);
        }
    });
    if (!multiplied)
        return false;
    h.diagonal().array() += 1.0;
    m_h.compute(h);
    if (m_h.info() != Eigen::Success)
        return false;
    m_he = m_h.solve(m_e);
    /* The pairs must determine the multilinear modes, which the smoothness term leaves free:
     * otherwise a is singular (its factorisation then decides what the nodes hold). */
    const Eigen::MatrixXd schur = m_e.transpose() * m_he;
    const Eigen::VectorXd spread = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(schur, Eigen::EigenvaluesOnly).eigenvalues();
    if (!(spread[0] >= kSingularSpread * spread[7]) || !(spread[7] > 0.0))
        return false;
    m_schur.compute(schur);
    return m_schur.info() == Eigen::Success;
}

void SpectralSystem::Solve(const Eigen::VectorXd &b, Eigen::VectorXd &x) const
{
    Eigen::VectorXd modes;
    Transform(b, modes, true);
    Eigen::Matrix<double, 8, 1> nullPart;
    for (int t = 0; t < 8; ++t)
        nullPart[t] = modes[m_null[t]];
    const Eigen::VectorXd beta = modes.cwiseProduct(m_scale);
    const Eigen::VectorXd hg = m_h.solve(m_y.transpose() * beta);
    const Eigen::VectorXd c = m_schur.solve(nullPart - m_e.transpose() * hg);
    const Eigen::VectorXd s = hg + m_he * c;
    modes = (beta - m_y * s).cwiseProduct(m_scale);
    for (int t = 0; t < 8; ++t)
        modes[m_null[t]] = c[t];
    Transform(modes, x, false);
}

double MaxNorm(const SparseMatrix &a)
{
    Eigen::VectorXd rows = Eigen::VectorXd::Zero(a.rows());
    for (Eigen::Index col = 0; col < a.outerSize(); ++col)
        for (SparseMatrix::InnerIterator entry(a, col); entry; ++entry)
            rows[entry.row()] += fabs(entry.value());
    return rows.size() > 0 ? rows.maxCoeff() : 0.0;
}

} // namespace

void FormSystem(const lr_model &model, const clut_colors &inputs, const clut_colors &targets, double lambda,
                LatticeSystem &system)
{
    std::vector<std::map<int, double>> pointWeights;
    std::vector<std::vector<int>> pointNodes, nodePoints;
    SparseMatrix &w = system.w;
    model.make_training_weights_and_adj(inputs, pointWeights, pointNodes, nodePoints, w);
    SparseMatrix s(model.node_count, model.node_count);
    model.init_adj_lattice_points(s);
    const Eigen::Index n = w.cols();
    system.inverseN = 1.0 / static_cast<double>(n);
    system.a = SparseMatrix(system.inverseN * (w * w.transpose())) + lambda * s;
    for (int k = 0; k < 3; ++k) {
        Eigen::VectorXd r(n);
        for (Eigen::Index i = 0; i < n; ++i)
            r[i] = targets[size_t(i)][size_t(k)] - inputs[size_t(i)][size_t(k)];
        system.rhs[k] = system.inverseN * (w * r);
    }
}

bool SolveSparse(const SparseMatrix &a, const Rhs3 &rhs, Rhs3 &x)
{
    {
        const DynamicThreads threads;
        Eigen::CholmodSupernodalLLT<SparseMatrix, Eigen::Lower> supernodal;
        supernodal.cholmod().print = 0; // a matrix it refuses goes on to the LDL' quietly
        if (SolveWith(supernodal, a, rhs, x))
            return true;
    }
    Eigen::SimplicialLDLT<SparseMatrix, Eigen::Lower, Eigen::AMDOrdering<int>> simplicial;
    return SolveWith(simplicial, a, rhs, x);
}

bool SolveSpectral(int axisNodes, double lambda, double inverseN, const SparseMatrix &w, const SparseMatrix &a,
                   const Rhs3 &rhs, Rhs3 &x)
{
    if (axisNodes < 3 || !(lambda > 0.0) || !std::isfinite(lambda) || !std::isfinite(inverseN) || w.cols() < 1 ||
        a.rows() != w.rows() || a.cols() != w.rows() || double(w.rows()) * double(w.cols()) > kSpectralEntries)
        return false;
    try {
        SpectralSystem system;
        if (!system.Prepare(axisNodes, lambda, inverseN, w))
            return false;
        const double norm = MaxNorm(a);
        for (int k = 0; k < 3; ++k) {
            if (rhs[k].size() != a.rows())
                return false;
            Eigen::VectorXd correction;
            system.Solve(rhs[k], x[k]);
            system.Solve(rhs[k] - a * x[k], correction);
            x[k] += correction;
            const double residual = (rhs[k] - a * x[k]).lpNorm<Eigen::Infinity>();
            const double scale = norm * x[k].lpNorm<Eigen::Infinity>() + rhs[k].lpNorm<Eigen::Infinity>();
            if (!x[k].allFinite() || !(residual <= kSpectralBackwardError * scale))
                return false;
        }
        return true;
    } catch (const std::bad_alloc &) {
        return false; // the sparse factorisation may still fit
    }
}

bool SpectralPays(int dims, int axisNodes, int nodeCount, double lambda, Eigen::Index points)
{
    return dims == 3 && axisNodes >= 3 && lambda > 0.0 && std::isfinite(lambda) &&
           double(points) * double(points) <= 100.0 * double(nodeCount);
}

bool SolveLattice(int dims, int axisNodes, double lambda, const LatticeSystem &system, Rhs3 &x)
{
    if (SpectralPays(dims, axisNodes, int(system.a.rows()), lambda, system.w.cols()) &&
        SolveSpectral(axisNodes, lambda, system.inverseN, system.w, system.a, system.rhs, x))
        return true;
    return SolveSparse(system.a, system.rhs, x);
}

} // namespace clut_detail
