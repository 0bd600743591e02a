#pragma once

// The 17 camera parameters of the panorama lens model and the renderer's own projection
// through them. Written from the parameters' meanings alone, so that the renderer and the
// model under test share no code.
//
//   C        projection centre, rig millimetres
//   A        pointing axis (polar angle from +z, azimuth from +x towards +y)
//   H, V     image mapping: x = (M.H)/(M.A), y = (M.V)/(M.A) for a ray direction M
//   O        optical axis, about which lens projection and distortion are symmetric
//   rho0..2  radial distortion: distorted ratio = chi (1 + rho0 + rho1 chi^2 + rho2 chi^4)
//   L        lens projection: chi = tan(L theta)/L (L > 0), theta (L = 0), sin(L theta)/L (L < 0)
//
// Image coordinates: x = column, y = row, pixel centres at whole numbers.

#include "rigrender/Geometry.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace rigrender {

enum Parameter : int {
    C_0, C_1, C_2, A_th, A_ph, H_0, H_1, H_2, V_0, V_1, V_2, O_th, O_ph, rho_0, rho_1, rho_2, L,
    ParameterCount
};

// "C_0" ... "L", in parameter order.
const char *parameterName(int parameter);

class CameraModel
{
public:
    std::array<double, ParameterCount> p{};

    double &operator[](int parameter) { return p[parameter]; }
    double operator[](int parameter) const { return p[parameter]; }

    Vec3 centre() const { return {p[C_0], p[C_1], p[C_2]}; }
    Vec3 pointingAxis() const { return unitFromPolar(p[A_th], p[A_ph]); }
    Vec3 opticalAxis() const { return unitFromPolar(p[O_th], p[O_ph]); }
    Vec3 horizontal() const { return {p[H_0], p[H_1], p[H_2]}; }
    Vec3 vertical() const { return {p[V_0], p[V_1], p[V_2]}; }

    // Keys 0 to 16 as a parameter map (the form the panorama library keeps a camera in).
    std::map<int, double> toMap() const;
    static CameraModel fromMap(const std::map<int, double> &values);

    // Projection and back-projection; see CameraProjector. For many points, prepare a
    // CameraProjector once.
    bool project(Vec3 world, Vec2 *pixel) const;
    bool projectDirection(Vec3 direction, Vec2 *pixel) const;
    bool backProject(Vec2 pixel, Vec3 *direction) const;

    // Distorted ratio of an undistorted one, and the end of the polynomial's increasing
    // range (infinity when it increases everywhere).
    double distort(double chi) const;
    double distortionLimit() const;
    // Undistorted ratio of an angle from O (lens projection), and the largest angle for which
    // it still increases.
    double lensRatio(double theta) const;
    double lensAngleLimit() const;
};

// A camera model with its axes and limits worked out once, for many projections.
class CameraProjector
{
public:
    explicit CameraProjector(const CameraModel &model);
    // Prepared for a great many back-projections (rendering): cubic interpolation in a table
    // of the inverse distortion gives each bisection a start a few 1e-12 wide, and the
    // bisection stops at a relative width of 1e-11 (about 1e-8 px) instead of the last bit.
    static CameraProjector forManyRays(const CameraModel &model);

    // Image position of a world point. False where the model has no image of it: an angle
    // outside the lens projection's increasing range, a ratio beyond the increasing range
    // of the distortion polynomial, or a ray that the image plane does not meet in front.
    bool project(Vec3 world, Vec2 *pixel) const;
    // Same for a direction from the centre.
    bool projectDirection(Vec3 direction, Vec2 *pixel) const;
    // Unit ray direction of an image position, the exact inverse of projectDirection on its
    // valid range: linear inversion of the image mapping, bisection of the distortion
    // polynomial, inverse lens projection. False where no direction maps to the pixel.
    bool backProject(Vec2 pixel, Vec3 *direction) const;

    const CameraModel &model() const { return model_; }
    Vec3 centre() const { return c_; }

private:
    double undistort(double distorted, bool *ok) const;
    double bisect(double lo, double hi, double distorted, double tolerance) const;
    bool tableBracket(double distorted, double *lo, double *hi) const;
    bool inverseLens(double chi, double *sinTheta, double *cosTheta) const;

    CameraModel model_;
    Vec3 c_, a_, h_, v_, o_;
    double det_;
    double distortionLimit_;
    double distortionLimitValue_;
    double angleLimit_;
    bool distorted_;
    // Undistorted ratio and its slope over the distorted ratio at distorted ratios k * tableStep_.
    std::vector<double> inverseTable_;
    std::vector<double> inverseSlope_;
    double tableStep_ = 0.0;
    double tolerance_ = 0.0;
};

} // namespace rigrender
