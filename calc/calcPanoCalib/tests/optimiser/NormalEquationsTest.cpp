// The block assembly against the dense arrangement it stands for, and one damped trial against
// a dense solve of the same damped normal equations.

#include "RigBundle.h"
#include "SmallProblems.h"

#include "model/damped_step.h"
#include "model/normal_equations.h"
#include "model/rotations.h"
#include "pipelines/model_calibration.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace panotest {
namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

// A small rendered problem with rejected points, a repeated camera parameter, a camera
// constraint, a pose constraint and constraint scaling.
struct Problem {
    RigParameters params;
    std::vector<CalibrationSet> sets;
    RejectMasks masks;
    OptimiserLayout layout;
    std::vector<Constraint> constraints;
    std::vector<PoseConstraint> pose_constraints;
    // Deliberately not 1: a missing or repeated division by sigma would otherwise go unnoticed.
    double sigma = 0.7;
};

Problem make_problem()
{
    BundleOptions options;
    options.preset = "fisheye3";
    options.poses_per_camera = 1;
    options.poses_per_pair = 2;
    const RigBundle bundle = make_rig_bundle(options);
    Problem p;
    // One starting linearity per camera, all different, so that mixing up cameras changes the
    // numbers.
    p.params = perturbed_models(bundle.truth, 3, {-0.55, -0.45, -0.6});
    // LAMBDA has to follow the L that was just set, or the two would describe different lenses.
    for (CameraParameters &model : p.params)
        model[LAMBDA] = linearity_to_lambda(model[L]);
    p.sets = perturbed_poses(bundle.sets, 4);
    p.masks = all_points_accepted(p.sets);
    // One point goes from set 3, pose 1, and two from set 4, pose 0: the first and the last of the
    // 54 board points, which exercises both ends of the mask. The statistics checked later depend
    // on exactly these three.
    p.masks[3][1][0](5) = 0.0;
    p.masks[4][0][1](0) = 0.0;
    p.masks[4][0][1](53) = 0.0;
    auto camera_to_opt = rig_parameters_to_fit(3);
    // The index map keeps one column per parameter, so the second H_0 takes over and the first
    // column gets no derivatives. This shows that an empty column stays zero and does not upset
    // the scaling.
    camera_to_opt[1].push_back(H_0); // the first H_0 column of camera 1 stays unused
    p.layout = make_optimiser_layout(camera_to_opt, all_pose_parameters());
    p.constraints = {x_scale_constraint(1, 2, 5.0), is_const_constraint(C_2, 2, 1.0, 0.5)};
    // The error sum in the dense comparison drops exactly one trailing column per pose, so a
    // second pose constraint here would need a change there.
    p.pose_constraints = {radial_pose_constraint(800.0, 30.0)};
    return p;
}

// The blocks of one pose as the dense layout has them: 2 x cameras rows, N + C_p columns.
struct DensePose {
    // E holds the residuals. A has one matrix per camera column and B one per pose parameter, all
    // with the shape of E, so that an entry of the normal equations is the sum of an elementwise
    // product of two of them.
    MatrixXd E;
    std::vector<MatrixXd> A, B;
};

