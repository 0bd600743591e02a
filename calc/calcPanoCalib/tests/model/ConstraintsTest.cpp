/*
 * Checks the constraint builders, each of which yields a residual and a derivative function, plus
 * the list of cameras for those on a rig. A residual is a weighted difference, while the
 * derivative is that of the model term and so has the opposite sign to the residual's own slope.
 * Small hand-computed cases fix values, signs and edge behaviour. The last test then compares the
 * derivatives with central differences for every rig parameter and every pose parameter.
 */
#include "ModelTestSupport.h"

#include "model/constraints.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace panotest;
using Eigen::Vector3d;

namespace {

// With a third component of 0, H has no part along the view axis, so the x scale of the camera is
// simply the length of H, 5 for (3, 4, 0).
CameraParameters with_h(double h0, double h1, double h2)
{
    CameraParameters camera = example_camera();
    camera[H_0] = h0;
    camera[H_1] = h1;
    camera[H_2] = h2;
    return camera;
}

// A rig of three cameras in general positions, A and O apart.
RigParameters three_cameras()
{
    RigParameters rig = {general_camera(-0.5), general_camera(0.7), example_camera(1.0, 0.02, -0.05, 0.01)};
    rig[1][H_1] = -35.0;
    rig[1][A_th] += 0.3;
    // O and A must differ in camera 2, which the odota case uses: where they coincide its
    // derivatives vanish and the comparison would prove little.
    rig[2][O_th] -= 0.2;
    rig[2][O_ph] = 0.4;
    rig[2][A_ph] = -0.7;
    return rig;
}

struct BuilderCase {
    const char *name;
    Constraint constraint;
};

} // namespace

TEST(PanoConstraints, ScaleAgainstAValue)
{
    RigParameters rig = {with_h(3, 4, 0)};
    const Constraint c = x_scale_constraint_const(0, 2.0, 0.5);
    // The scale is 5, so the residual is (2 - 5) / 0.5 = -6 and the derivative by H_0 is (3 / 5) /
    // 0.5 = 1.2.
    EXPECT_DOUBLE_EQ(c.residual(rig), -6.0);
    EXPECT_DOUBLE_EQ(c.derivative(rig, 0, H_0), 1.2);
    EXPECT_EQ(c.derivative(rig, 0, H_2), 0.0);
    EXPECT_EQ(c.derivative(rig, 0, V_0), 0.0);
    // The rig has no camera 1, yet this gives 0 and does not throw, because the constraint does
    // not involve that camera.
    EXPECT_EQ(c.derivative(rig, 1, H_0), 0.0);
    EXPECT_EQ(c.cameras, std::vector<std::uint64_t>{0});
}

TEST(PanoConstraints, ScaleBetweenTwoCameras)
{
    RigParameters rig = {with_h(0, 3, 0), with_h(1, 0, 0)};
    const Constraint c = x_scale_constraint(0, 1, 2.0);
    // The pair form compares squared scales and divides by the squared weight: (9 - 1) / 4 = 2.
    EXPECT_DOUBLE_EQ(c.residual(rig), 2.0);
    EXPECT_DOUBLE_EQ(c.derivative(rig, 0, H_1), -2 * 3 / 4.0);
    EXPECT_DOUBLE_EQ(c.derivative(rig, 1, H_0), 2 * 1 / 4.0);
    EXPECT_EQ(c.cameras, (std::vector<std::uint64_t>{0, 1}));

    const Constraint same = x_scale_constraint(0, 0, 2.0);
    EXPECT_EQ(same.residual(rig), 0.0);
    // When both sides name one camera, the derivative is that of the first term alone, -2 * 3 / 4,
    // although the residual is zero.
    EXPECT_DOUBLE_EQ(same.derivative(rig, 0, H_1), -1.5);
}

