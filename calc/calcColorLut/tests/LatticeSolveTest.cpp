#include "lr_model.h"
#include "lr_solve.h"
#include "tb_parallel.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <random>
#include <set>
#include <string>

namespace {

using clut_detail::SparseMatrix;

/* The LUT calibration's 39 grey identity pairs. */
clut_colors Greys()
{
    std::set<double> values;
    for (int k = 1; k < 26; ++k)
        values.insert(round(1000.0 * k / 26.0) / 1000.0);
    for (int k = 1; k < 16; ++k)
        values.insert(round(1000.0 * k / 16.0) / 1000.0);
    clut_colors greys;
    for (double v : values)
        greys.push_back({v, v, v});
    return greys;
}

enum class Kind { Smooth, OneCell, Duplicates };

struct Case {
    const char *name;
    int axisNodes;
    int pairs;
    double lambda;
    Kind kind;
    /* Largest node difference allowed, relative to the largest node value (at least 1). */
    double tolerance;
};

/* Pairs of a smooth colour transform (saturation up, a wave along the next channel) over the
 * colour cube, or all inside one lattice cell; the grey pairs behind them except for OneCell. */
void Render(const Case &c, clut_colors &sources, clut_colors &targets)
{
    std::mt19937 generator(unsigned(c.pairs) * 7919u + unsigned(c.axisNodes));
    const double cell = 1.0 / (c.axisNodes - 1);
    const double low = c.kind == Kind::OneCell ? 0.5 : 0.02, high = c.kind == Kind::OneCell ? 0.5 + cell : 0.98;
    std::uniform_real_distribution<double> value(low, high);
    for (int i = 0; i < c.pairs; ++i) {
        const std::vector<double> s = {value(generator), value(generator), value(generator)};
        const double grey = (s[0] + s[1] + s[2]) / 3.0;
        std::vector<double> t(3);
        for (int k = 0; k < 3; ++k)
            t[k] = std::min(1.0, std::max(0.0001, grey + 1.2 * (s[k] - grey) + 0.03 * sin(7.0 * s[(k + 1) % 3])));
        for (int copy = 0; copy < (c.kind == Kind::Duplicates ? 3 : 1); ++copy) {
            sources.push_back(s);
            targets.push_back(t);
        }
    }
    if (c.kind != Kind::OneCell) {
        const clut_colors greys = Greys();
        sources.insert(sources.end(), greys.begin(), greys.end());
        targets.insert(targets.end(), greys.begin(), greys.end());
    }
}

clut_table_d Table(int size)
{
    return clut_table_d(size_t(size), clut_colors(size_t(size), std::vector<double>(size_t(size), 0.0)));
}

/* The fit's system, built as the model builds it. */
clut_detail::LatticeSystem Assemble(int axisNodes, const clut_colors &sources, const clut_colors &targets,
                                    double lambda)
{
    clut_table_d t0 = Table(2), t1 = Table(2), t2 = Table(2);
    std::vector<double> errors;
    const lr_model probe(3, axisNodes - 1, {{0.5, 0.5, 0.5}}, {{0.5, 0.5, 0.5}}, 0.0, t0, t1, t2, errors, 2, 0);
    clut_detail::LatticeSystem system;
    clut_detail::FormSystem(probe, sources, targets, lambda, system);
    return system;
}

/* Node values of channel k through the table layout of the model. */
Eigen::VectorXd Nodes(const clut_table_d &table, int size)
{
    Eigen::VectorXd nodes(Eigen::Index(size) * size * size);
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j)
            for (int k = 0; k < size; ++k)
                nodes[i + Eigen::Index(size) * k + Eigen::Index(size) * size * j] = table[i][j][k];
    return nodes;
}

/* The entry as the 12-bit table stores it. */
double Stored(double node)
{
    return trunc(node * 4096.0);
}

} // namespace

/* The spectral solve against the sparse direct factorisation, on pair sets of the calibration's
 * sizes and on degenerate ones: node values within the case's tolerance, the same 12-bit
 * entries, and the model's tables from the solve it picks. */