std::vector<DensePose> dense_poses(Problem &p)
{
    const Eigen::Index cameras = static_cast<Eigen::Index>(p.params.size());
    std::vector<DensePose> poses;
    for (std::size_t s = 0; s < p.sets.size(); ++s) {
        const CalibrationSet &set = p.sets[s];
        const Eigen::Index n = set.board_points.rows(), cols = n + static_cast<Eigen::Index>(p.pose_constraints.size());
        for (std::size_t j = 0; j < set.poses.size(); ++j) {
            DensePose d;
            // Starting from zero matters: cameras that do not see this set keep zero rows and
            // contribute nothing.
            d.E = MatrixXd::Zero(2 * cameras, cols);
            d.A.assign(p.layout.camera_param_count, MatrixXd::Zero(2 * cameras, cols));
            d.B.assign(p.layout.pose_param_count, MatrixXd::Zero(2 * cameras, cols));
            for (std::size_t q = 0; q < set.camera_indices.size(); ++q) {
                // Rows follow the camera's index in the rig, while masks and image points are
                // indexed by its position q in the set.
                const Eigen::Index c = static_cast<Eigen::Index>(set.camera_indices[q]);
                VectorXd X, Y;
                DerivativeColumns dX, dY;
                project_points(X, Y, dX, dY, set.board_points, p.params[c], set.poses[j].rod, set.poses[j].trans, true,
                               p.layout.derivative_sets[c]);
                // The mask multiplies the residuals and the derivatives alike, so a rejected point
                // vanishes from both sides of the equations.
                const VectorXd &m = p.masks[s][j][q];
                const MatrixXd &I = set.image_points[j][q];
                d.E.row(2 * c).head(n) = (m.cwiseProduct(I.col(0) - X) / p.sigma).transpose();
                d.E.row(2 * c + 1).head(n) = (m.cwiseProduct(I.col(1) - Y) / p.sigma).transpose();
                // Column k is filled only in the two rows of its own camera. Products between
                // columns of different cameras are therefore zero here, and the camera constraints
                // alone can couple two cameras in U.
                for (const auto &[param, k] : p.layout.camera_index_maps[c]) {
                    d.A[k].row(2 * c).head(n) = (m.cwiseProduct(dX[param]) / p.sigma).transpose();
                    d.A[k].row(2 * c + 1).head(n) = (m.cwiseProduct(dY[param]) / p.sigma).transpose();
                }
                for (const auto &[param, k] : p.layout.pose_index_map) {
                    d.B[k].row(2 * c).head(n) = (m.cwiseProduct(dX[param]) / p.sigma).transpose();
                    d.B[k].row(2 * c + 1).head(n) = (m.cwiseProduct(dY[param]) / p.sigma).transpose();
                }
            }
            for (std::size_t i = 0; i < p.pose_constraints.size(); ++i) {
                const PoseConstraint &pc = p.pose_constraints[i];
                // Row 0 is an arbitrary home for the constraint, since the products sum over all
                // cells. The residual and its derivatives must share the same cell, though, or
                // their product would be lost.
                d.E(0, n + i) = pc.residual(set.poses[j]) / p.sigma;
                for (const auto &[param, k] : p.layout.pose_index_map)
                    d.B[k](0, n + i) = pc.derivative(set.poses[j], static_cast<pose_param_name>(param)) / p.sigma;
            }
            poses.push_back(std::move(d));
        }
    }
    return poses;
}

// Sums over all residuals of one pose, which makes it one entry of J^T J or J^T r.
double inner(const MatrixXd &a, const MatrixXd &b) { return a.cwiseProduct(b).sum(); }

void expect_close(const MatrixXd &actual, const MatrixXd &expected, const char *what)
{
    ASSERT_EQ(actual.rows(), expected.rows()) << what;
    ASSERT_EQ(actual.cols(), expected.cols()) << what;
    // The tolerance is relative to the largest expected entry, not to each entry. The tiny floor
    // means that an expected block of zeros must be matched practically exactly.
    const double scale = std::max(expected.cwiseAbs().maxCoeff(), 1e-300);
    EXPECT_LE((actual - expected).cwiseAbs().maxCoeff(), 1e-12 * scale) << what;
}

