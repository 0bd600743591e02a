/*
 * Finds where a flat board stands from the rays through its image points, first in closed form and
 * then by optimisation. A linear system gives the projection up to scale and sign,
 * board_pose_candidates turns it into two rigid poses, and linear_board_pose keeps the one whose
 * placed points agree better in sign with the rays. estimate_initial_pose feeds this with the
 * first camera alone, then refines the result over all cameras' image points. Row i of the rays
 * must belong to row i of the board points throughout.
 */
#include "pipelines/initial_pose.h"

#include "interface/calibration_records.h"
#include "interface/geometry_utils.h"
#include "model/back_projection.h"
#include "model/optimiser.h"
#include "model/rotations.h"

#include <Eigen/Dense>
#include <Eigen/SVD>

namespace panocalib {

namespace {

// The normalising transform of the board points: centroid to the origin, RMS distance 1.
Eigen::Matrix4d normalising_transform(const Eigen::MatrixXd &board_points)
{
    const Eigen::RowVector3d m = board_points.colwise().mean();
    const double rms = std::sqrt((board_points.rowwise() - m).rowwise().squaredNorm().mean());
    // The points must not all coincide, or rms is zero and the scale infinite.
    const double s = 1.0 / rms;
    Eigen::Matrix4d T = Eigen::Matrix4d::Identity();
    T.topLeftCorner<3, 3>() *= s;
    // T maps p to s (p - m): for points at x = 0 and x = 2, m is 1, rms is 1, and they go to -1
    // and 1.
    T.topRightCorner<3, 1>() = -s * m.transpose();
    return T;
}

// The 3 x 4 projection of the board onto the rays, up to scale: d x (P X) = 0 for every point.
Eigen::Matrix<double, 3, 4> direct_linear_transform(const Eigen::MatrixXd &rays, const Eigen::MatrixXd &board_points)
{
    const Eigen::Index n = board_points.rows();
    const Eigen::Matrix4d T = normalising_transform(board_points);
    Eigen::MatrixXd B_homo(n, 4);
    B_homo << board_points, Eigen::VectorXd::Ones(n);
    B_homo = (B_homo * T.transpose()).eval();

    Eigen::MatrixXd base_A = Eigen::MatrixXd::Zero(3 * n, 12);
    // Each point adds the three components of the cross product, with signs reversed, which does
    // not matter for a zero right-hand side. The unknowns are the projection's three rows, four
    // entries each.
    for (Eigen::Index i = 0; i < n; ++i) {
        const Eigen::RowVector4d X = B_homo.row(i);
        const double dx = rays(i, 0), dy = rays(i, 1), dz = rays(i, 2);
        base_A.block<1, 4>(3 * i, 4) = dz * X;
        base_A.block<1, 4>(3 * i, 8) = -dy * X;
        base_A.block<1, 4>(3 * i + 1, 0) = -dz * X;
        base_A.block<1, 4>(3 * i + 1, 8) = dx * X;
        base_A.block<1, 4>(3 * i + 2, 0) = dy * X;
        base_A.block<1, 4>(3 * i + 2, 4) = -dx * X;
    }
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(base_A, Eigen::ComputeFullV);
    // The right singular vector of the ninth largest singular value: the board's z column is
    // zero, so three trivial vectors take the three smallest.
    const Eigen::VectorXd vec_l = svd.matrixV().col(12 - 4);
    Eigen::Matrix<double, 3, 4> L;
    for (int r = 0; r < 3; ++r)
        L.row(r) = vec_l.segment<4>(4 * r).transpose();
    // L acts on normalised points; multiplying by T makes it act on the original board
    // coordinates.
    return L * T;
}

// One candidate: M scaled by the inverse determinant of its rotation block, that block made
// orthonormal.
void candidate_pose(const Eigen::Matrix<double, 3, 4> &M, Eigen::Matrix3d &R, Eigen::Vector3d &t)
{
    // The division also fixes the sign: the block's determinant becomes 1/det^2, which is
    // positive, so R is a proper rotation and not a reflection. A negative determinant flips the
    // translation as well.
    const Eigen::Matrix<double, 3, 4> A = M / M.leftCols<3>().determinant();
    const Eigen::JacobiSVD<Eigen::Matrix3d> svd(A.leftCols<3>(), Eigen::ComputeFullU | Eigen::ComputeFullV);
    R = svd.matrixU() * svd.matrixV().transpose();
    t = A.col(3);
}

double sign_score(const Eigen::MatrixXd &rays, const Eigen::MatrixXd &board_points, const Eigen::Matrix3d &R,
                  const Eigen::Vector3d &t)
{
    if (board_points.rows() == 0)
        return 0.0;
    // With signs of -1, 0 and 1, the score is agreeing minus opposing coordinates, at most 3 per
    // point.
    const Eigen::MatrixXd placed = (board_points * R.transpose()).rowwise() + t.transpose();
    return sign(rays).cwiseProduct(sign(placed)).sum();
}

} // namespace

BoardPoseCandidates board_pose_candidates(const Eigen::MatrixXd &rays, const Eigen::MatrixXd &board_points)
{
    Eigen::Matrix<double, 3, 4> M = direct_linear_transform(rays, board_points);
    // The first two columns should be unit rotation columns, so the scale is the mean of their
    // inverse lengths: lengths 2 and 4 give 0.375.
    M *= 0.5 * (1.0 / M.col(0).norm() + 1.0 / M.col(1).norm());
    // The z column carries no information for a flat board, so it is rebuilt perpendicular to the
    // other two.
    const Eigen::Vector3d r3 = M.col(0).cross(M.col(1));
    M.col(2) = r3 / r3.norm();

    BoardPoseCandidates c;
    for (int k = 0; k < 2; ++k) {
        // Negating this column flips the determinant, so candidate_pose negates the whole matrix:
        // the second candidate has the first two columns and the translation reversed and the
        // third as before.
        if (k == 1)
            M.col(2) = -M.col(2);
        candidate_pose(M, c.R[k], c.t[k]);
        c.score[k] = sign_score(rays, board_points, c.R[k], c.t[k]);
    }
    return c;
}

ModelPose linear_board_pose(const Eigen::MatrixXd &rays, const Eigen::MatrixXd &board_points,
                            const Eigen::Vector3d &centre)
{
    const BoardPoseCandidates c = board_pose_candidates(rays, board_points);
    // A tie keeps the first candidate.
    const int k = c.score[1] > c.score[0] ? 1 : 0;
    ModelPose pose;
    pose.rod = rot_to_rodri(c.R[k]);
    // The rays start at the camera centre, so the translation is relative to it until the centre
    // is added.
    pose.trans = c.t[k] + centre;
    return pose;
}

ModelPose estimate_initial_pose(const std::vector<Eigen::MatrixXd> &image_points, const Eigen::MatrixXd &board_points,
                                const RigParameters &seed_parameters, bool verbose)
{
    if (image_points.empty() || seed_parameters.empty())
        return {};
    CameraParameters first = seed_parameters[0];
    const Eigen::Vector3d C(first[C_0], first[C_1], first[C_2]);
    const Eigen::MatrixXd rays = back_project_points(image_points[0], first);
    const ModelPose linear = linear_board_pose(rays, board_points, C);

    std::vector<std::uint64_t> cameras;
    // Position k in image_points is taken as camera k.
    for (std::size_t k = 0; k < image_points.size(); ++k)
        cameras.push_back(k);
    std::vector<CalibrationSet> sets = {CalibrationSet(cameras, board_points, {image_points}, {linear})};
    QaMeasures qa;
    RigParameters optimised;
    std::vector<CalibrationSet> optimised_sets;
    // Every camera gets an empty list of parameter names, while the six pose parameters are named.
    // The optimised cameras and quality measures are not read afterwards; only the pose is used.
    optimise_parameters(qa, optimised, optimised_sets, seed_parameters, sets,
                        std::vector<std::vector<parameter_name>>(seed_parameters.size()),
                        {ROD_0, ROD_1, ROD_2, TRANS_0, TRANS_1, TRANS_2}, {}, 24.0, {}, false, verbose, 1e-4, 1e-16,
                        1e10, false);
    // Without an optimised pose the closed-form one is still returned.
    if (optimised_sets.empty() || optimised_sets[0].poses.empty())
        return linear;
    return optimised_sets[0].poses[0];
}

} // namespace panocalib
