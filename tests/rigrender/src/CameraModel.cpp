/*
 * Maps between viewing directions and pixels. Going forward, the angle from the optical axis
 * becomes a lens ratio chi, a polynomial turns chi into a distorted ratio, and a division by the
 * component along the pointing axis gives the pixel. Going back, the pixel gives the distorted
 * ratio, bisection recovers chi and the inverse lens curve gives the angle. CameraModel holds the
 * parameters, while CameraProjector keeps the axes and limits derived from them and, when made by
 * forManyRays, a table that shortens the bisection.
 */
#include "rigrender/CameraModel.h"

#include <algorithm>
#include <limits>

namespace rigrender {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Entry i names p[i], so the order must follow the parameter indices.
const char *const kParameterNames[ParameterCount] = {"C_0", "C_1", "C_2", "A_th", "A_ph", "H_0",
                                                     "H_1", "H_2", "V_0", "V_1", "V_2", "O_th",
                                                     "O_ph", "rho_0", "rho_1", "rho_2", "L"};

// Near L = 0 the tan and sin forms would divide by almost zero, so callers use chi = theta
// instead.
bool isLinearLens(double linearity) { return std::fabs(linearity) < 1e-12; }

} // namespace

const char *parameterName(int parameter)
{
    return parameter >= 0 && parameter < ParameterCount ? kParameterNames[parameter] : "";
}

std::map<int, double> CameraModel::toMap() const
{
    std::map<int, double> values;
    for (int i = 0; i < ParameterCount; ++i)
        values[i] = p[i];
    return values;
}

// Keys outside the parameter range are ignored, and a missing key leaves the default model's
// value.
CameraModel CameraModel::fromMap(const std::map<int, double> &values)
{
    CameraModel model;
    for (const auto &[key, value] : values)
        if (key >= 0 && key < ParameterCount)
            model.p[key] = value;
    return model;
}

double CameraModel::distort(double chi) const
{
    const double c2 = chi * chi;
    return chi * (1.0 + p[rho_0] + c2 * (p[rho_1] + c2 * p[rho_2]));
}

// Largest chi up to which distort() increases and can be inverted: infinite if it rises
// everywhere, 0 if it does not rise even at the axis. With rho0 = 0, rho1 = -0.1 and rho2 = 0, u =
// 1 / 0.3 = 3.33 and the limit is 1.83.
double CameraModel::distortionLimit() const
{
    // The derivative is (1 + rho0) + 3 rho1 u + 5 rho2 u^2 with u = chi^2; the range ends at
    // its first positive root.
    const double c0 = 1.0 + p[rho_0];
    const double c1 = 3.0 * p[rho_1];
    const double c2 = 5.0 * p[rho_2];
    if (!(c0 > 0.0))
        return 0.0;
    double u = kInfinity;
    if (c2 == 0.0) {
        if (c1 < 0.0)
            u = -c0 / c1;
    } else {
        const double disc = c1 * c1 - 4.0 * c2 * c0;
        if (disc >= 0.0) {
            const double root = std::sqrt(disc);
            for (double candidate : {(-c1 - root) / (2.0 * c2), (-c1 + root) / (2.0 * c2)})
                if (candidate > 0.0 && candidate < u)
                    u = candidate;
        }
    }
    return std::sqrt(u);
}

// L = -0.5 gives 2 sin(theta / 2), so 1.414 at 90 degrees; L = 1 gives tan(theta).
double CameraModel::lensRatio(double theta) const
{
    const double lin = p[L];
    if (isLinearLens(lin))
        return theta;
    return lin > 0.0 ? std::tan(lin * theta) / lin : std::sin(lin * theta) / lin;
}

// The angle where tan has its pole or sin its peak, capped at pi: 90 degrees for L = 1 or -1, 180
// for L = -0.5.
double CameraModel::lensAngleLimit() const
{
    const double lin = std::fabs(p[L]);
    if (isLinearLens(lin))
        return kPi;
    return std::min(kPi, kPi / (2.0 * lin));
}

// Sets up a new projector on each call, so a loop over many points should keep one
// CameraProjector.
bool CameraModel::project(Vec3 world, Vec2 *pixel) const
{
    return CameraProjector(*this).project(world, pixel);
}

bool CameraModel::projectDirection(Vec3 direction, Vec2 *pixel) const
{
    return CameraProjector(*this).projectDirection(direction, pixel);
}

bool CameraModel::backProject(Vec2 pixel, Vec3 *direction) const
{
    return CameraProjector(*this).backProject(pixel, direction);
}

