/*
 * Small matrix and angle helpers for rotations, with matrices indexed as m[row][column] and
 * vectors treated as columns. Rotations convert between a matrix and a rotation vector, whose
 * direction is the axis and whose length is the angle in radians. The functions are free of shared
 * state and work on copies or const references.
 */
#include "rigrender/Geometry.h"

#include <algorithm>

namespace rigrender {

Mat3 operator*(const Mat3 &a, const Mat3 &b)
{
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

Vec3 operator*(const Mat3 &a, Vec3 v)
{
    return {dot(a.row(0), v), dot(a.row(1), v), dot(a.row(2), v)};
}

Mat3 transposed(const Mat3 &a)
{
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[j][i];
    return r;
}

Mat3 matrixFromColumns(Vec3 c0, Vec3 c1, Vec3 c2)
{
    Mat3 r;
    const Vec3 cols[3] = {c0, c1, c2};
    for (int j = 0; j < 3; ++j) {
        r.m[0][j] = cols[j].x;
        r.m[1][j] = cols[j].y;
        r.m[2][j] = cols[j].z;
    }
    return r;
}

// Rodrigues' formula. For v = (0, 0, pi/2) it has k = (0, 0, 1), c = 0 and s = 1, so m[1][0] is 1
// and x turns into y.
Mat3 rotationFromVector(Vec3 v)
{
    const double angle = norm(v);
    // A zero vector has no axis, and the division below would fail.
    if (angle == 0.0)
        return Mat3();
    const Vec3 k = (1.0 / angle) * v;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double t = 1.0 - c;
    Mat3 r;
    r.m[0] = {c + t * k.x * k.x, t * k.x * k.y - s * k.z, t * k.x * k.z + s * k.y};
    r.m[1] = {t * k.y * k.x + s * k.z, c + t * k.y * k.y, t * k.y * k.z - s * k.x};
    r.m[2] = {t * k.z * k.x - s * k.y, t * k.z * k.y + s * k.x, c + t * k.z * k.z};
    return r;
}

Vec3 vectorFromRotation(const Mat3 &r)
{
    // Through the unit quaternion, choosing the numerically largest component first.
    const auto &m = r.m;
    const double trace = m[0][0] + m[1][1] + m[2][2];
    double w, x, y, z;
    // The trace exceeds all three diagonal entries exactly when w is the largest component. Each
    // branch divides by four times its own largest component, which keeps s well away from zero. A
    // half turn about x, diag(1, -1, -1), has trace -1 and takes the next branch: s = 4, x = 1, w
    // = 0, giving the vector (pi, 0, 0).
    if (trace > m[0][0] && trace > m[1][1] && trace > m[2][2]) {
        // The max keeps rounding errors from putting a negative number under the root.
        const double s = 2.0 * std::sqrt(std::max(0.0, 1.0 + trace));
        w = 0.25 * s;
        x = (m[2][1] - m[1][2]) / s;
        y = (m[0][2] - m[2][0]) / s;
        z = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
        const double s = 2.0 * std::sqrt(std::max(0.0, 1.0 + m[0][0] - m[1][1] - m[2][2]));
        w = (m[2][1] - m[1][2]) / s;
        x = 0.25 * s;
        y = (m[0][1] + m[1][0]) / s;
        z = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] >= m[2][2]) {
        const double s = 2.0 * std::sqrt(std::max(0.0, 1.0 + m[1][1] - m[0][0] - m[2][2]));
        w = (m[0][2] - m[2][0]) / s;
        x = (m[0][1] + m[1][0]) / s;
        y = 0.25 * s;
        z = (m[1][2] + m[2][1]) / s;
    } else {
        const double s = 2.0 * std::sqrt(std::max(0.0, 1.0 + m[2][2] - m[0][0] - m[1][1]));
        w = (m[1][0] - m[0][1]) / s;
        x = (m[0][2] + m[2][0]) / s;
        y = (m[1][2] + m[2][1]) / s;
        z = 0.25 * s;
    }
    // A quaternion and its negative are the same rotation; a non-negative w selects the one with
    // an angle of at most pi.
    if (w < 0.0) {
        w = -w;
        x = -x;
        y = -y;
        z = -z;
    }
    const double sinHalf = std::sqrt(x * x + y * y + z * z);
    // No rotation, so there is no axis to scale.
    if (sinHalf == 0.0)
        return {};
    const double angle = 2.0 * std::atan2(sinHalf, w);
    return (angle / sinHalf) * Vec3{x, y, z};
}

Mat3 rotationAboutX(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    Mat3 r;
    r.m = {{{1.0, 0.0, 0.0}, {0.0, c, -s}, {0.0, s, c}}};
    return r;
}

Mat3 rotationAboutY(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    Mat3 r;
    r.m = {{{c, 0.0, s}, {0.0, 1.0, 0.0}, {-s, 0.0, c}}};
    return r;
}

Mat3 rotationAboutZ(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    Mat3 r;
    r.m = {{{c, -s, 0.0}, {s, c, 0.0}, {0.0, 0.0, 1.0}}};
    return r;
}

Vec3 unitFromPolar(double polar, double azimuth)
{
    return {std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth), std::cos(polar)};
}

// Inverse of unitFromPolar, with azimuth in -pi to pi. Using atan2 for the polar angle stays
// accurate near the z axis, where acos would lose digits, and does not need an exact unit length.
// Both output pointers must be valid.
void polarFromUnit(Vec3 u, double *polar, double *azimuth)
{
    u = u + Vec3{0.0, 0.0, 0.0}; // no negative zeros, whose azimuth would be -pi
    *polar = std::atan2(std::sqrt(u.x * u.x + u.y * u.y), u.z);
    *azimuth = std::atan2(u.y, u.x);
}

} // namespace rigrender