TEST(NormalEquations, TheBlocksEqualTheDenseArrangement)
{
    Problem p = make_problem();
    const Eigen::Index n_a = p.layout.camera_param_count, n_b = p.layout.pose_param_count;
    // The scales are running maxima which the assembly updates in place. The floor of 1e-8 keeps a
    // column without derivatives from being divided by zero.
    VectorXd A_max = VectorXd::Constant(n_a, 1e-8), B_max = VectorXd::Constant(n_b, 1e-8);
    B_max(2) = 1e9; // a scale from an earlier iteration is kept
    // The final true turns constraint scaling on, which is why the constraint rows below are
    // divided by sigma as well.
    const AssemblyInput input{p.params, p.sets, p.masks, p.layout, p.constraints, p.pose_constraints, p.sigma, true};
    const Assembly assembly = assemble_normal_equations(input, A_max, B_max);

    std::vector<DensePose> dense = dense_poses(p);
    const Eigen::Index nc = static_cast<Eigen::Index>(p.constraints.size());
    // Camera constraints belong to no pose, so they get rows of their own that enter U and eps_a
    // once and leave V, W and eps_b untouched.
    VectorXd eps_extra(nc);
    MatrixXd Ac = MatrixXd::Zero(nc, n_a);
    for (Eigen::Index i = 0; i < nc; ++i) {
        eps_extra(i) = p.constraints[i].residual(p.params) / p.sigma;
        // A constraint may involve several cameras, so its derivative is asked for at every camera
        // column.
        for (std::size_t c = 0; c < p.params.size(); ++c)
            for (const auto &[param, k] : p.layout.camera_index_maps[c])
                Ac(i, k) = p.constraints[i].derivative(p.params, c, param) / p.sigma;
    }
    VectorXd expected_A_max = VectorXd::Constant(n_a, 1e-8), expected_B_max = VectorXd::Constant(n_b, 1e-8);
    expected_B_max(2) = 1e9;
    double err = 0.0;
    // A camera column runs through all poses and the constraints, so its scale is the norm over
    // everything. The poses share one set of scales, so theirs is the largest norm of any single
    // pose. Norms of 3 and 4 in two poses give 5 for a camera column but 4 for a pose column.
    for (Eigen::Index k = 0; k < n_a; ++k) {
        double sum = Ac.col(k).squaredNorm();
        for (const DensePose &d : dense)
            sum += d.A[k].squaredNorm();
        expected_A_max(k) = std::max(expected_A_max(k), std::sqrt(sum));
    }
    for (const DensePose &d : dense) {
        for (Eigen::Index k = 0; k < n_b; ++k)
            expected_B_max(k) = std::max(expected_B_max(k), d.B[k].norm());
        // The last column holds the pose constraint, which the reported error leaves out, as it
        // does the camera constraints.
        err += d.E.leftCols(d.E.cols() - 1).squaredNorm();
    }
    expect_close(A_max, expected_A_max, "A_max");
    expect_close(B_max, expected_B_max, "B_max");
    EXPECT_EQ(A_max(6), 1e-8); // the unused first column of camera 1
    EXPECT_NEAR(assembly.err, err, 1e-12 * err);

    // Done only after the maxima and the error, which need the unscaled values. The divisors are
    // the scales the assembly returned, already checked above, so a block mismatch below points to
    // the blocks themselves.
    for (DensePose &d : dense) {
        for (Eigen::Index k = 0; k < n_a; ++k)
            d.A[k] /= A_max(k);
        for (Eigen::Index k = 0; k < n_b; ++k)
            d.B[k] /= B_max(k);
    }
    for (Eigen::Index k = 0; k < n_a; ++k)
        Ac.col(k) /= A_max(k);
    // U and eps_a begin with the constraint part and gather every pose in the loop, so they can be
    // compared only after it. V, W and eps_b belong to a single pose and are compared inside it.
    MatrixXd U = Ac.transpose() * Ac;
    VectorXd eps_a = Ac.transpose() * eps_extra;
    // The loop indexes the blocks by j, which also requires the assembly to number the poses as
    // dense_poses does: set by set, then pose by pose.
    ASSERT_EQ(assembly.blocks.V.size(), dense.size());
    for (std::size_t j = 0; j < dense.size(); ++j) {
        const DensePose &d = dense[j];
        MatrixXd V(n_b, n_b), W(n_a, n_b);
        VectorXd eps_b(n_b);
        for (Eigen::Index r = 0; r < n_a; ++r) {
            for (Eigen::Index c = 0; c < n_a; ++c)
                U(r, c) += inner(d.A[r], d.A[c]);
            for (Eigen::Index c = 0; c < n_b; ++c)
                W(r, c) = inner(d.A[r], d.B[c]);
            eps_a(r) += inner(d.A[r], d.E);
        }
        for (Eigen::Index r = 0; r < n_b; ++r) {
            for (Eigen::Index c = 0; c < n_b; ++c)
                V(r, c) = inner(d.B[r], d.B[c]);
            eps_b(r) = inner(d.B[r], d.E);
        }
        expect_close(assembly.blocks.V[j], V, "V_j");
        expect_close(assembly.blocks.W[j], W, "W_j");
        expect_close(assembly.blocks.eps_b[j], eps_b, "eps_b_j");
    }
    expect_close(assembly.blocks.U, U, "U");
    expect_close(assembly.blocks.eps_a, eps_a, "eps_a");
    EXPECT_TRUE(assembly.blocks.U.row(6).isZero(0.0));

    // Statistics: three rejected points, two poses not accepted.
    EXPECT_EQ(assembly.totals.accepted_poses, 7);
    // A single rejected point is enough to refuse a pose: set 4 loses pose 0 this way, and set 3
    // its pose 1.
    EXPECT_EQ(assembly.sets[4].pose_accepted, (std::vector<bool>{false, true}));
    // Two poses seen by two cameras with 54 points each make 216 points; less the 2 rejected that
    // is 214, and with x and y 428 components.
    EXPECT_EQ(assembly.sets[4].set_active_components, 2 * (2 * 2 * 54 - 2));
}