TEST(PanoConstraints, EqualityConstAndAxisEdgeCases)
{
    RigParameters rig = {example_camera(), example_camera()};
    const Constraint equal_self = is_equal_constraint(rho_1, 1, rho_1, 1, 0.25);
    EXPECT_EQ(equal_self.residual(rig), 0.0);
    EXPECT_EQ(equal_self.derivative(rig, 1, rho_1), -4.0);
    EXPECT_EQ(equal_self.derivative(rig, 0, rho_1), 0.0);

    // The first term minus the second, derivatives -1/w and +1/w.
    rig[0][C_2] = 5.0;
    rig[1][C_0] = 2.0;
    const Constraint equal = is_equal_constraint(C_2, 0, C_0, 1, 0.5);
    // (5 - 2) / 0.5 = 6: the two sides may be different parameters of different cameras.
    EXPECT_DOUBLE_EQ(equal.residual(rig), 6.0);
    EXPECT_EQ(equal.derivative(rig, 0, C_2), -2.0);
    EXPECT_EQ(equal.derivative(rig, 1, C_0), 2.0);

    // The erased entry reads as 0, so the residual below is (3 - 0) / 2 = 1.5. The read also puts
    // the entry back, which means that evaluating a residual can change the rig.
    rig[1].erase(LAMBDA);
    const Constraint held = is_const_constraint(LAMBDA, 1, 3.0, 2.0);
    EXPECT_DOUBLE_EQ(held.residual(rig), 1.5);
    EXPECT_EQ(rig[1].at(LAMBDA), 0.0); // read with insert-on-miss
    EXPECT_EQ(held.derivative(rig, 1, LAMBDA), 0.5);

    // O on A: no residual, and derivatives of unit vectors at one point vanish.
    const Constraint axes = odota_constraint(0, 0.1);
    EXPECT_NEAR(axes.residual(rig), 0.0, 1e-15);
    for (parameter_name p : {O_th, O_ph, A_th, A_ph})
        EXPECT_NEAR(axes.derivative(rig, 0, p), 0.0, 1e-14) << parameter_names[p];
    EXPECT_EQ(axes.derivative(rig, 0, L), 0.0);
}

TEST(PanoConstraints, DegenerateValuesAndCamerasOutsideTheRig)
{
    RigParameters rig = {with_h(0, 0, 0)};
    // A scale of 0 ends up in the denominator of its own derivative, giving 0 / 0.
    EXPECT_TRUE(std::isnan(x_scale_constraint_const(0, 1.0, 1.0).derivative(rig, 0, H_0)));
    EXPECT_FALSE(std::isfinite(is_const_constraint(C_0, 0, 1.0, 0.0).residual(rig)));
    EXPECT_EQ(is_const_constraint(C_0, 0, 1.0, 0.0).derivative(rig, 0, C_1), 0.0); // untouched stays 0
    EXPECT_EQ(x_scale_constraint_const(0, 1.0, 0.0).derivative(rig, 0, V_0), 0.0);

    // Building a constraint does not look at any rig, so a camera index that is out of range only
    // shows when the constraint is evaluated.
    const Constraint outside = x_centre_constraint(0, 3, 1.0);
    EXPECT_EQ(outside.cameras, (std::vector<std::uint64_t>{0, 3}));
    EXPECT_THROW(outside.residual(rig), std::out_of_range);
    EXPECT_THROW(outside.derivative(rig, 3, H_0), std::out_of_range);
}

TEST(PanoConstraints, RadialPoseConstraint)
{
    ModelPose pose;
    pose.trans = Vector3d(3, 0, 4);
    const PoseConstraint c = radial_pose_constraint(6.0, 2.0);
    // The squared length of trans is 9 + 16 = 25 and the weight enters squared. The derivative by
    // TRANS_0 is 2 * 3 / 4 = 1.5.
    EXPECT_DOUBLE_EQ(c.residual(pose), (36.0 - 25.0) / 4.0);
    EXPECT_DOUBLE_EQ(c.derivative(pose, TRANS_0), 1.5);
    EXPECT_DOUBLE_EQ(c.derivative(pose, TRANS_2), 2.0);
    EXPECT_EQ(c.derivative(pose, ROD_0), 0.0);
    // Here a weight of 0 means no division at all, 2 * 4 = 8, unlike the rig constraint above,
    // whose residual is not finite with weight 0.
    const PoseConstraint unweighted = radial_pose_constraint(6.0, 0.0);
    EXPECT_EQ(unweighted.derivative(pose, TRANS_2), 8.0);
}

