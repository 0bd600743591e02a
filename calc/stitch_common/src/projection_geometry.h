#pragma once

// The output projection's geometry shared by the stitching libraries: 3 x 3 products, the
// panorama turns, mirrors and the fixed-point transform the stitching hardware takes.
// Matrices are row-major arrays of 9 doubles; angles reach these functions in degrees.

#include <cstdint>

namespace stitchcommon {

constexpr double kPi10 = 3.1415926536; // pi as the projection geometry writes it

struct projection_angles {
    std::int32_t yaw = 0;   // hundredths of a degree
    std::int32_t pitch = 0;
    std::int32_t roll = 0;
};

struct projection_request {
    std::uint32_t u32OutWidth = 0;
    std::uint32_t u32OutHeight = 0;
    projection_angles stRotation;
    projection_angles stORIRotation;
    std::uint8_t mirror_x = 0;
    std::uint8_t mirror_y = 0;
    std::uint32_t u32FOVX = 0;
    std::uint32_t u32FOVY = 0;
    std::int32_t s32CentreX = 0;
    std::int32_t s32CentreY = 0;
    std::uint32_t enPrjMode = 0;
};

struct projection_point {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Rotation in Q2.30, centre in units of 2^-17 pixel shifted by half a pixel, focal lengths in
// pixels (at least 129).
struct projection_transform {
    std::int32_t rotation[9] = {};
    projection_point centre;
    std::int32_t focal_length_x = 0;
    std::int32_t focal_length_y = 0;
};

// out = a x b, each entry ((a0 b0 + a1 b1) + a2 b2); out may not alias a or b.
void mat3_mul(const double *a, const double *b, double *out);
// mat3_mul when all three pointers are non-null.
void mat3_mul_checked(const double *a, const double *b, double *out);
// matrix = matrix x diag(-1, 1, 1) (mirror_x) or diag(1, -1, 1) (mirror_y); -1 for null.
int rotation_mirror_x(double *matrix);
int rotation_mirror_y(double *matrix);
// out = ((matrix x Ry(-yaw)) x Rx(pitch)) x Rz(-roll), angles in degrees; -1 for null.
int rotation_apply_ypr(const double *matrix, double yaw, double pitch, double roll, double *out);
// Fills transform from the request, starting from the start matrix; -1 for a null pointer.
int projection_transform_compute(const double *start, const projection_request *request,
                                 projection_transform *transform);

// The integer nearest to value, halves away from zero, as int32.
std::int32_t round_half_away(double value);

} // namespace stitchcommon