// Every column of the assembled system against central differences of the residuals themselves:
// the image rows of every pose and camera, the pose constraint rows and the camera constraint rows
// (the model calibration's priors and ties among them), at rigs where every camera parameter,
// the radial terms and the linearity included, is non-zero.
struct DerivativePoint {
    const char *name;
    // Base values for camera 0; general_problem varies them from camera to camera.
    double linearity;
    double rho1, rho2;
};

// Lets GoogleTest print the name of the case in its messages instead of the raw bytes of the
// struct.
std::ostream &operator<<(std::ostream &out, const DerivativePoint &point)
{
    return out << point.name;
}

// The linearities lie on both sides of zero, and the radial terms take both signs.
const DerivativePoint kDerivativePoints[] = {
    {"fisheye_with_radial_terms", -0.4, 0.003, -0.0003},
    {"sine_lens", -0.5, -0.015, 0.002},
    {"tangent_lens", 0.6, 0.02, -0.004},
};

class NormalEquationColumns : public ::testing::TestWithParam<DerivativePoint>
{
};

// The rig and its boards turned together by one general rotation (so that no axis angle, centre
// or image vector component is zero), the optical axes tilted off the pointing axes, and the
// lens of the case in every camera.
Problem general_problem(const DerivativePoint &point)
{
    // Reuses the rig, the boards, the pose constraint and sigma, and replaces the layout, the
    // masks and the camera constraints.
    Problem p = make_problem();
    const Eigen::Matrix3d R0 = rodri_to_rot(Eigen::Vector3d(0.31, -0.27, 0.19));
    for (std::size_t c = 0; c < p.params.size(); ++c) {
        CameraParameters &model = p.params[c];
        model = rotate_camera_model(R0, model);
        model[O_th] += 0.03;
        model[O_ph] += 0.02;
        model[rho_0] = 0.01 + 0.002 * double(c);
        // Each camera gets a slightly different lens: with rho1 = -0.015 the three values are
        // -0.015, -0.0165 and -0.018. A derivative taken from the wrong camera then shows up.
        model[rho_1] = point.rho1 * (1.0 + 0.1 * double(c));
        model[rho_2] = point.rho2 * (1.0 - 0.1 * double(c));
        model[L] = point.linearity * (1.0 + 0.02 * double(c));
        // Has to come after L is set.
        model[LAMBDA] = linearity_to_lambda(model[L]);
    }
    // The boards turn by the same R0 as the cameras, so the rotation by itself leaves the
    // projected points where they were and the residuals stay moderate.
    for (CalibrationSet &set : p.sets)
        for (ModelPose &pose : set.poses) {
            pose.rod = rot_to_rodri(R0 * rodri_to_rot(pose.rod));
            pose.trans = R0 * pose.trans;
        }
    // Every camera gets all its parameters, camera 0 included, each listed once, so no column
    // stays empty as it does in make_problem.
    std::vector<std::vector<parameter_name>> every(p.params.size());
    for (std::vector<parameter_name> &list : every)
        for (int key = 0; key <= L; ++key)
            list.push_back(parameter_name(key));
    p.layout = make_optimiser_layout(every, all_pose_parameters());
    // The rejected points of make_problem are accepted again, because stacked_residuals applies no
    // masks and would otherwise count points that the assembly skips.
    p.masks = all_points_accepted(p.sets);
    const CameraInfo fisheye{800, 600, 190.0f, 1};
    p.constraints = rig_constraints({fisheye, fisheye, fisheye});
    for (const Constraint &c : {x_scale_constraint_const(1, 300.0, 100.0), y_scale_constraint_const(2, 310.0, 100.0),
                                x_centre_constraint_const(0, 400.0, 10.0), y_centre_constraint_const(1, 300.0, 10.0),
                                is_const_constraint(C_1, 2, 5.0, 0.1)})
        p.constraints.push_back(c);
    return p;
}

