/*
 * Builds the blocks of the least-squares system in one pass. Sets are walked pose by pose and
 * poses camera by camera; an observation is projected, masked, divided by sigma and added as
 * products of Jacobians and residuals. Camera parameters share U and eps_a across the whole rig,
 * while each pose has its own V, W and eps_b. Constraints enter as single extra rows, and the
 * column scaling comes last because it reads the finished diagonals. Reprojection statistics are
 * gathered on the way.
 */
#include "model/normal_equations.h"

#include "model/projection.h"

#include <algorithm>
#include <cmath>

namespace panocalib {

namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

// The rows of one observing camera in one pose: residuals and derivatives over sigma, x rows
// first, then y rows. Only the camera's own columns of the camera block are held.
struct CameraRows {
    VectorXd residual;             // 2N
    MatrixXd camera_jacobian;      // 2N x (the camera's optimised parameters)
    std::vector<int> camera_columns;
    MatrixXd pose_jacobian;        // 2N x n_b
};

// Unscaled blocks of one pose.
struct PoseBlocks {
    MatrixXd V, W;
    VectorXd eps_b;
};

// With 4 points, rows 0 and 4 of the result are the x and y values of point 0.
VectorXd stacked(const VectorXd &x, const VectorXd &y)
{
    VectorXd out(x.size() + y.size());
    out << x, y;
    return out;
}

// Holds the running sums of one assembly. run moves result_ out, so an object serves for one call,
// and the input is held by reference and must outlive it.
class AssemblyPass
{
public:
    AssemblyPass(const AssemblyInput &input)
        : in_(input), n_a_(input.layout.camera_param_count), n_b_(input.layout.pose_param_count),
          constraint_scale_(input.scale_constraints ? input.sigma_guess : 1.0)
    {
        result_.blocks.U = MatrixXd::Zero(n_a_, n_a_);
        result_.blocks.eps_a = VectorXd::Zero(n_a_);
        result_.sets.resize(input.sets.size());
    }

    Assembly run(VectorXd &A_max, VectorXd &B_max)
    {
        for (std::size_t s = 0; s < in_.sets.size(); ++s)
            add_set(s);
        // A camera constraint may join two cameras and belongs to no pose, so it is added once
        // after the sets; both kinds of constraint must be in the blocks before their diagonals
        // are read.
        add_camera_constraints();
        scale_columns(A_max, B_max);
        return std::move(result_);
    }

private:
    void add_set(std::size_t s)
    {
        const CalibrationSet &set = in_.sets[s];
        const std::size_t pose_count = std::min({set.poses.size(), set.image_points.size(), in_.masks[s].size()});
        const std::vector<bool> overwritten = overwritten_positions(set.camera_indices);
        for (std::size_t j = 0; j < pose_count; ++j) {
            PoseBlocks pose{MatrixXd::Zero(n_b_, n_b_), MatrixXd::Zero(n_a_, n_b_), VectorXd::Zero(n_b_)};
            bool accepted = true;
            // The &= still calls add_camera after a rejected point was found; a short-circuiting
            // && could skip the remaining cameras' equations.
            for (std::size_t p = 0; p < set.camera_indices.size(); ++p)
                accepted &= add_camera(s, set.poses[j], set.image_points[j][p], in_.masks[s][j][p],
                                       set.camera_indices[p], overwritten[p], pose);
            add_pose_statistics(s, set.poses[j], accepted);
            add_pose_constraints(set.poses[j], pose);
            result_.blocks.V.push_back(std::move(pose.V));
            result_.blocks.W.push_back(std::move(pose.W));
            result_.blocks.eps_b.push_back(std::move(pose.eps_b));
        }
    }

