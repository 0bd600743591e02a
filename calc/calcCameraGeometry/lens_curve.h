#pragma once

#include "camera_calib.h"

namespace camgeom {

/* The radial lens of an intrinsic record: a normalised undistorted radius r is seen at
 * r (1 + k1 r^2 + k2 r^4 + k3 r^6). */
struct RadialLens {
    double fx, fy, cx, cy;
    double k1, k2, k3;
    uint32_t width, height;

    static RadialLens Of(const camera_calib_intrinsic_param &intrinsics);
    double Distorted(double r) const { return r * (1.0 + k1 * r * r + k2 * r * r * r * r + k3 * r * r * r * r * r * r); }
};

/* The lens curve blended with the identity by the dist ratio t: t D(r) + (1 - t) r, with 1 - t
 * formed in single precision; 0 for t outside 0..1. */
double BlendedRadius(const RadialLens &lens, float t, double r);

/* The largest undistorted normalised radius of the image corners (scaled by `scale`; the lens's
 * turning radius where a corner lies beyond the lens's reach), cut where the blended curve stops
 * rising. */
double MaxUndistortedRadius(const RadialLens &lens, float t, double scale);

} // namespace camgeom