// Members initialise in the order the class declares them, so the axes must be declared before
// det_, and distortionLimit_ before distortionLimitValue_.
CameraProjector::CameraProjector(const CameraModel &model)
    : model_(model)
    , c_(model.centre())
    , a_(model.pointingAxis())
    , h_(model.horizontal())
    , v_(model.vertical())
    , o_(model.opticalAxis())
    , det_(dot(a_, cross(v_, h_)))
    , distortionLimit_(model.distortionLimit())
    , distortionLimitValue_(std::isfinite(distortionLimit_) ? model.distort(distortionLimit_) : kInfinity)
    , angleLimit_(model.lensAngleLimit())
    , distorted_(model[rho_0] != 0.0 || model[rho_1] != 0.0 || model[rho_2] != 0.0)
{
}

bool CameraProjector::project(Vec3 world, Vec2 *pixel) const
{
    const Vec3 d = world - c_;
    if (dot(d, d) == 0.0)
        return false;
    return projectDirection(d, pixel);
}

bool CameraProjector::projectDirection(Vec3 direction, Vec2 *pixel) const
{
    const double z = dot(direction, o_);
    const Vec3 q = direction - z * o_;
    const double qn = norm(q);
    // atan2 does not depend on the direction's length and stays correct for z below 0, which
    // lenses wider than 90 degrees off axis need.
    const double theta = std::atan2(qn, z);
    if (!(theta < angleLimit_))
        return false;
    const double chi = model_.lensRatio(theta);
    if (!(chi < distortionLimit_))
        return false;
    Vec3 m = o_;
    if (qn > 0.0) {
        const double c2 = chi * chi;
        const double mu = model_[rho_0] + c2 * (model_[rho_1] + c2 * model_[rho_2]);
        // The ratio of m across the axis to m along it is (1 + mu) chi, the value backProject()
        // recovers as qn / zPrime.
        m = (qn / chi) * o_ + (1.0 + mu) * q;
    }
    const double along = dot(m, a_);
    if (!(along > 0.0))
        return false;
    pixel->x = dot(m, h_) / along;
    pixel->y = dot(m, v_) / along;
    return std::isfinite(pixel->x) && std::isfinite(pixel->y);
}

CameraProjector CameraProjector::forManyRays(const CameraModel &model)
{
    // As a power of two, the size makes the last node equal top exactly, so undistort() does not
    // reject it as past the limit.
    constexpr int kTableSize = 8192;
    CameraProjector projector(model);
    if (!projector.distorted_)
        return projector;
    // The table covers the distorted ratios up to the end of the increasing range, or up to
    // 8 (beyond 82 degrees for a pinhole) where the polynomial increases everywhere.
    const double top = std::min(projector.distortionLimitValue_, 8.0);
    if (!(top > 0.0))
        return projector;
    const double step = top / kTableSize;
    std::vector<double> table(kTableSize + 1), slope(kTableSize + 1);
    for (int k = 0; k <= kTableSize; ++k) {
        bool ok = false;
        // inverseTable_ is still empty here, so each node comes from the full bisection.
        const double chi = projector.undistort(k * step, &ok);
        const double c2 = chi * chi;
        const double rising = 1.0 + model[rho_0] + c2 * (3.0 * model[rho_1] + 5.0 * c2 * model[rho_2]);
        if (!ok || !(rising > 0.0))
            return projector;
        table[k] = chi;
        slope[k] = 1.0 / rising;
    }
    projector.tableStep_ = step;
    projector.inverseTable_ = std::move(table);
    projector.inverseSlope_ = std::move(slope);
    projector.tolerance_ = 1e-11;
    return projector;
}