TEST(PanoConstraints, EveryDerivativeMatchesCentralDifferencesOfItsResidual)
{
    const BuilderCase cases[] = {
        {"x_scale_const", x_scale_constraint_const(1, 400.0, 0.5)},
        {"y_scale_const", y_scale_constraint_const(2, 480.0, 3.0)},
        {"x_centre_const", x_centre_constraint_const(0, 320.0, 2.0)},
        {"y_centre_const", y_centre_constraint_const(1, 250.0, 0.25)},
        {"x_scale_pair", x_scale_constraint(0, 1, 7.0)},
        {"y_scale_pair", y_scale_constraint(2, 0, 0.5)},
        {"x_centre_pair", x_centre_constraint(1, 2, 1.5)},
        {"y_centre_pair", y_centre_constraint(0, 2, 2.0)},
        {"odota", odota_constraint(2, 0.01)},
        {"is_equal", is_equal_constraint(rho_1, 0, rho_2, 2, 0.1)},
        {"is_const", is_const_constraint(O_ph, 1, 0.2, 0.05)},
    };
    for (const BuilderCase &c : cases) {
        // Each case starts from a new rig, since reading a parameter with [] may insert it.
        RigParameters rig = three_cameras();
        for (std::uint64_t camera = 0; camera < rig.size(); ++camera)
            for (int key = 0; key < parameter_count; ++key) {
                const parameter_name p = parameter_name(key);
                const double x = rig[camera][p];
                const auto residual = [&](double v) {
                    // The step is applied to a copy, so the analytic derivative below is still
                    // taken at the unmoved rig.
                    RigParameters moved = rig;
                    moved[camera][p] = v;
                    return Eigen::VectorXd::Constant(1, c.constraint.residual(moved));
                };
                // The step grows with the parameter, 0.05 for a value of 500, but stays at 1e-4
                // for values up to 1 so that it never reaches zero.
                const double h = 1e-4 * std::max(1.0, std::abs(x));
                // The derivative is that of the model term: minus the residual's.
                const double numeric = -central_difference(residual, x, h)(0);
                const double analytic = c.constraint.derivative(rig, camera, p);
                // The absolute part of the tolerance serves parameters that the constraint
                // ignores, where the numeric derivative is 0.
                EXPECT_NEAR(analytic, numeric, 1e-6 * std::abs(numeric) + 1e-9)
                    << c.name << ", camera " << camera << ", " << parameter_names[p];
            }
    }

    const PoseConstraint radial = radial_pose_constraint(900.0, 30.0);
    ModelPose pose;
    pose.rod = Vector3d(0.1, 0.2, 0.3);
    pose.trans = Vector3d(300, -200, 700);
    // The pose keys run through rod first and then trans; subtracting ROD_0 or TRANS_0 turns a key
    // into an index from 0 to 2.
    for (int key = ROD_0; key <= TRANS_2; ++key) {
        const auto residual = [&](double v) {
            ModelPose moved = pose;
            (key < TRANS_0 ? moved.rod(key - ROD_0) : moved.trans(key - TRANS_0)) = v;
            return Eigen::VectorXd::Constant(1, radial.residual(moved));
        };
        const double x = key < TRANS_0 ? pose.rod(key - ROD_0) : pose.trans(key - TRANS_0);
        // A fixed step is enough because the residual is quadratic in trans, for which central
        // differences are exact up to rounding. For TRANS_0 the expected value is 2 * 300 / 900 =
        // 0.667.
        const double numeric = -central_difference(residual, x, 1e-3)(0);
        EXPECT_NEAR(radial.derivative(pose, pose_param_name(key)), numeric, 1e-6 * std::abs(numeric) + 1e-9) << key;
    }
}