    // Adds one camera's observation of a pose; false when one of its points is rejected.
    bool add_camera(std::size_t s, const ModelPose &pose, const MatrixXd &image, const VectorXd &m,
                    std::uint64_t camera, bool overwritten, PoseBlocks &blocks)
    {
        const CalibrationSet &set = in_.sets[s];
        const Eigen::Index n = set.board_points.rows();
        VectorXd X, Y;
        DerivativeColumns dX, dY;
        project_points(X, Y, dX, dY, set.board_points, in_.params[camera], pose.rod, pose.trans, true,
                       in_.layout.derivative_sets[camera]);
        const VectorXd ex = masked(m, image.col(0) - X), ey = masked(m, image.col(1) - Y);
        // Rejected points have distance 0 and so add nothing to the sum or the maximum.
        const VectorXd d = masked(m, (ex.array().square() + ey.array().square()).sqrt().matrix());
        add_point_statistics(s, d, m.sum());
        // An overwritten position counts in the statistics and in the pose's acceptance but adds
        // no equations.
        if (overwritten)
            return m.sum() == static_cast<double>(n);

        const CameraRows rows = camera_rows(camera, ex, ey, m, dX, dY);
        result_.err += rows.residual.squaredNorm();
        const std::vector<int> &cols = rows.camera_columns;
        // Indexing with cols scatters the camera's small blocks into the rig-wide ones: a camera
        // with columns 4 and 5 touches just those rows and columns of U.
        result_.blocks.U(cols, cols) += rows.camera_jacobian.transpose() * rows.camera_jacobian;
        // Residuals are measured minus projected and Jacobians are derivatives of the projection,
        // so the right-hand side needs no minus sign.
        result_.blocks.eps_a(cols) += rows.camera_jacobian.transpose() * rows.residual;
        blocks.W(cols, Eigen::all) += rows.camera_jacobian.transpose() * rows.pose_jacobian;
        blocks.V += rows.pose_jacobian.transpose() * rows.pose_jacobian;
        blocks.eps_b += rows.pose_jacobian.transpose() * rows.residual;
        return m.sum() == static_cast<double>(n);
    }

    CameraRows camera_rows(std::uint64_t camera, const VectorXd &ex, const VectorXd &ey, const VectorXd &m,
                           const DerivativeColumns &dX, const DerivativeColumns &dY) const
    {
        const double sigma = in_.sigma_guess;
        const Eigen::Index n = ex.size();
        CameraRows rows;
        rows.residual = stacked(ex, ey) / sigma;
        const CameraIndexMap &columns = in_.layout.camera_index_maps[camera];
        rows.camera_jacobian.resize(2 * n, static_cast<Eigen::Index>(columns.size()));
        // i is the column in this Jacobian and k the column in the rig-wide system; recording k in
        // the same loop keeps camera_columns in step. Masking the derivatives as well as the
        // residuals removes a rejected point from the blocks entirely.
        Eigen::Index i = 0;
        for (const auto &[p, k] : columns) {
            rows.camera_jacobian.col(i++) = stacked(masked(m, dX.get(p)), masked(m, dY.get(p))) / sigma;
            rows.camera_columns.push_back(k);
        }
        rows.pose_jacobian = MatrixXd::Zero(2 * n, n_b_);
        for (const auto &[q, k] : in_.layout.pose_index_map)
            rows.pose_jacobian.col(k) = stacked(masked(m, dX.get(q)), masked(m, dY.get(q))) / sigma;
        return rows;
    }

    void add_point_statistics(std::size_t s, const VectorXd &d, double accepted_points)
    {
        SetStatistics &set = result_.sets[s];
        // maxCoeff needs at least one element, hence the 0.0 for an empty board.
        const double sum = d.sum(), largest = d.size() ? d.maxCoeff() : 0.0;
        for (ReprojectionStatistics *stats : {static_cast<ReprojectionStatistics *>(&set), &result_.totals}) {
            stats->distance_sum += sum;
            stats->max_error = std::max(stats->max_error, largest);
            // Each accepted point has an x and a y residual: 40 points add 80.
            stats->active_components += 2.0 * accepted_points;
        }
        set.set_active_components += static_cast<int>(2.0 * accepted_points);
    }

