#include "lens_curve.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace camgeom {

namespace {

constexpr int kUndistortIterations = 100;
constexpr double kUndistortTolerance = 1e-5;
constexpr int kRadiusSamples = 1000;
// Past a root of the slope by this share of its radius, a true turn has the slope below 0.
constexpr double kTurnProbe = 1e-6;

/* Removes the lens distortion from a normalised point by fixed-point iteration. */
cv::Point2d Undistort(const RadialLens &lens, cv::Point2d q)
{
    cv::Point2d p = q;
    double previous = 1.0;
    for (int i = 0; i < kUndistortIterations; ++i) {
        const double r2 = p.dot(p);
        const double c = 1.0 + lens.k1 * r2 + lens.k2 * r2 * r2 + lens.k3 * r2 * r2 * r2;
        double w = 1.0;
        if (c <= 0.0) {
            printf("wrong cdist in remove distortion...\n");
            printf("wronged pst3_d_pt_u_in.x: %lf pst3_d_pt_u_in.y: %lf r2: %lf r4: %lf r6: %lf kc0: %lf, kc1: %lf "
                   "kc2: %lf  cdist: %lf\n",
                   p.x, p.y, r2, r2 * r2, r2 * r2 * r2, lens.k1, lens.k2, lens.k3, c);
            printf("wronged pst3_d_pt_d.x: %lf pst3_d_pt_d.y: %lf \n", q.x, q.y);
        } else {
            w = 1.0 / c;
            p = w * q;
        }
        if (std::fabs(w - previous) <= kUndistortTolerance)
            break;
        previous = w;
    }
    return p;
}

/* The image corners through the inverse camera matrix, their x and y multiplied by scale. */
void NormalisedCorners(const RadialLens &lens, double scale, cv::Point2d corners[4])
{
    const cv::Matx33d camera(lens.fx, 0, lens.cx, 0, lens.fy, lens.cy, 0, 0, 1);
    const cv::Matx33d inverse = camera.inv(cv::DECOMP_LU);
    const double w = lens.width;
    const double h = lens.height;
    const cv::Vec3d pixels[4] = {{0, 0, 1}, {w - 1, 0, 1}, {w - 1, h - 1, 1}, {0, h - 1, 1}};
    for (int i = 0; i < 4; ++i) {
        const cv::Vec3d n = inverse * pixels[i];
        corners[i] = cv::Point2d(n[0] * scale, n[1] * scale);
    }
}

/* The slope of the lens curve, 1 + 3 k1 r^2 + 5 k2 r^4 + 7 k3 r^6. */
double Slope(const RadialLens &lens, double r)
{
    const double s = r * r;
    return 1.0 + 3.0 * lens.k1 * s + 5.0 * lens.k2 * s * s + 7.0 * lens.k3 * s * s * s;
}

/* The first radius at which the lens curve turns from rising to falling; infinity when it never
 * does. The turns are the roots s = r^2 of 7 k3 s^3 + 5 k2 s^2 + 3 k1 s + 1. */
double TurningRadius(const RadialLens &lens)
{
    const cv::Matx14d coefficients(7.0 * lens.k3, 5.0 * lens.k2, 3.0 * lens.k1, 1.0);
    cv::Mat roots;
    const int count = cv::solveCubic(coefficients, roots);
    double turn = std::numeric_limits<double>::infinity();
    for (int i = 0; i < count; ++i) {
        const double s = roots.at<double>(i);
        if (!(s > 0.0 && std::sqrt(s) < turn))
            continue;
        const double r = std::sqrt(s);
        if (Slope(lens, r * (1.0 + kTurnProbe)) < 0.0)
            turn = r;
    }
    return turn;
}

/* The largest undistorted radius of the image corners. A corner beyond what the lens curve
 * reaches before it first turns back has none: the lens's field ends at the turn, and that is
 * the radius then. */
double CornersUndistortedRadius(const RadialLens &lens, double scale)
{
    cv::Point2d corners[4];
    NormalisedCorners(lens, scale, corners);
    const double turn = TurningRadius(lens);
    if (!std::isinf(turn)) {
        const double reach = lens.Distorted(turn);
        for (const cv::Point2d &q : corners)
            if (!(std::sqrt(q.dot(q)) <= reach))
                return turn;
    }
    double largest = 0.0;
    for (const cv::Point2d &corner : corners) {
        const cv::Point2d p = Undistort(lens, corner);
        largest = std::max(largest, p.dot(p));
    }
    return std::sqrt(largest);
}

} // namespace

RadialLens RadialLens::Of(const camera_calib_intrinsic_param &in)
{
    return {in.focal_lengths[0],  in.focal_lengths[1], in.dPrincipalPoint[0], in.dPrincipalPoint[1],
            in.dist_coeffs[0],    in.dist_coeffs[1],   in.dist_coeffs[2],     in.image_width,
            in.image_height};
}

double BlendedRadius(const RadialLens &lens, float t, double r)
{
    if (!(t >= 0.0f && t <= 1.0f))
        return 0.0;
    const float rest = 1.0f - t;
    return t * lens.Distorted(r) + rest * r;
}

double MaxUndistortedRadius(const RadialLens &lens, float t, double scale)
{
    const double e = CornersUndistortedRadius(lens, scale);

    // Outside 0..1 the blended curve is 0 everywhere, every sample ties and the cut is e itself.
    double r = 0.0;
    double peak = BlendedRadius(lens, t, 0.0);
    double rising = 0.0;
    for (int i = 1; i < kRadiusSamples; ++i) {
        r += e / (kRadiusSamples - 1);
        const double v = BlendedRadius(lens, t, r);
        if (v >= peak) {
            peak = v;
            rising = r;
        }
    }
    return std::min(e, rising);
}

} // namespace camgeom
