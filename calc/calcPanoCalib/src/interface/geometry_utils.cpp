/*
 * Column-wise vector arithmetic on matrices with one point or direction per row, plus the camera
 * centre lookup. Shape errors throw std::invalid_argument before any arithmetic.
 */
#include "interface/geometry_utils.h"

#include <cmath>
#include <stdexcept>

namespace panocalib {

namespace {

void require_three_columns(const Eigen::MatrixXd &M, const char *what)
{
    if (M.cols() != 3)
        throw std::invalid_argument(std::string(what) + ": rows must have three columns");
}

} // namespace

Eigen::MatrixXd rowwise_cross(const Eigen::MatrixXd &A, const Eigen::MatrixXd &B)
{
    require_three_columns(A, "rowwise_cross");
    require_three_columns(B, "rowwise_cross");
    if (A.rows() != B.rows())
        throw std::invalid_argument("rowwise_cross: the matrices differ in rows");
    // A separate result lets the caller assign it back to A or B, since no input column is
    // overwritten while still needed.
    Eigen::MatrixXd result(A.rows(), 3);
    result.col(0) = A.col(1).cwiseProduct(B.col(2)) - A.col(2).cwiseProduct(B.col(1));
    result.col(1) = A.col(2).cwiseProduct(B.col(0)) - A.col(0).cwiseProduct(B.col(2));
    result.col(2) = A.col(0).cwiseProduct(B.col(1)) - A.col(1).cwiseProduct(B.col(0));
    return result;
}

Eigen::MatrixXd vector_cross_rows(const Eigen::Vector3d &v, const Eigen::MatrixXd &M)
{
    require_three_columns(M, "vector_cross_rows");
    Eigen::MatrixXd result(M.rows(), 3);
    result.col(0) = v(1) * M.col(2) - v(2) * M.col(1);
    result.col(1) = v(2) * M.col(0) - v(0) * M.col(2);
    result.col(2) = v(0) * M.col(1) - v(1) * M.col(0);
    return result;
}

Eigen::Vector3d camera_centre(const CameraParameters &model)
{
    return {model.at(C_0), model.at(C_1), model.at(C_2)};
}

Eigen::MatrixXd ray_sphere_intersect(const Eigen::Vector3d &origin, const Eigen::MatrixXd &directions, double radius,
                                     bool near)
{
    require_three_columns(directions, "ray_sphere_intersect");
    const double origin2 = (origin(0) * origin(0) + origin(1) * origin(1)) + origin(2) * origin(2);
    const Eigen::ArrayXd b = (directions * origin).array();
    // A ray that misses has a negative value here, and its square root is the NaN that marks the
    // row.
    const Eigen::ArrayXd root = ((b.square() + radius * radius) - origin2).sqrt();
    // Origin (1, 0, 0), direction (1, 0, 0) and radius 3 give b = 1 and root = 3: near takes t =
    // -4, the point (-3, 0, 0), and far takes t = 2, the point (3, 0, 0). Both branches are made
    // ArrayXd because the two expressions have different types.
    const Eigen::ArrayXd t = near ? Eigen::ArrayXd(-b - root) : Eigen::ArrayXd(root - b);
    Eigen::MatrixXd points = directions.array().colwise() * t;
    points.rowwise() += origin.transpose();
    return points;
}

Eigen::MatrixXd sign(const Eigen::MatrixXd &X)
{
    // NaN fails both comparisons and so ends as 0.
    return X.unaryExpr([](double x) { return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0); });
}

} // namespace panocalib
