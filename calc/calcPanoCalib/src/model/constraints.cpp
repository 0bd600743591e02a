/*
 * Builds each constraint as a pair of closures, one for the residual and one for the derivative. A
 * constraint on one camera compares a term, such as a vector length or an image centre, with a
 * target; a pair constraint subtracts the same term of two cameras. The two generic builders
 * handle camera selection, sign and scale, while the term derivatives say whether a parameter
 * matters and by how much. The parameter equality and the pose constraint are written out on their
 * own.
 */
#include "model/constraints.h"

#include "model/rotations.h"

#include <Eigen/Core>

#include <optional>

namespace panocalib {

namespace {

using Eigen::Vector3d;

// The image vector H (first = H_0) or V (first = V_0) of a camera.
Vector3d image_vector(CameraParameters &P, parameter_name first)
{
    // The cast steps through parameter_name, which works because the three components of a vector
    // have consecutive numbers.
    return {P[first], P[parameter_name(first + 1)], P[parameter_name(first + 2)]};
}

// The component of the image vector starting at first that p names, or -1.
int component(parameter_name p, parameter_name first)
{
    // H_1 against H_0 gives 1; V_0 against H_0 gives 3 and H_2 against V_0 gives -1, both outside
    // the vector.
    const int i = p - first;
    return i >= 0 && i < 3 ? i : -1;
}

Vector3d pointing_axis(CameraParameters &P)
{
    return angles_to_unit_vector(P[A_th], P[A_ph]);
}

Vector3d optical_axis(CameraParameters &P)
{
    return angles_to_unit_vector(P[O_th], P[O_ph]);
}

// Derivatives of a camera's term by one parameter: none for a parameter the term does not read.
using TermDerivative = std::optional<double>;

// d|X| / dp for the image vector X starting at first.
TermDerivative length_derivative(CameraParameters &P, parameter_name first, parameter_name p)
{
    const int i = component(p, first);
    if (i < 0)
        return std::nullopt;
    // For X = (3, 0, 4) the length is 5 and the derivatives are 0.6, 0 and 0.8. X must not be the
    // zero vector, where this is 0 / 0.
    const Vector3d X = image_vector(P, first);
    return X(i) / X.norm();
}

// d|X|^2 / dp.
TermDerivative squared_length_derivative(CameraParameters &P, parameter_name first, parameter_name p)
{
    const int i = component(p, first);
    if (i < 0)
        return std::nullopt;
    return 2.0 * image_vector(P, first)(i);
}

// The image centre A.X and its derivative.
double image_centre(CameraParameters &P, parameter_name first)
{
    return pointing_axis(P).dot(image_vector(P, first));
}

TermDerivative image_centre_derivative(CameraParameters &P, parameter_name first, parameter_name p)
{
    // The angles move A while X stays fixed, and a component of X moves the product by the same
    // component of A, so the three cases cover both factors.
    if (p == A_th)
        return unit_vector_dtheta(P[A_th], P[A_ph]).dot(image_vector(P, first));
    if (p == A_ph)
        return unit_vector_dphi(P[A_th], P[A_ph]).dot(image_vector(P, first));
    const int i = component(p, first);
    if (i < 0)
        return std::nullopt;
    return pointing_axis(P)(i);
}

using CameraTerm = std::function<double(CameraParameters &)>;
using CameraTermDerivative = std::function<TermDerivative(CameraParameters &, parameter_name)>;

// (target - term(camera)) / scale.
Constraint one_camera_constraint(std::uint64_t camera, double target, double scale, CameraTerm term,
                                 CameraTermDerivative term_derivative)
{
    Constraint c;
    // The closures capture by value, so they stay valid after the builder returns; rig.at throws
    // std::out_of_range for a camera the rig lacks.
    c.residual = [=](RigParameters &rig) { return (target - term(rig.at(camera))) / scale; };
    c.derivative = [=](RigParameters &rig, std::uint64_t requested, parameter_name p) {
        if (requested != camera)
            return 0.0;
        const TermDerivative d = term_derivative(rig.at(requested), p);
        // This is the slope of the term, not of the residual: with scale 0.5 and a term derivative
        // of 3 it is 6, while the residual falls by 6 per unit.
        return d ? *d / scale : 0.0;
    };
    c.cameras = {camera};
    return c;
}

// (term(a) - term(b)) / scale; camera a is tested first, so a = b takes a's sign.
Constraint camera_pair_constraint(std::uint64_t camera_a, std::uint64_t camera_b, double scale, CameraTerm term,
                                  CameraTermDerivative term_derivative)
{
    Constraint c;
    c.residual = [=](RigParameters &rig) { return (term(rig.at(camera_a)) - term(rig.at(camera_b))) / scale; };
    c.derivative = [=](RigParameters &rig, std::uint64_t requested, parameter_name p) {
        // The residual plays the part of target minus model, so the model is term(b) - term(a):
        // raising a's term lowers it and raising b's raises it.
        double sign = 0.0;
        if (requested == camera_a)
            sign = -1.0;
        else if (requested == camera_b)
            sign = 1.0;
        else
            return 0.0;
        const TermDerivative d = term_derivative(rig.at(requested), p);
        return d ? sign * *d / scale : 0.0;
    };
    c.cameras = {camera_a, camera_b};
    return c;
}

Constraint scale_const(std::uint64_t camera, parameter_name first, double value, double weight)
{
    return one_camera_constraint(
        camera, value, weight, [first](CameraParameters &P) { return image_vector(P, first).norm(); },
        [first](CameraParameters &P, parameter_name p) { return length_derivative(P, first, p); });
}

Constraint centre_const(std::uint64_t camera, parameter_name first, double value, double weight)
{
    return one_camera_constraint(
        camera, value, weight, [first](CameraParameters &P) { return image_centre(P, first); },
        [first](CameraParameters &P, parameter_name p) { return image_centre_derivative(P, first, p); });
}

Constraint scale_pair(std::uint64_t camera_a, std::uint64_t camera_b, parameter_name first, double weight)
{
    // Squared lengths are divided by the squared weight: with weight 0.1 the difference is divided
    // by 0.01.
    return camera_pair_constraint(
        camera_a, camera_b, weight * weight,
        [first](CameraParameters &P) { return image_vector(P, first).squaredNorm(); },
        [first](CameraParameters &P, parameter_name p) { return squared_length_derivative(P, first, p); });
}

Constraint centre_pair(std::uint64_t camera_a, std::uint64_t camera_b, parameter_name first, double weight)
{
    return camera_pair_constraint(
        camera_a, camera_b, weight, [first](CameraParameters &P) { return image_centre(P, first); },
        [first](CameraParameters &P, parameter_name p) { return image_centre_derivative(P, first, p); });
}

} // namespace

// The x and y versions of a constraint differ only in the vector handed on, H_0 for x and V_0 for
// y.
Constraint x_scale_constraint_const(std::uint64_t camera, double value, double weight)
{
    return scale_const(camera, H_0, value, weight);
}

Constraint y_scale_constraint_const(std::uint64_t camera, double value, double weight)
{
    return scale_const(camera, V_0, value, weight);
}

Constraint x_centre_constraint_const(std::uint64_t camera, double value, double weight)
{
    return centre_const(camera, H_0, value, weight);
}

Constraint y_centre_constraint_const(std::uint64_t camera, double value, double weight)
{
    return centre_const(camera, V_0, value, weight);
}

Constraint x_scale_constraint(std::uint64_t camera_a, std::uint64_t camera_b, double weight)
{
    return scale_pair(camera_a, camera_b, H_0, weight);
}

Constraint y_scale_constraint(std::uint64_t camera_a, std::uint64_t camera_b, double weight)
{
    return scale_pair(camera_a, camera_b, V_0, weight);
}

Constraint x_centre_constraint(std::uint64_t camera_a, std::uint64_t camera_b, double weight)
{
    return centre_pair(camera_a, camera_b, H_0, weight);
}

Constraint y_centre_constraint(std::uint64_t camera_a, std::uint64_t camera_b, double weight)
{
    return centre_pair(camera_a, camera_b, V_0, weight);
}

Constraint odota_constraint(std::uint64_t camera, double weight)
{
    // The term is the cosine of the angle between the axes, so the residual is 0 when they
    // coincide and 0.5 / weight at 60 degrees.
    return one_camera_constraint(
        camera, 1.0, weight, [](CameraParameters &P) { return optical_axis(P).dot(pointing_axis(P)); },
        [](CameraParameters &P, parameter_name p) -> TermDerivative {
            // Each angle turns one axis while the other stays fixed; H, V and the rest are not
            // read and give no derivative.
            switch (p) {
            case O_th: return unit_vector_dtheta(P[O_th], P[O_ph]).dot(pointing_axis(P));
            case O_ph: return unit_vector_dphi(P[O_th], P[O_ph]).dot(pointing_axis(P));
            case A_th: return unit_vector_dtheta(P[A_th], P[A_ph]).dot(optical_axis(P));
            case A_ph: return unit_vector_dphi(P[A_th], P[A_ph]).dot(optical_axis(P));
            default: return std::nullopt;
            }
        });
}

Constraint is_equal_constraint(parameter_name parameter_a, std::uint64_t camera_a, parameter_name parameter_b,
                               std::uint64_t camera_b, double weight)
{
    Constraint c;
    c.residual = [=](RigParameters &rig) {
        const double first = rig.at(camera_a)[parameter_a];
        return (first - rig.at(camera_b)[parameter_b]) / weight;
    };
    // Camera and parameter are both compared, so two different parameters of one camera can be
    // tied to each other.
    c.derivative = [=](RigParameters &, std::uint64_t camera, parameter_name p) {
        if (camera == camera_a && p == parameter_a)
            return -1.0 / weight;
        if (camera == camera_b && p == parameter_b)
            return 1.0 / weight;
        return 0.0;
    };
    c.cameras = {camera_a, camera_b};
    return c;
}

Constraint is_const_constraint(parameter_name parameter, std::uint64_t camera, double value, double weight)
{
    return one_camera_constraint(
        camera, value, weight, [parameter](CameraParameters &P) { return P[parameter]; },
        [parameter](CameraParameters &, parameter_name p) -> TermDerivative {
            // The term is the parameter itself, so its slope is 1, which the builder turns into 1
            // / weight.
            if (p != parameter)
                return std::nullopt;
            return 1.0;
        });
}

PoseConstraint radial_pose_constraint(double value, double weight)
{
    PoseConstraint c;
    // With value 5, weight 1 and trans (3, 0, 0) the residual is 25 - 9 = 16 and the derivative by
    // TRANS_0 is 6.
    c.residual = [=](const ModelPose &pose) { return (value * value - pose.trans.squaredNorm()) / (weight * weight); };
    c.derivative = [=](const ModelPose &pose, pose_param_name p) {
        // TRANS_0 to TRANS_2 become 0 to 2; a rotation parameter gives a negative index and 0.0,
        // since turning the board leaves trans unchanged.
        const int i = p - TRANS_0;
        if (i < 0 || i > 2)
            return 0.0;
        const double w2 = weight * weight;
        return w2 == 0.0 ? 2.0 * pose.trans(i) : 2.0 * pose.trans(i) / w2;
    };
    return c;
}

} // namespace panocalib