// Needs distort() to increase over lo .. hi with the root between them. The width test is relative
// to hi; for a root at 0 it is the count of 200 that ends the loop.
double CameraProjector::bisect(double lo, double hi, double distorted, double tolerance) const
{
    for (int i = 0; i < 200 && hi - lo > tolerance * hi; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (!(mid > lo && mid < hi))
            break;
        if (model_.distort(mid) < distorted)
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

bool CameraProjector::tableBracket(double distorted, double *lo, double *hi) const
{
    const double position = distorted / tableStep_;
    const int k = static_cast<int>(position);
    // The last node has no cell above it; lo and hi then stay untouched and undistort() goes on
    // with its full range.
    if (k < 0 || k + 1 >= static_cast<int>(inverseTable_.size()))
        return false;
    // The polynomial increases, so the table cell brackets the root. Cubic (Hermite)
    // interpolation within it is good to far below 1e-12, so a bracket that narrow about it
    // is tried first.
    const double cellLo = inverseTable_[k];
    const double cellHi = inverseTable_[k + 1];
    const double t = position - k;
    const double h00 = (1.0 + 2.0 * t) * (1.0 - t) * (1.0 - t);
    const double h10 = t * (1.0 - t) * (1.0 - t);
    const double h01 = t * t * (3.0 - 2.0 * t);
    const double h11 = t * t * (t - 1.0);
    const double guess = h00 * cellLo + h10 * tableStep_ * inverseSlope_[k] + h01 * cellHi
        + h11 * tableStep_ * inverseSlope_[k + 1];
    const double margin = 2e-12 * (1.0 + guess);
    // Evaluating the polynomial on both sides proves that the narrow bracket holds the root. At
    // guess = 1 its width is 8e-12, already within the 1e-11 tolerance, so bisect() returns the
    // midpoint at once.
    if (model_.distort(guess - margin) <= distorted && model_.distort(guess + margin) >= distorted) {
        *lo = std::max(cellLo, guess - margin);
        *hi = std::min(cellHi, guess + margin);
    } else {
        *lo = cellLo;
        *hi = cellHi;
    }
    return true;
}

double CameraProjector::undistort(double distorted, bool *ok) const
{
    *ok = true;
    if (!distorted_)
        return distorted;
    double lo = 0.0;
    double hi = distortionLimit_;
    if (!inverseTable_.empty() && tableBracket(distorted, &lo, &hi))
        return bisect(lo, hi, distorted, tolerance_);
    if (std::isfinite(hi)) {
        if (!(distortionLimitValue_ >= distorted)) {
            *ok = false;
            return 0.0;
        }
    } else {
        // No upper limit is known, so hi doubles until it passes the root: with rho0 = -0.5 alone
        // and distorted = 3, hi = 3 gives 1.5 and hi = 6 gives 3.
        hi = std::max(1.0, distorted);
        for (int grow = 0; grow < 64 && model_.distort(hi) < distorted; ++grow)
            hi *= 2.0;
        if (!(model_.distort(hi) >= distorted)) {
            *ok = false;
            return 0.0;
        }
    }
    return bisect(lo, hi, distorted, tolerance_);
}

bool CameraProjector::backProject(Vec2 pixel, Vec3 *direction) const
{
    // The direction whose image is the pixel, scaled so that M.A = 1: it is perpendicular to
    // both H - x A and V - y A.
    if (det_ == 0.0)
        return false;
    const Vec3 m = (1.0 / det_) * cross(v_ - pixel.y * a_, h_ - pixel.x * a_);

    // Projection gives m a positive part along the optical axis, so a pixel without one has no
    // viewing direction.
    const double zPrime = dot(m, o_);
    if (!(zPrime > 0.0))
        return false;
    const Vec3 q = m - zPrime * o_;
    const double qn = norm(q);
    if (qn == 0.0) {
        *direction = o_;
        return true;
    }
    bool ok = false;
    const double chi = undistort(qn / zPrime, &ok);
    if (!ok || !(chi < distortionLimit_))
        return false;

    // The angle is rebuilt in the plane of q and the optical axis, which gives a unit direction.
    double sinTheta, cosTheta;
    if (!inverseLens(chi, &sinTheta, &cosTheta))
        return false;
    *direction = sinTheta / qn * q + cosTheta * o_;
    return true;
}

// Inverse of lensRatio(), returning sine and cosine because backProject() needs no angle. For L =
// -0.5 and chi = 1.414, s = -0.707 and c = 0.707, so the sine is 1 and the cosine 0: 90 degrees.
bool CameraProjector::inverseLens(double chi, double *sinTheta, double *cosTheta) const
{
    const double lin = model_[L];
    // The common lenses in closed form: pinhole, half-angle fisheye, orthographic.
    if (lin == 1.0) {
        const double r = 1.0 / std::sqrt(1.0 + chi * chi);
        *sinTheta = chi * r;
        *cosTheta = r;
        return true;
    }
    if (lin == -0.5 || lin == -1.0) {
        const double s = lin * chi; // -sin of the half angle, or -sin of the angle
        if (!(s > -1.0))
            return false; // at or beyond the lens's largest angle
        const double c = std::sqrt(1.0 - s * s);
        if (lin == -1.0) {
            *sinTheta = -s;
            *cosTheta = c;
        } else {
            *sinTheta = -2.0 * s * c;
            *cosTheta = 1.0 - 2.0 * s * s;
        }
        return true;
    }
    double theta = chi;
    if (!isLinearLens(lin)) {
        if (lin > 0.0) {
            theta = std::atan(lin * chi) / lin;
        } else {
            const double s = lin * chi;
            if (s < -1.0)
                return false;
            theta = std::asin(s) / lin;
        }
    }
    // The arcsine can pass the cap of pi: L = -0.25 and chi = 3 give theta = 3.39, which is
    // refused.
    if (!(theta < angleLimit_))
        return false;
    *sinTheta = std::sin(theta);
    *cosTheta = std::cos(theta);
    return true;
}

} // namespace rigrender