// Residuals in the assembly's units: image rows over sigma, pose constraint rows and camera
// constraint rows over sigma (constraint scaling on).
VectorXd stacked_residuals(const Problem &p, RigParameters params, const std::vector<CalibrationSet> &sets)
{
    // The row order depends only on the sets and the constraints, not on the parameter values. The
    // differences between two calls rely on that, since they subtract row by row.
    std::vector<double> r;
    for (const CalibrationSet &set : sets)
        for (std::size_t j = 0; j < set.poses.size(); ++j) {
            for (std::size_t q = 0; q < set.camera_indices.size(); ++q) {
                VectorXd X, Y;
                DerivativeColumns dX, dY;
                // The empty derivative set is enough, as only X and Y are used.
                project_points(X, Y, dX, dY, set.board_points, params[set.camera_indices[q]], set.poses[j].rod,
                               set.poses[j].trans, true, {});
                for (Eigen::Index i = 0; i < X.size(); ++i) {
                    r.push_back((set.image_points[j][q](i, 0) - X(i)) / p.sigma);
                    r.push_back((set.image_points[j][q](i, 1) - Y(i)) / p.sigma);
                }
            }
            for (const PoseConstraint &c : p.pose_constraints)
                r.push_back(c.residual(set.poses[j]) / p.sigma);
        }
    // Camera constraints come once, after all the poses.
    for (const Constraint &c : p.constraints)
        r.push_back(c.residual(params) / p.sigma);
    // The conversion to VectorXd copies the values before r is destroyed.
    return Eigen::Map<VectorXd>(r.data(), Eigen::Index(r.size()));
}

// Central difference (five points) of the residuals; the model's derivative is its negative.
VectorXd model_derivative(const std::function<VectorXd(double)> &residuals, double x, double h)
{
    return -(residuals(x - 2.0 * h) - 8.0 * residuals(x - h) + 8.0 * residuals(x + h) - residuals(x + 2.0 * h)) /
           (12.0 * h);
}