    void add_pose_statistics(std::size_t s, const ModelPose &pose, bool accepted)
    {
        SetStatistics &set = result_.sets[s];
        const double t = pose.trans.norm();
        for (ReprojectionStatistics *stats : {static_cast<ReprojectionStatistics *>(&set), &result_.totals}) {
            stats->accepted_poses += accepted ? 1 : 0;
            stats->max_board_distance = std::max(stats->max_board_distance, t);
            stats->min_board_distance = std::min(stats->min_board_distance, t);
        }
        set.pose_accepted.push_back(accepted);
        set.board_distances.push_back(t);
    }

    void add_pose_constraints(const ModelPose &pose, PoseBlocks &blocks) const
    {
        for (const PoseConstraint &constraint : in_.pose_constraints) {
            // With scale_constraints set, constraints are divided by sigma_guess like the pixel
            // residuals: a residual of 6 becomes 3 for a sigma of 2. Otherwise it stays 6.
            const double residual = constraint.residual(pose) / constraint_scale_;
            VectorXd row = VectorXd::Zero(n_b_);
            for (const auto &[q, k] : in_.layout.pose_index_map)
                row(k) = constraint.derivative(pose, static_cast<pose_param_name>(q)) / constraint_scale_;
            blocks.V += row * row.transpose();
            blocks.eps_b += row * residual;
        }
    }

    void add_camera_constraints()
    {
        const std::vector<CameraIndexMap> &maps = in_.layout.camera_index_maps;
        for (const Constraint &constraint : in_.camera_constraints) {
            const double residual = constraint.residual(in_.params) / constraint_scale_;
            VectorXd row = VectorXd::Zero(n_a_);
            // Each camera is asked for each of its optimised parameters; those the constraint does
            // not read answer 0.0. A pair constraint can give entries for both cameras, and so
            // fills blocks of U that link them.
            for (std::size_t camera = 0; camera < maps.size(); ++camera)
                for (const auto &[p, k] : maps[camera])
                    row(k) = constraint.derivative(in_.params, camera, p) / constraint_scale_;
            result_.blocks.U += row * row.transpose();
            result_.blocks.eps_a += row * residual;
        }
    }

    // Column norms are the square roots of the diagonals of the unscaled blocks.
    void scale_columns(VectorXd &A_max, VectorXd &B_max)
    {
        NormalEquations &b = result_.blocks;
        // The scales only grow: with 10 carried in and a diagonal of 49, whose root is 7, the
        // scale stays 10 and the scaled diagonal is 0.49.
        for (Eigen::Index k = 0; k < n_a_; ++k)
            A_max(k) = std::max(A_max(k), std::sqrt(b.U(k, k)));
        // The poses share one scale per pose parameter, taken from the largest column among them.
        for (const MatrixXd &V : b.V)
            for (Eigen::Index k = 0; k < n_b_; ++k)
                B_max(k) = std::max(B_max(k), std::sqrt(V(k, k)));
        // Each scale must be above 0 here; a column without derivatives has norm 0 and depends on
        // the value carried in.
        const VectorXd a_inverse = A_max.cwiseInverse(), b_inverse = B_max.cwiseInverse();
        b.U = a_inverse.asDiagonal() * b.U * a_inverse.asDiagonal();
        b.eps_a = b.eps_a.cwiseProduct(a_inverse);
        for (std::size_t j = 0; j < b.V.size(); ++j) {
            b.V[j] = b_inverse.asDiagonal() * b.V[j] * b_inverse.asDiagonal();
            b.W[j] = a_inverse.asDiagonal() * b.W[j] * b_inverse.asDiagonal();
            b.eps_b[j] = b.eps_b[j].cwiseProduct(b_inverse);
        }
    }

    const AssemblyInput &in_;
    const Eigen::Index n_a_, n_b_;
    const double constraint_scale_;
    Assembly result_;
};

} // namespace

Assembly assemble_normal_equations(const AssemblyInput &input, VectorXd &A_max, VectorXd &B_max)
{
    return AssemblyPass(input).run(A_max, B_max);
}

} // namespace panocalib