TEST(LatticeSolve, SpectralSolveMatchesTheSparseFactorisation)
{
    const Case cases[] = {
        {"9 nodes, 24 pairs", 9, 24, 1e-3, Kind::Smooth, 1e-10},
        {"9 nodes, 300 pairs", 9, 300, 1e-3, Kind::Smooth, 1e-10},
        {"17 nodes, 24 pairs", 17, 24, 1e-3, Kind::Smooth, 1e-10},
        {"17 nodes, 140 pairs", 17, 140, 1e-3, Kind::Smooth, 1e-10},
        {"17 nodes, 300 pairs", 17, 300, 1e-3, Kind::Smooth, 1e-10},
        {"27 nodes, 24 pairs", 27, 24, 1e-3, Kind::Smooth, 1e-10},
        {"27 nodes, 300 pairs", 27, 300, 1e-3, Kind::Smooth, 1e-10},
        {"every pair three times", 17, 24, 1e-3, Kind::Duplicates, 1e-10},
        {"lambda tiny", 17, 140, 1e-9, Kind::Smooth, 1e-10},
        /* Ill-conditioned systems: one step of iterative refinement moves the factorisation's
         * own nodes by up to 3e-8 (one cell) and 3e-10 (lambda large). */
        {"all pairs in one cell", 17, 40, 1e-3, Kind::OneCell, 1e-7},
        {"lambda large", 17, 140, 1e3, Kind::Smooth, 2e-9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clut_colors sources, targets;
        Render(c, sources, targets);
        const clut_detail::LatticeSystem system = Assemble(c.axisNodes, sources, targets, c.lambda);
        Eigen::VectorXd reference[3], spectral[3];
        ASSERT_TRUE(clut_detail::SolveSparse(system.a, system.rhs, reference));
        ASSERT_TRUE(clut_detail::SolveSpectral(c.axisNodes, c.lambda, system.inverseN, system.w, system.a,
                                               system.rhs, spectral));

        const int size = c.axisNodes;
        clut_table_d tables[3] = {Table(size), Table(size), Table(size)};
        std::vector<double> errors;
        const lr_model model(3, size - 1, sources, targets, c.lambda, tables[0], tables[1], tables[2], errors, size,
                             c.pairs);
        const bool spectralChosen = clut_detail::SpectralPays(3, size, int(system.a.rows()), c.lambda, system.w.cols());
        for (int k = 0; k < 3; ++k) {
            const double largest = std::max(1.0, reference[k].lpNorm<Eigen::Infinity>());
            EXPECT_LE((spectral[k] - reference[k]).lpNorm<Eigen::Infinity>(), c.tolerance * largest) << "channel " << k;
            int stored = 0;
            for (Eigen::Index n = 0; n < reference[k].size(); ++n)
                stored += Stored(spectral[k][n]) != Stored(reference[k][n]);
            EXPECT_EQ(stored, 0) << "channel " << k;
            EXPECT_EQ(Nodes(tables[k], size), spectralChosen ? spectral[k] : reference[k]) << "channel " << k;
        }
    }
}

/* Pairs that leave a multilinear mode free make the system singular: the spectral solve refuses
 * it, and the fit keeps what the sparse factorisation gives. */
TEST(LatticeSolve, SingularSystemsGoToTheSparseFactorisation)
{
    for (int pairs : {0, 3}) {
        SCOPED_TRACE(pairs);
        clut_colors sources, targets;
        Render({"", 17, pairs, 1e-3, Kind::Smooth, 0.0}, sources, targets);
        const clut_detail::LatticeSystem system = Assemble(17, sources, targets, 1e-3);
        Eigen::VectorXd spectral[3], reference[3], chosen[3];
        EXPECT_FALSE(clut_detail::SolveSpectral(17, 1e-3, system.inverseN, system.w, system.a, system.rhs, spectral));
        const bool factorised = clut_detail::SolveSparse(system.a, system.rhs, reference);
        EXPECT_EQ(clut_detail::SolveLattice(3, 17, 1e-3, system, chosen),
                  factorised);
        for (int k = 0; k < 3 && factorised; ++k)
            EXPECT_TRUE(chosen[k].cwiseEqual(reference[k]).all() || (chosen[k].hasNaN() && reference[k].hasNaN()));
    }
}

/* One thread or many: the same bits. Inside a loop of the pool, the solve's own loops run on
 * one thread alone. */
TEST(LatticeSolve, SpectralSolveIsTheSameOnAnyNumberOfThreads)
{
    const Case c = {"", 27, 300, 1e-3, Kind::Smooth, 0.0};
    clut_colors sources, targets;
    Render(c, sources, targets);
    const clut_detail::LatticeSystem system = Assemble(c.axisNodes, sources, targets, c.lambda);
    Eigen::VectorXd x[2][3];
    bool solved[2] = {false, false};
    const auto solve = [&](int run) {
        solved[run] = clut_detail::SolveSpectral(c.axisNodes, c.lambda, system.inverseN, system.w, system.a,
                                                 system.rhs, x[run]);
    };
    tb_parallel::ParallelFor(2, 1, [&](int32_t begin, int32_t) {
        if (begin == 0)
            solve(0);
    });
    solve(1);
    if (tb_parallel::SharedThreads() < 2)
        printf("one processor: the solve ran on one thread both times\n");
    ASSERT_TRUE(solved[0]);
    ASSERT_TRUE(solved[1]);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(x[0][k], x[1][k]);
}

/* The spectral solve where it pays: three dimensions, 3 nodes per axis and more, lambda > 0, and
 * pairs few enough for its dense products; the sparse factorisation otherwise. */
TEST(LatticeSolve, SpectralSolveOnlyWhereItPays)
{
    struct Choice {
        int dims, axisNodes, nodes;
        double lambda;
        Eigen::Index pairs;
        bool spectral;
    };
    const Choice choices[] = {
        {3, 27, 19683, 1e-3, 339, true},   {3, 17, 4913, 1e-3, 339, true},   {3, 9, 729, 1e-3, 63, true},
        {3, 9, 729, 1e-3, 339, false},     {3, 27, 19683, 1e-3, 2000, false}, {2, 17, 289, 1e-3, 10, false},
        {4, 9, 6561, 1e-3, 10, false},     {3, 2, 8, 1e-3, 2, false},          {3, 17, 4913, 0.0, 63, false},
        {3, 17, 4913, NAN, 63, false},     {3, 17, 4913, INFINITY, 63, false},
    };
    for (const Choice &c : choices)
        EXPECT_EQ(clut_detail::SpectralPays(c.dims, c.axisNodes, c.nodes, c.lambda, c.pairs), c.spectral)
            << c.dims << " dims, " << c.axisNodes << " nodes per axis, lambda " << c.lambda << ", " << c.pairs
            << " pairs";
}
