#pragma once

// Small fixed-size vector and rotation helpers of the rig renderer (plain scalar code).

#include <array>
#include <cmath>

namespace rigrender {

struct Vec2
{
    double x = 0.0;
    double y = 0.0;
};

struct Vec3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(double s, Vec2 a) { return {s * a.x, s * a.y}; }
inline double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline double norm(Vec2 a) { return std::sqrt(dot(a, a)); }

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double norm(Vec3 a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalized(Vec3 a) { return (1.0 / norm(a)) * a; }

// 3 x 3 matrix, row-major: m[row][column]. Rotations act on column vectors.
struct Mat3
{
    std::array<std::array<double, 3>, 3> m{{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};

    Vec3 column(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
    Vec3 row(int r) const { return {m[r][0], m[r][1], m[r][2]}; }
};

Mat3 operator*(const Mat3 &a, const Mat3 &b);
Vec3 operator*(const Mat3 &a, Vec3 v);
Mat3 transposed(const Mat3 &a);
Mat3 matrixFromColumns(Vec3 c0, Vec3 c1, Vec3 c2);

// Rotation by |v| radians about v (Rodrigues' formula).
Mat3 rotationFromVector(Vec3 v);
// The rotation vector of a rotation matrix, angle in [0, pi].
Vec3 vectorFromRotation(const Mat3 &r);
Mat3 rotationAboutX(double angle);
Mat3 rotationAboutY(double angle);
Mat3 rotationAboutZ(double angle);

// Unit vector of a polar angle from +z and an azimuth from +x towards +y, and back.
Vec3 unitFromPolar(double polar, double azimuth);
void polarFromUnit(Vec3 u, double *polar, double *azimuth);

constexpr double kPi = 3.14159265358979323846;
inline double degrees(double radians) { return radians * 180.0 / kPi; }
inline double radians(double degrees) { return degrees * kPi / 180.0; }

} // namespace rigrender
