#pragma once

// Sparse derivative layers: dictionaries from a parameter number to the derivative of one
// intermediate quantity, filled only for the parameter numbers a caller asks for.

#include "model/default_dict.h"

#include <Eigen/Core>

#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace panocalib {

// Derivative of a per-point scalar (one value per point, a column).
using ScalarDerivatives = DefaultDict<int, Eigen::VectorXd>;
// Derivative of a per-point scalar as a row.
using RowDerivatives = DefaultDict<int, Eigen::RowVectorXd>;
// Derivative of a per-point 3-vector (one row per point).
using PointDerivatives = DefaultDict<int, Eigen::MatrixX3d>;
// Derivative of one 3-vector.
using VectorDerivatives = DefaultDict<int, Eigen::Vector3d>;

// The zero derivative for n points.
template <class V>
V zero_derivative(Eigen::Index n);
template <>
inline Eigen::VectorXd zero_derivative<Eigen::VectorXd>(Eigen::Index n)
{
    return Eigen::VectorXd::Zero(n);
}
template <>
inline Eigen::RowVectorXd zero_derivative<Eigen::RowVectorXd>(Eigen::Index n)
{
    return Eigen::RowVectorXd::Zero(n);
}
template <>
inline Eigen::MatrixX3d zero_derivative<Eigen::MatrixX3d>(Eigen::Index n)
{
    return Eigen::MatrixX3d::Zero(n, 3);
}

// A dictionary with the zero default shaped by like's row count, holding rule(k) for every key
// of keys (in list order) that active contains. rule is never called for other keys.
template <class V, class Like, class Rule>
DefaultDict<int, V> make_derivative_dict(const Like &like, Rule &&rule, const std::vector<int> &keys,
                                         const std::set<int> &active)
{
    DefaultDict<int, V> result(zero_derivative<V>(like.rows()));
    for (int key : keys)
        if (active.count(key))
            result.set(key, V(rule(key)));
    return result;
}

namespace detail {

template <class V>
void collect_keys(std::set<int> &into, const DefaultDict<int, V> &dict)
{
    for (const auto &entry : dict.entries())
        into.insert(entry.first);
}

template <class V>
void collect_keys(std::set<int> &into, const std::map<int, V> &map)
{
    for (const auto &entry : map)
        into.insert(entry.first);
}

} // namespace detail

// The sorted union, without repeats, of the keys of the dictionaries (DefaultDicts or ordered
// maps keyed by int).
template <class... Dicts>
std::vector<int> merged_keys(const Dicts &...dicts)
{
    std::set<int> keys;
    (detail::collect_keys(keys, dicts), ...);
    return {keys.begin(), keys.end()};
}

// Rule of M - v with v subtracted from every row: dM[k] - dv[k] in every row. Both reads
// insert a missing key with its zero default.
inline auto derivative_of_row_offset(PointDerivatives &dM, VectorDerivatives &dv)
{
    return [&dM, &dv](int key) -> Eigen::MatrixX3d { return dM[key].rowwise() - dv[key].transpose(); };
}

// Product rule of the row-wise dot product M . v: dM[k] v + M dv[k], one value per row.
inline auto derivative_of_row_dot(PointDerivatives &dM, const Eigen::Vector3d &v, const Eigen::MatrixX3d &M,
                                  VectorDerivatives &dv)
{
    return [&dM, &v, &M, &dv](int key) -> Eigen::VectorXd {
        const Eigen::MatrixX3d &dMk = dM[key];
        if (dMk.rows() != M.rows())
            throw std::logic_error("derivative_of_row_dot: derivative and matrix differ in rows");
        return dMk * v + M * dv[key];
    };
}

} // namespace panocalib
