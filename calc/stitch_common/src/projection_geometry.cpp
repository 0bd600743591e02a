/*
 * Turns a projection request and a start matrix into a fixed-point transform of centre, focal
 * lengths and rotation. In projection_transform_compute the centre saturates into int32, each
 * focal length comes from an output size and a field of view by the projection mode, and the start
 * matrix is turned twice, then mirrored, then rounded to Q2.30. Turns and mirrors multiply from
 * the right, so their order matters. No state is kept between calls.
 */
#include "projection_geometry.h"

#include <cmath>
#include <cstdint>

namespace stitchcommon {

namespace {

constexpr double kSmallHalfAngle = 0.0872664626;   // 5 degrees
constexpr double kWideHalfAngle = 0.97738438112;   // 56 degrees
constexpr double kWideSpan = 2.9651219370457906;   // 2 tan(56 degrees)
constexpr double kSmallSpan = 0.1749773270524194;  // 2 tan(5 degrees)
constexpr double kSmallFullAngle = 0.1745329252;   // 10 degrees
constexpr std::int32_t kMinFocal = 129;

// Radians, from a field of view in hundredths of a degree: 9000 is 90 degrees and gives about
// 0.785.
double half_angle(std::uint32_t fov)
{
    return fov / 100.0 * 0.5 / 180.0 * kPi10;
}

// Width of the image plane at distance 1. The limits at 5 and 56 degrees keep the tangent away
// from its pole at 90 degrees and the later divisor above zero.
double rectilinear_span(double half)
{
    if (half > kWideHalfAngle)
        return kWideSpan;
    if (half < kSmallHalfAngle)
        return kSmallSpan;
    return 2.0 * std::tan(half);
}

double full_angle_x(double half)
{
    if (half > 6.2831853072)
        return 12.5663706144;
    if (half < kSmallHalfAngle)
        return kSmallFullAngle;
    return 2.0 * half;
}

double full_angle_y(double half)
{
    if (half > kPi10)
        return 6.2831853072;
    if (half < kSmallHalfAngle)
        return kSmallFullAngle;
    return 2.0 * half;
}

std::int32_t focal(double value)
{
    // A wide output over a narrow angle can take a focal length past the int32 range: it saturates.
    if (value + 0.5 >= 2147483647.0)
        return INT32_MAX;
    // The cast drops the fraction, so adding 0.5 rounds: 959.6 becomes 960, while 100.2 becomes
    // 100 and is raised to 129.
    const auto rounded = static_cast<std::int32_t>(value + 0.5);
    return rounded < kMinFocal ? kMinFocal : rounded;
}

std::int32_t centre_fixed(std::int32_t centre)
{
    // A pixel is 131072 units and half of one is taken off: 960 gives 125763584, which is 959.5
    // pixels. At 16384 the formula itself still fits and yields this same limit.
    if (centre > 16384)
        return 0x7FFF0000;
    if (centre < -16384)
        return static_cast<std::int32_t>(0x80000000u);
    // -16384 itself lands half a pixel below the int32 range: it saturates like the values below.
    const double value = static_cast<double>(centre) * 131072.0 - 65536.0;
    return value < -2147483648.0 ? static_cast<std::int32_t>(0x80000000u) : static_cast<std::int32_t>(value);
}

int mirror(double *matrix, int column)
{
    if (!matrix)
        return -1;
    double flip[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    flip[column * 4] = -1.0;
    // mat3_mul reads its inputs while it writes, so the matrix cannot be both input and output.
    double copy[9];
    for (int k = 0; k < 9; ++k)
        copy[k] = matrix[k];
    mat3_mul_checked(copy, flip, matrix);
    return 0;
}

} // namespace

void mat3_mul(const double *a, const double *b, double *out)
{
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 3; ++i)
            out[r * 3 + i] = (a[r * 3] * b[i] + a[r * 3 + 1] * b[3 + i]) + a[r * 3 + 2] * b[6 + i];
}

void mat3_mul_checked(const double *a, const double *b, double *out)
{
    if (a && b && out)
        mat3_mul(a, b, out);
}

int rotation_mirror_x(double *matrix)
{
    return mirror(matrix, 0);
}

int rotation_mirror_y(double *matrix)
{
    return mirror(matrix, 1);
}

int rotation_apply_ypr(const double *matrix, double yaw, double pitch, double roll, double *out)
{
    if (!matrix || !out)
        return -1;
    const double a = -yaw * kPi10 / 180.0;
    const double b = pitch * kPi10 / 180.0;
    const double c = -roll * kPi10 / 180.0;
    const double ry[9] = {std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a)};
    const double rp[9] = {1, 0, 0, 0, std::cos(b), -std::sin(b), 0, std::sin(b), std::cos(b)};
    const double rr[9] = {std::cos(c), -std::sin(c), 0, std::sin(c), std::cos(c), 0, 0, 0, 1};
    double first[9];
    double second[9];
    mat3_mul(matrix, ry, first);
    mat3_mul(first, rp, second);
    // out is written only here, from local arrays, so it may be the same array as matrix.
    mat3_mul(second, rr, out);
    return 0;
}

std::int32_t round_half_away(double value)
{
    return static_cast<std::int32_t>(std::round(value));
}

int projection_transform_compute(const double *start, const projection_request *request,
                                 projection_transform *transform)
{
    if (!start || !request || !transform)
        return -1;
    transform->centre.x = centre_fixed(request->s32CentreX);
    transform->centre.y = centre_fixed(request->s32CentreY);

    const double hx = half_angle(request->u32FOVX);
    const double hy = half_angle(request->u32FOVY);
    const double width = request->u32OutWidth;
    const double height = request->u32OutHeight;
    switch (request->enPrjMode) {
    case 0:
        transform->focal_length_x = focal(width * kPi10 / full_angle_x(hx));
        transform->focal_length_y = focal(height * kPi10 * 0.5 / full_angle_y(hy));
        break;
    case 1:
        transform->focal_length_x = focal(width / rectilinear_span(hx));
        transform->focal_length_y = focal(height / rectilinear_span(hy));
        break;
    case 2:
        transform->focal_length_x = focal(width * kPi10 / full_angle_x(hx));
        transform->focal_length_y = focal(height / rectilinear_span(hy));
        break;
    default:
        transform->focal_length_x = kMinFocal;
        transform->focal_length_y = kMinFocal;
        break;
    }

    // stORIRotation is applied first and stRotation to its result; swapping them would give
    // another orientation. The mirrors come last and negate columns of the finished matrix.
    double turned[9];
    double m[9];
    const projection_angles &ori = request->stORIRotation;
    const projection_angles &rot = request->stRotation;
    rotation_apply_ypr(start, ori.yaw / 100.0, ori.pitch / 100.0, ori.roll / 100.0, turned);
    rotation_apply_ypr(turned, rot.yaw / 100.0, rot.pitch / 100.0, rot.roll / 100.0, m);
    if (request->mirror_x)
        rotation_mirror_x(m);
    if (request->mirror_y)
        rotation_mirror_y(m);
    // An entry of 1.0 becomes 1073741824 (2^30). int32 holds magnitudes below 2 in this scale, so
    // the start matrix must keep the entries under that.
    for (int k = 0; k < 9; ++k)
        transform->rotation[k] = round_half_away(m[k] * 1073741824.0);
    return 0;
}

} // namespace stitchcommon
