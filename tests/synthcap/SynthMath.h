/*
 * Matrices are flat row-major arrays and vectors are columns, so Mul(m, v) applies m to v, and
 * Mul(a, b) gives the matrix that applies b first and a second. The functions return new values
 * and change no argument, so calls can be nested freely.
 */
#pragma once

#include <array>
#include <cmath>

// Small fixed-size linear algebra for the colour pipeline.
namespace synthcap {

constexpr double kPi = 3.14159265358979323846;

using Vec3 = std::array<double, 3>;
using Vec4 = std::array<double, 4>;
using Mat3 = std::array<double, 9>; // row-major
using Mat4 = std::array<double, 16>; // row-major

inline Mat3 Identity3() { return {1, 0, 0, 0, 1, 0, 0, 0, 1}; }

inline Mat3 Diagonal3(const Vec3 &d) { return {d[0], 0, 0, 0, d[1], 0, 0, 0, d[2]}; }

inline Mat4 Identity4()
{
    Mat4 m{};
    // Row i, column i of a 4 x 4 row-major array is index 4 i + i: entries 0, 5, 10 and 15.
    for (int i = 0; i < 4; ++i)
        m[i * 5] = 1.0;
    return m;
}

inline Vec3 Mul(const Mat3 &m, const Vec3 &v)
{
    return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
            m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

inline Vec4 Mul(const Mat4 &m, const Vec4 &v)
{
    Vec4 r{};
    for (int i = 0; i < 4; ++i)
        r[i] = m[i * 4] * v[0] + m[i * 4 + 1] * v[1] + m[i * 4 + 2] * v[2] + m[i * 4 + 3] * v[3];
    return r;
}

inline Mat3 Mul(const Mat3 &a, const Mat3 &b)
{
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
    return r;
}

inline double Determinant(const Mat3 &m)
{
    // Expansion along the first row; Diagonal3({2, 3, 4}) gives 2 * 12 = 24.
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// Inverse by cofactors; the caller checks that the determinant is not near zero.
inline Mat3 Inverse(const Mat3 &m)
{
    // The cofactors are stored transposed: entry 1 (row 0, column 1) is the cofactor of row 1,
    // column 0. A zero d yields infinities or NaN, with no error raised.
    const double d = Determinant(m);
    return {(m[4] * m[8] - m[5] * m[7]) / d, (m[2] * m[7] - m[1] * m[8]) / d, (m[1] * m[5] - m[2] * m[4]) / d,
            (m[5] * m[6] - m[3] * m[8]) / d, (m[0] * m[8] - m[2] * m[6]) / d, (m[2] * m[3] - m[0] * m[5]) / d,
            (m[3] * m[7] - m[4] * m[6]) / d, (m[1] * m[6] - m[0] * m[7]) / d, (m[0] * m[4] - m[1] * m[3]) / d};
}

} // namespace synthcap