TEST_P(NormalEquationColumns, MatchCentralDifferencesOfTheResiduals)
{
    Problem p = general_problem(GetParam());
    // At a parameter of zero, any term multiplied by it disappears, and a wrong derivative of that
    // term could pass.
    for (const CameraParameters &model : p.params)
        for (int key = 0; key <= LAMBDA; ++key)
            ASSERT_NE(model.at(parameter_name(key)), 0.0) << parameter_names[key];
    const Eigen::Index n_a = p.layout.camera_param_count, n_b = p.layout.pose_param_count;
    VectorXd A_max = VectorXd::Constant(n_a, 1e-8), B_max = VectorXd::Constant(n_b, 1e-8);
    const AssemblyInput input{p.params, p.sets, p.masks, p.layout, p.constraints, p.pose_constraints, p.sigma, true};
    const Assembly assembly = assemble_normal_equations(input, A_max, B_max);

    const VectorXd r = stacked_residuals(p, p.params, p.sets);
    // The matrix starts uninitialised; the loop fills it completely because each column belongs to
    // exactly one camera parameter.
    MatrixXd Ja(r.size(), n_a);
    std::vector<std::string> names(static_cast<std::size_t>(n_a));
    for (std::size_t c = 0; c < p.params.size(); ++c)
        for (const auto &[param, k] : p.layout.camera_index_maps[c]) {
            names[std::size_t(k)] = "camera " + std::to_string(c) + " " + parameter_names[param];
            // The step is relative to the value, with a floor for small ones: x = 300 is moved by
            // 3e-3, while x = -0.0003 is moved by 1e-7 rather than 3e-9, where rounding would
            // dominate.
            const double x = p.params[c].at(param);
            // The init captures are needed because C++17 does not let a lambda capture structured
            // bindings by reference.
            Ja.col(k) = model_derivative(
                [&, c = c, param = param](double v) {
                    RigParameters moved = p.params;
                    moved[c][param] = v;
                    // LAMBDA and L describe the same lens, so the difference has to move both;
                    // otherwise the projection would see an inconsistent camera.
                    if (param == LAMBDA)
                        moved[c][L] = lambda_to_linearity(v);
                    return stacked_residuals(p, moved, p.sets);
                },
                x, 1e-5 * std::max(1e-2, std::abs(x)));
        }
    std::vector<MatrixXd> Jb;
    for (std::size_t s = 0; s < p.sets.size(); ++s)
        for (std::size_t j = 0; j < p.sets[s].poses.size(); ++j) {
            // J spans all residual rows although only those of its own pose can be non-zero. That
            // way it can be multiplied directly with the camera columns to give W.
            MatrixXd J(r.size(), n_b);
            for (const auto &[q, k] : p.layout.pose_index_map) {
                const ModelPose &pose = p.sets[s].poses[j];
                // Assumes that the rotation enumerators come before TRANS_0 and that each group is
                // consecutive. The step here has a floor of 1e-5, since rotation components are
                // well below 1.
                const double x = q < TRANS_0 ? pose.rod(q - ROD_0) : pose.trans(q - TRANS_0);
                J.col(k) = model_derivative(
                    [&, s = s, j = j, q = q](double v) {
                        std::vector<CalibrationSet> moved = p.sets;
                        ModelPose &m = moved[s].poses[j];
                        (q < TRANS_0 ? m.rod(q - ROD_0) : m.trans(q - TRANS_0)) = v;
                        return stacked_residuals(p, p.params, moved);
                    },
                    x, 1e-5 * std::max(1.0, std::abs(x)));
            }
            Jb.push_back(std::move(J));
        }

    // Column scales: the column norms.
    for (Eigen::Index k = 0; k < n_a; ++k)
        EXPECT_NEAR(A_max(k), Ja.col(k).norm(), 1e-6 * Ja.col(k).norm()) << names[std::size_t(k)];
    // Like the assembly, takes the largest norm over the poses, one parameter at a time.
    VectorXd expected_B = VectorXd::Constant(n_b, 1e-8);
    for (const MatrixXd &J : Jb)
        expected_B = expected_B.cwiseMax(J.colwise().norm().transpose());
    for (Eigen::Index k = 0; k < n_b; ++k)
        EXPECT_NEAR(B_max(k), expected_B(k), 1e-6 * expected_B(k)) << "pose column " << k;

    // The scaled blocks, entry by entry.
    const MatrixXd Sa = Ja * A_max.cwiseInverse().asDiagonal();
    // One product over all rows covers the image points, the pose constraints and the camera
    // constraints together, so a cross term that the block assembly forgets cannot hide.
    const MatrixXd U = Sa.transpose() * Sa;
    const VectorXd eps_a = Sa.transpose() * r;
    // Scaled columns have a norm of at most 1, so the entries of U, V and W lie between -1 and 1
    // and an absolute tolerance fits. The right-hand sides have no such bound and are compared
    // relative to their size once they exceed 1.
    constexpr double tolerance = 1e-6;
    for (Eigen::Index a = 0; a < n_a; ++a) {
        EXPECT_NEAR(assembly.blocks.eps_a(a), eps_a(a), tolerance * std::max(1.0, std::abs(eps_a(a))))
            << names[std::size_t(a)];
        for (Eigen::Index b = 0; b < n_a; ++b)
            EXPECT_NEAR(assembly.blocks.U(a, b), U(a, b), tolerance)
                << names[std::size_t(a)] << " with " << names[std::size_t(b)];
    }
    ASSERT_EQ(assembly.blocks.V.size(), Jb.size());
    // Jb was filled set by set and pose by pose, the order in which the assembly numbers its
    // blocks.
    for (std::size_t j = 0; j < Jb.size(); ++j) {
        const MatrixXd Sb = Jb[j] * B_max.cwiseInverse().asDiagonal();
        EXPECT_LE((assembly.blocks.V[j] - Sb.transpose() * Sb).cwiseAbs().maxCoeff(), tolerance) << "V of pose " << j;
        EXPECT_LE((assembly.blocks.W[j] - Sa.transpose() * Sb).cwiseAbs().maxCoeff(), tolerance) << "W of pose " << j;
        const VectorXd eps_b = Sb.transpose() * r;
        EXPECT_LE((assembly.blocks.eps_b[j] - eps_b).cwiseAbs().maxCoeff(),
                  tolerance * std::max(1.0, eps_b.cwiseAbs().maxCoeff()))
            << "eps_b of pose " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Lenses, NormalEquationColumns, ::testing::ValuesIn(kDerivativePoints),
                         [](const ::testing::TestParamInfo<DerivativePoint> &info) { return std::string(info.param.name); });

TEST(DampedStep, OneTrialEqualsADenseSolveOfTheDampedSystem)
{
    Problem p = make_problem();
    const Eigen::Index n_a = p.layout.camera_param_count, n_b = p.layout.pose_param_count;
    VectorXd A_max = VectorXd::Constant(n_a, 1e-8), B_max = VectorXd::Constant(n_b, 1e-8);
    // Constraint scaling is off here. It makes no difference to the comparison, as the dense
    // system is built from the very blocks the trial receives.
    const AssemblyInput input{p.params, p.sets, p.masks, p.layout, p.constraints, p.pose_constraints, p.sigma, false};
    Assembly assembly = assemble_normal_equations(input, A_max, B_max);
    // The scales are far from 1 and far from one another.
    EXPECT_GT(A_max.maxCoeff() / A_max.head(6).minCoeff(), 1e3);
    // With scales near 1, a step that was never converted back to parameter units would pass. The
    // check on A_max looks at the first six columns only, because the unused column 6 sits at its
    // 1e-8 floor and would make any ratio huge.
    EXPECT_GT(B_max.maxCoeff(), 1e3);

    // Copied before the trial, which adds the damping to the blocks it is given.
    const NormalEquations b = assembly.blocks;
    const Eigen::Index poses = static_cast<Eigen::Index>(b.V.size()), size = n_a + poses * n_b;
    const double lda = 0.37;
    // The camera unknowns come first, followed by n_b unknowns per pose. Blocks between two
    // different poses stay zero, since no residual depends on both.
    MatrixXd N = MatrixXd::Zero(size, size);
    VectorXd rhs(size);
    // The damping is added in scaled units, equally to every unknown. It also makes the matrix
    // invertible: the unused column 6 has only zeros in U and W, so its diagonal becomes 0.37 and
    // its solution 0.
    N.topLeftCorner(n_a, n_a) = b.U + lda * MatrixXd::Identity(n_a, n_a);
    rhs.head(n_a) = b.eps_a;
    for (Eigen::Index j = 0; j < poses; ++j) {
        const Eigen::Index at = n_a + j * n_b;
        N.block(0, at, n_a, n_b) = b.W[j];
        N.block(at, 0, n_b, n_a) = b.W[j].transpose();
        N.block(at, at, n_b, n_b) = b.V[j] + lda * MatrixXd::Identity(n_b, n_b);
        rhs.segment(at, n_b) = b.eps_b[j];
    }
    // A general solver that takes no advantage of the block structure, so it serves as an
    // independent reference for the trial.
    const VectorXd x = N.fullPivLu().solve(rhs);

    double new_err = 0, new_sse = 0;
    std::vector<CalibrationSet> trial_sets;
    RigParameters trial_params;
    RejectMasks trial_masks;
    NormalEquations &blocks = assembly.blocks;
    opt_with_lda(new_err, new_sse, trial_sets, trial_params, trial_masks, lda, p.params, blocks.U, n_a, blocks.V, n_b,
                 blocks.W, blocks.eps_a, blocks.eps_b, p.layout.camera_index_maps, p.layout.pose_index_map, A_max, B_max,
                 p.params.size(), p.sets, p.masks, 0, false, p.sigma, 24.0);

    for (std::size_t c = 0; c < p.params.size(); ++c)
        for (const auto &[param, k] : p.layout.camera_index_maps[c]) {
            // The solution is in scaled units, and dividing by the column scale gives the
            // parameter change: 0.5 at a scale of 1000 is a step of 5e-4.
            const double step = x(k) / A_max(k);
            EXPECT_NEAR(trial_params[c][param] - p.params[c][param], step, 1e-9 * std::max(1.0, std::abs(step)))
                << "camera " << c << " parameter " << param;
        }
    // j counts the poses across all sets and must not restart with each set, because the solution
    // holds them in one run.
    Eigen::Index j = 0;
    for (std::size_t s = 0; s < p.sets.size(); ++s)
        for (std::size_t q = 0; q < p.sets[s].poses.size(); ++q, ++j) {
            // Within a pose the first three entries are the rotation vector and the last three the
            // translation. Steps are compared after minus before, so the input sets must come
            // through the trial unchanged.
            const VectorXd step = x.segment(n_a + j * n_b, n_b).cwiseQuotient(B_max);
            const ModelPose &before = p.sets[s].poses[q], &after = trial_sets[s].poses[q];
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(after.rod(i) - before.rod(i), step(i), 1e-9 * std::max(1.0, std::abs(step(i))));
                EXPECT_NEAR(after.trans(i) - before.trans(i), step(3 + i), 1e-9 * std::max(1.0, std::abs(step(3 + i))));
            }
        }
    // The error is the sum of squares in units of sigma: at sigma 0.7, a sum of 49 gives 100.
    EXPECT_NEAR(new_err, new_sse / (p.sigma * p.sigma), 1e-12 * new_err);
    // The damping stays on the caller's blocks.
    EXPECT_NEAR(blocks.U(0, 0), b.U(0, 0) + lda, 1e-15);
    EXPECT_NEAR(blocks.V[0](1, 1), b.V[0](1, 1) + lda, 1e-15);
}

} // namespace
} // namespace panotest
