/*
 * Projects board points into a camera with a generalised lens and, on request, differentiates the
 * image coordinates by the chain rule. The forward pass splits each point into a part along the
 * optical axis and a part across it, bends the angle between them, applies radial distortion and
 * divides by the depth along A. Its intermediates are kept, because the derivative pass walks the
 * same steps in the same order and builds each layer from the ones before. Clamping of angle and
 * radius takes place only when no derivatives are wanted.
 */
#include "model/projection.h"

#include "model/rotations.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace panocalib {

namespace {

using Eigen::ArrayXd;
using Eigen::Index;
using Eigen::MatrixX3d;
using Eigen::Vector3d;
using Eigen::VectorXd;

// Below this the lens formulas and their derivatives switch to their limits at L = 0, where they
// would otherwise divide 0 by 0.
constexpr double kLinearityEpsilon = 1e-8;

// The model's values, read with operator[] (a missing one is added with 0.0).
struct LensModel {
    Vector3d C, A, H, V, O;
    AnglePair a, o;
    double rho0, rho1, rho2, linearity;

    explicit LensModel(CameraParameters &m)
    {
        C = Vector3d(m[C_0], m[C_1], m[C_2]);
        a = {m[A_th], m[A_ph]};
        H = Vector3d(m[H_0], m[H_1], m[H_2]);
        V = Vector3d(m[V_0], m[V_1], m[V_2]);
        o = {m[O_th], m[O_ph]};
        rho0 = m[rho_0];
        rho1 = m[rho_1];
        rho2 = m[rho_2];
        linearity = m[L];
        // A and O are stored as two angles and so have unit length by construction, which the
        // split along O relies on. H and V are taken as they stand.
        A = angles_to_unit_vector(a.theta, a.phi);
        O = angles_to_unit_vector(o.theta, o.phi);
    }
};

// The intermediates of one projection, each one value (or one row) per point.
struct Intermediates {
    Eigen::Matrix3d R;
    MatrixX3d Pc, Q, M;
    VectorXd z, Qn, theta, chi, z_prime, mu, r_alpha;
    Eigen::Array<bool, Eigen::Dynamic, 1> on_axis; // Q_n = 0 in front of the camera
};

// Maps the angle off the axis to a radius. L = 1 gives tan(theta), the pinhole camera; L = -1
// gives sin(theta); towards L = 0 both branches tend to theta itself.
VectorXd lens_ratio(const VectorXd &theta, double linearity)
{
    if (std::abs(linearity) < kLinearityEpsilon)
        return theta;
    // sin(L theta) / (L cos(max(0, L theta))): tan(L theta) / L for L > 0, sin(L theta) / L below.
    const ArrayXd angle = linearity * theta.array();
    // Both branches are turned into ArrayXd because the tan and sin expressions have different
    // types, which the conditional operator could not join.
    return ((linearity > 0.0 ? ArrayXd(angle.tan()) : ArrayXd(angle.sin())) / linearity).matrix();
}

Intermediates project_forward(const Eigen::MatrixXd &points, const LensModel &lens, const Vector3d &r,
                              const Vector3d &t, bool bounded)
{
    Intermediates f;
    f.R = rodri_to_rot(r);
    f.Pc = (points * f.R.transpose()).rowwise() + (t - lens.C).transpose(); // W - C, W = R p + t
    // z is the length along O and Q the remainder at right angles to it. With O = (0, 0, 1) and
    // the point (3, 4, 12) in Pc, z is 12, Q is (3, 4, 0) and Qn is 5. With L = 1, chi is then
    // 5/12 and z_prime is 12 again, so without distortion M equals Pc.
    f.z = f.Pc * lens.O;
    f.Q = f.Pc - f.z * lens.O.transpose();
    f.Qn = f.Q.rowwise().norm();
    f.theta = f.Qn.binaryExpr(f.z, [](double q, double z) { return std::atan2(q, z); });
    // Keeps L theta within a quarter turn. Past it tan would jump to negative values and sin would
    // fall again, so a point far off the axis could land inside the image. For L = 1 the limit is
    // pi / 2, for L = 0.5 it is pi.
    if (bounded && lens.linearity != 0.0) {
        const double limit = M_PI / (2.0 * std::abs(lens.linearity));
        f.theta = f.theta.cwiseMax(-limit).cwiseMin(limit);
    }
    f.chi = lens_ratio(f.theta, lens.linearity);
    // On the axis Q_n / chi is 0 / 0; its limit there is z.
    f.on_axis = (f.Qn.array() == 0.0) && (f.z.array() > 0.0);
    f.z_prime = f.on_axis.select(f.z, f.Qn.cwiseQuotient(f.chi));

    // A copy is clamped, for the distortion only; z_prime above and the stored f.chi keep the
    // unclamped radius.
    ArrayXd chi = f.chi.array();
    if (bounded) {
        const double b = distortion_increasing_bound(lens.rho0, lens.rho1, lens.rho2);
        chi = chi.max(-b).min(b);
    }
    const ArrayXd chi2 = chi.square();
    // With rho1 = 0.1, the others 0 and chi = 0.5, mu is 0.025 and the part across the axis grows
    // by the factor 1.025.
    f.mu = (lens.rho0 + lens.rho1 * chi2 + lens.rho2 * chi2.square()).matrix();
    f.M = f.Q.array().colwise() * (1.0 + f.mu.array());
    f.M += f.z_prime * lens.O.transpose();
    f.r_alpha = (f.M * lens.A).cwiseInverse();
    return f;
}

// d chi / d LAMBDA, through L = sqrt(LAMBDA) or -sqrt(-2 LAMBDA).
VectorXd lens_ratio_by_lambda(const VectorXd &theta, double linearity)
{
    // The inner derivative is 1 / (2 L) for positive L and -1 / L for negative L. With these, both
    // branches tend to theta^3 / 3 at L = 0, so the derivative by LAMBDA is continuous across zero
    // although two different lens formulas meet there.
    const ArrayXd th = theta.array();
    if (std::abs(linearity) < kLinearityEpsilon)
        return (th.cube() / 3.0).matrix();
    const ArrayXd angle = linearity * th, s = angle.sin(), c = angle.cos();
    const double l3 = linearity * linearity * linearity;
    if (linearity > 0.0)
        return ((angle - s * c) / (2.0 * l3 * c.square())).matrix();
    return ((s - angle * c) / l3).matrix();
}

bool wanted(const std::set<int> &requested, int key)
{
    return requested.count(key) != 0;
}

MatrixX3d unit_rows(Index n, int axis)
{
    MatrixX3d rows = MatrixX3d::Zero(n, 3);
    rows.col(axis).setOnes();
    return rows;
}

// Rows 1 to 3 of the chain: the board points in the rig, the camera centre and the optical axis.
void direct_inputs(PointDerivatives &dW, VectorDerivatives &dC, VectorDerivatives &dO, const Eigen::MatrixXd &points,
                   const LensModel &lens, const Vector3d &r, const Eigen::Matrix3d &R, const std::set<int> &requested)
{
    const Index n = points.rows();
    if (wanted(requested, ROD_0) || wanted(requested, ROD_1) || wanted(requested, ROD_2)) {
        // One call yields the derivatives by all three rotation components, so it is made once if
        // at least one of them is wanted. The key arithmetic here and below needs the enumerators
        // of each triple to be consecutive.
        const std::array<Eigen::Matrix3d, 3> dR = rodri_to_rot_derivatives(r, R);
        for (int i = 0; i < 3; ++i)
            if (wanted(requested, ROD_0 + i))
                dW.set(ROD_0 + i, points * dR[i].transpose());
    }
    for (int i = 0; i < 3; ++i) {
        // W = R p + t, so a step in one translation component moves every point by the same unit
        // vector.
        if (wanted(requested, TRANS_0 + i))
            dW.set(TRANS_0 + i, unit_rows(n, i));
        if (wanted(requested, C_0 + i))
            dC.set(C_0 + i, Vector3d::Unit(i));
    }
    if (wanted(requested, O_th))
        dO.set(O_th, unit_vector_dtheta(lens.o.theta, lens.o.phi));
    if (wanted(requested, O_ph))
        dO.set(O_ph, unit_vector_dphi(lens.o.theta, lens.o.phi));
}

// Rows 4 to 15 of the chain: every layer holds the requested keys its inputs depend on.
void differentiate_projection(DerivativeColumns &dX, DerivativeColumns &dY, const Eigen::MatrixXd &points,
                              const LensModel &lens, const Intermediates &f, const VectorXd &X, const VectorXd &Y,
                              const Vector3d &r, const std::set<int> &requested)
{
    const Index n = points.rows();
    const Vector3d &O = lens.O;
    // The inputs start from a zero of the right shape. merged_keys joins the keys of several
    // layers, so a formula can ask a layer for a key that another layer contributed.
    PointDerivatives dW(MatrixX3d::Zero(n, 3));
    VectorDerivatives dC(Vector3d::Zero()), dO(Vector3d::Zero());
    direct_inputs(dW, dC, dO, points, lens, r, f.R, requested);

    PointDerivatives dPc =
        make_derivative_dict<MatrixX3d>(f.Pc, derivative_of_row_offset(dW, dC), merged_keys(dW, dC), requested);
    ScalarDerivatives dz = make_derivative_dict<VectorXd>(f.z, derivative_of_row_dot(dPc, O, f.Pc, dO),
                                                          merged_keys(dPc, dO), requested);
    // The product rule on z O: either the depth or the axis may depend on the parameter.
    PointDerivatives dQ = make_derivative_dict<MatrixX3d>(
        f.Q, [&](int k) -> MatrixX3d { return dPc[k] - dz[k] * O.transpose() - f.z * dO[k].transpose(); },
        merged_keys(dPc, dz, dO), requested);

    // |Q| has no derivative on the axis; there every later layer takes its limit instead.
    const VectorXd inverse_Qn = (f.Qn.array() == 0.0).select(0.0, f.Qn.cwiseInverse());
    ScalarDerivatives dQn = make_derivative_dict<VectorXd>(
        f.Qn, [&](int k) -> VectorXd { return f.Q.cwiseProduct(dQ[k]).rowwise().sum().cwiseProduct(inverse_Qn); },
        merged_keys(dQ), requested);

    const VectorXd inverse_r2 = (f.z.array().square() + f.Qn.array().square()).inverse().matrix();
    ScalarDerivatives dtheta = make_derivative_dict<VectorXd>(
        f.theta,
        [&](int k) -> VectorXd {
            return (f.z.cwiseProduct(dQn[k]) - f.Qn.cwiseProduct(dz[k])).cwiseProduct(inverse_r2);
        },
        merged_keys(dQn, dz), requested);

    const ArrayXd lens_angle = lens.linearity * f.theta.array();
    // The derivative of tan(L theta) / L is 1 / cos^2, that of sin(L theta) / L is cos. At L = 0
    // the second gives 1, which matches chi = theta.
    const VectorXd chi_by_theta = lens.linearity > 0.0 ? VectorXd(lens_angle.cos().square().inverse().matrix())
                                                       : VectorXd(lens_angle.cos().matrix());
    ScalarDerivatives dchi = make_derivative_dict<VectorXd>(
        f.chi, [&](int k) -> VectorXd { return chi_by_theta.cwiseProduct(dtheta[k]); }, merged_keys(dtheta),
        requested);
    // LAMBDA enters the chain here, so it has to be added before dz_prime and dmu take their keys
    // from dchi. No layer sets a derivative under L itself.
    if (wanted(requested, LAMBDA))
        dchi.set(LAMBDA, lens_ratio_by_lambda(f.theta, lens.linearity));

    const VectorXd inverse_chi2 = f.chi.array().square().inverse().matrix();
    ScalarDerivatives dz_prime = make_derivative_dict<VectorXd>(
        f.z_prime,
        [&](int k) -> VectorXd {
            // The quotient rule for Qn / chi. On the axis it divides by zero and may give NaN, but
            // the select below drops those rows and takes the derivative of z.
            const VectorXd off_axis = (f.chi.cwiseProduct(dQn[k]) - f.Qn.cwiseProduct(dchi[k])).cwiseProduct(inverse_chi2);
            return f.on_axis.select(dz[k], off_axis);
        },
        merged_keys(dQn, dchi), requested);

    const ArrayXd chi = f.chi.array();
    const VectorXd mu_by_chi = (2.0 * lens.rho1 * chi + 4.0 * lens.rho2 * chi.cube()).matrix();
    ScalarDerivatives dmu = make_derivative_dict<VectorXd>(
        f.mu, [&](int k) -> VectorXd { return mu_by_chi.cwiseProduct(dchi[k]); }, merged_keys(dchi), requested);
    // mu is linear in the three coefficients, so their derivatives are the powers 1, chi^2 and
    // chi^4.
    if (wanted(requested, rho_0))
        dmu.set(rho_0, VectorXd::Ones(n));
    if (wanted(requested, rho_1))
        dmu.set(rho_1, chi.square().matrix());
    if (wanted(requested, rho_2))
        dmu.set(rho_2, chi.square().square().matrix());

    const ArrayXd one_plus_mu = 1.0 + f.mu.array();
    PointDerivatives dM = make_derivative_dict<MatrixX3d>(
        f.M,
        [&](int k) -> MatrixX3d {
            MatrixX3d d = f.Q.array().colwise() * dmu[k].array();
            d.array() += dQ[k].array().colwise() * one_plus_mu;
            d += dz_prime[k] * O.transpose() + f.z_prime * dO[k].transpose();
            return d;
        },
        merged_keys(dz_prime, dO, dmu, dQ), requested);

    // da holds the derivative of the denominator M.A, not of its inverse r_alpha; the quotient
    // rule below expects it so.
    ScalarDerivatives da = make_derivative_dict<VectorXd>(
        f.r_alpha, [&](int k) -> VectorXd { return dM[k] * lens.A; }, merged_keys(dM), requested);
    if (wanted(requested, A_th))
        da.set(A_th, f.M * unit_vector_dtheta(lens.a.theta, lens.a.phi));
    if (wanted(requested, A_ph))
        da.set(A_ph, f.M * unit_vector_dphi(lens.a.theta, lens.a.phi));

    // Rows 14 and 15: the image coordinate (M.axis) r_alpha.
    const std::vector<int> image_keys = merged_keys(dM, da);
    auto image_derivatives = [&](const Vector3d &axis, const VectorXd &coordinate) {
        return make_derivative_dict<VectorXd>(
            coordinate,
            [&](int k) -> VectorXd {
                // With M.H = 6 and M.A = 3 the coordinate is 2; if the numerator changes at rate 1
                // and the denominator at 0.2, the result is (1 - 2 * 0.2) / 3 = 0.2.
                return (dM[k] * axis - coordinate.cwiseProduct(da[k])).cwiseProduct(f.r_alpha);
            },
            image_keys, requested);
    };
    DerivativeColumns newX = image_derivatives(lens.H, X);
    DerivativeColumns newY = image_derivatives(lens.V, Y);
    // H acts on X alone and V on Y alone, both linearly. These columns are set without consulting
    // requested.
    for (int i = 0; i < 3; ++i) {
        const VectorXd by_vector = f.M.col(i).cwiseProduct(f.r_alpha);
        newX.set(H_0 + i, by_vector);
        newY.set(V_0 + i, by_vector);
    }
    dX = std::move(newX);
    dY = std::move(newY);
}

} // namespace

