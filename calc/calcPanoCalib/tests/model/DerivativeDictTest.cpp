/*
 * Pins down the dictionary that stands in for missing derivatives with a default of the right
 * shape, and the rules that fill it. Reading with get() leaves the keys alone, while operator[]
 * adds an entry, and the later tests build on that difference. make_derivative_dict runs a rule
 * for the active keys, merged_keys joins the keys of several dictionaries, and the row rules
 * combine two dictionaries by the sum and product rules.
 */
#include "model/derivative_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

using namespace panocalib;
using Eigen::MatrixX3d;
using Eigen::Vector3d;
using Eigen::VectorXd;

TEST(PanoDefaultDict, MissingKeyReadsAndInsertsTheDefault)
{
    ScalarDerivatives dict(VectorXd::Zero(4));
    EXPECT_TRUE(dict.keys().empty());
    EXPECT_EQ(dict.get(3), VectorXd::Zero(4)); // get() inserts nothing
    EXPECT_TRUE(dict.empty());
    EXPECT_EQ(dict[7], VectorXd::Zero(4));
    EXPECT_EQ(dict.keys(), std::vector<int>{7});
    dict[7](2) = 1.5;
    dict[2] = VectorXd::Ones(4);
    EXPECT_EQ(dict.keys(), (std::vector<int>{2, 7}));
    EXPECT_EQ(dict.default_value(), VectorXd::Zero(4)); // entries are copies of the default

    // The copy must own its vectors: zeroing its entry 7 leaves 1.5 in the original.
    DefaultDict<int, VectorXd> copy = dict;
    copy[7](2) = 0.0;
    EXPECT_EQ(dict[7](2), 1.5);

    // The camera neighbour map of the fixture detection: sets of camera numbers.
    DefaultDict<std::uint64_t, std::set<std::uint64_t>> neighbours;
    neighbours[1].insert(2);
    EXPECT_TRUE(neighbours[5].empty());
    EXPECT_EQ(neighbours.keys(), (std::vector<std::uint64_t>{1, 5}));
}

TEST(PanoDerivativeDict, RuleRunsOnlyForActiveKeysInListOrder)
{
    const VectorXd like = VectorXd::Zero(3);
    std::vector<int> calls;
    const auto rule = [&](int k) {
        calls.push_back(k);
        return VectorXd::Constant(3, k);
    };
    const ScalarDerivatives none = make_derivative_dict<VectorXd>(like, rule, {0, 1, 2}, {});
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(none.get(1), VectorXd::Zero(3));

    // A key needs to be both in the list and active. Here 0 and 2 are listed but inactive, and 20
    // is active but not listed, so the rule runs for 1 and 18 alone.
    const ScalarDerivatives some = make_derivative_dict<VectorXd>(like, rule, {0, 1, 2, 18}, {1, 18, 20});
    EXPECT_EQ(calls, (std::vector<int>{1, 18}));
    EXPECT_EQ(some.keys(), (std::vector<int>{1, 18}));
    EXPECT_EQ(some.get(18), VectorXd::Constant(3, 18));

    // The default takes its shape from like's rows, whatever the value type.
    const MatrixX3d points = MatrixX3d::Ones(5, 3);
    const auto row_rule = [](int) { return Eigen::RowVectorXd::Ones(5); };
    const auto matrix_rule = [&](int) { return points; };
    const RowDerivatives rows = make_derivative_dict<Eigen::RowVectorXd>(points, row_rule, {4}, {4});
    EXPECT_EQ(rows.default_value(), Eigen::RowVectorXd::Zero(5));
    EXPECT_EQ(rows.get(4), Eigen::RowVectorXd::Ones(5));
    EXPECT_EQ(make_derivative_dict<MatrixX3d>(points, matrix_rule, {}, {}).default_value(), MatrixX3d::Zero(5, 3));
}

TEST(PanoDerivativeDict, MergedKeysAreTheSortedUnion)
{
    ScalarDerivatives a(VectorXd::Zero(1));
    VectorDerivatives b(Vector3d::Zero());
    // Naming a[k] is enough to create the entry; the value stays the default.
    for (int k : {2, 0, 1})
        a[k];
    for (int k : {18, 1})
        b[k];
    EXPECT_EQ(merged_keys(a, b), (std::vector<int>{0, 1, 2, 18}));
    const std::map<int, double> map = {{5, 1.0}, {0, 2.0}};
    EXPECT_EQ(merged_keys(a, map), (std::vector<int>{0, 1, 2, 5}));
    EXPECT_EQ(merged_keys(a, b, map), (std::vector<int>{0, 1, 2, 5, 18}));
}

TEST(PanoDerivativeDict, RowOffsetAndRowDotRules)
{
    const int n = 3;
    PointDerivatives dM(MatrixX3d::Zero(n, 3));
    VectorDerivatives dv(Vector3d::Zero());
    dv[0] = Vector3d(1, 0, 0);
    MatrixX3d only_M(n, 3);
    only_M << 1, 2, 3, 4, 5, 6, 7, 8, 9;
    dM[4] = only_M;

    // The rule gives dM[k] minus dv[k] in each row. Key 0 exists only in dv, so the zero default
    // of dM gives rows of (-1, 0, 0).
    const auto offset = derivative_of_row_offset(dM, dv);
    MatrixX3d expected = MatrixX3d::Zero(n, 3);
    expected.col(0).setConstant(-1.0);
    EXPECT_EQ(offset(0), expected);
    EXPECT_EQ(offset(4), only_M);
    EXPECT_EQ(dM.keys(), (std::vector<int>{0, 4})); // reads grow the dictionaries they look into
    EXPECT_EQ(dv.keys(), (std::vector<int>{0, 4}));

    const Vector3d v(0.5, -1, 2);
    MatrixX3d M(n, 3);
    M << 1, 0, 0, 0, 1, 0, 1, 1, 1;
    const auto dot = derivative_of_row_dot(dM, v, M, dv);
    EXPECT_EQ(dot(0), VectorXd(M.col(0)));        // M . dv[0]
    EXPECT_EQ(dot(4), VectorXd(only_M * v));      // dM[4] . v
    // The rule refers to dM instead of copying it, so this later entry is seen at the call, and dM
    // must outlive the rule. Its four rows cannot be added to the three of M . dv[9].
    dM[9] = MatrixX3d::Ones(n + 1, 3);
    EXPECT_THROW(dot(9), std::logic_error);
}