// Finds the radius up to which chi (1 + mu) still increases. Its slope is 1 + rho0 + 3 rho1 u + 5
// rho2 u^2 with u = chi^2, and the bound is the root of the smallest positive solution. For rho0 =
// 0, rho1 = -1, rho2 = 0.4 the solutions are 1 and 0.5, so the bound is about 0.707.
double distortion_increasing_bound(double rho0, double rho1, double rho2)
{
    constexpr double kNoBound = 1e12;
    if (std::abs(rho1) * 1e-12 <= std::abs(rho2)) {
        const double D = 9.0 * rho1 * rho1 - 20.0 * (1.0 + rho0) * rho2;
        // Has to come before the divisions: with rho1 and rho2 both 0 the first branch is taken, D
        // is 0, and this return avoids dividing by rho2.
        if (D <= 0.0)
            return kNoBound;
        const double u_plus = (-3.0 * rho1 + std::sqrt(D)) / (10.0 * rho2);
        const double u_minus = (-3.0 * rho1 - std::sqrt(D)) / (10.0 * rho2);
        double b = kNoBound;
        if (u_plus > 0.0)
            b = std::sqrt(u_plus);
        if (u_minus > 0.0 && std::sqrt(u_minus) < b)
            b = std::sqrt(u_minus);
        return b;
    }
    // rho2 is negligible here, leaving a linear equation. rho1 cannot be 0, as that would have met
    // the first condition. With rho0 = 0 and rho1 = -1/3, u is 1 and so is the bound.
    const double u = -(1.0 + rho0) / (3.0 * rho1);
    if (std::abs(rho1) <= 1e-12 || !(u > 0.0))
        return kNoBound;
    return std::sqrt(u);
}

void project_points(VectorXd &X, VectorXd &Y, DerivativeColumns &dX, DerivativeColumns &dY,
                    const Eigen::MatrixXd &points, CameraParameters &model, const Vector3d &r, const Vector3d &t,
                    bool differentiate, const std::set<int> &requested)
{
    const LensModel lens(model);
    if (points.cols() != 3)
        throw std::invalid_argument("project_points: board points must have three columns");
    // Derivatives are formed from the unclamped formulas, so values computed together with them
    // must be unclamped too.
    const Intermediates f = project_forward(points, lens, r, t, !differentiate);
    // X and Y have to be ready before the derivative pass, whose quotient rule reads them. A point
    // with M.A = 0 gets coordinates that are not finite.
    X = (f.M * lens.H).cwiseProduct(f.r_alpha);
    Y = (f.M * lens.V).cwiseProduct(f.r_alpha);
    if (differentiate)
        differentiate_projection(dX, dY, points, lens, f, X, Y, r, requested);
}

} // namespace panocalib
