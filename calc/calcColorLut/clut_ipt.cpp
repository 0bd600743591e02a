/*
 * Converts colour lists between linear sRGB, XYZ, LMS and IPT, one 3x3 matrix per stage. Every
 * matrix product runs through clut_convert_linear_space, which skips a row it cannot convert. The
 * LMS to IPT stage adds a signed power, before the matrix going forward and after the inverse
 * matrix going back. The XYZ to IPT entry chains two stages through a working list.
 */
#include "clut_ipt.h"

#include "clut_internal.h"

#include <Eigen/Dense>

#include <math.h>
#include <stdio.h>

namespace {

// The exponents are reciprocals, so the backward power undoes the forward one; change them
// together.
const double kIptExponent = 0.43;
const double kIptInverseExponent = 1.0 / 0.43;

/* Linear sRGB to XYZ, with the four decimals of IEC 61966-2-1. */
const double kRgbToXyz[3][3] = {
    {0.4124, 0.3576, 0.1805},
    {0.2126, 0.7152, 0.0722},
    {0.0193, 0.1192, 0.9505},
};
/* Hunt-Pointer-Estevez, normalised to D65. */
const double kXyzToLms[3][3] = {
    {0.4002, 0.7075, -0.0807},
    {-0.2280, 1.1500, 0.0612},
    {0, 0, 0.9184},
};
// The first row sums to 1 and the others to 0, so equal LMS values v give (v, 0, 0): a neutral has
// no chroma.
const double kLmsToIpt[3][3] = {
    {0.4000, 0.4000, 0.2000},
    {4.4550, -4.8510, 0.3960},
    {0.8056, 0.3572, -1.1628},
};

clut_colors AsRows(const double m[3][3])
{
    return {{m[0][0], m[0][1], m[0][2]}, {m[1][0], m[1][1], m[1][2]}, {m[2][0], m[2][1], m[2][2]}};
}

/* The inverse by LU decomposition with partial pivoting, computed at every call. */
clut_colors InverseRows(const double m[3][3])
{
    Eigen::Matrix3d a;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a(r, c) = m[r][c];
    // partialPivLu does not test for a singular matrix, so each constant passed here must be
    // invertible.
    const Eigen::Matrix3d inverse = a.partialPivLu().inverse();
    clut_colors rows(3, std::vector<double>(3));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rows[r][c] = inverse(r, c);
    return rows;
}

/* Power with the sign kept; a NaN stays. */
double SignedPower(double v, double exponent)
{
    // pow gives NaN for a negative base with a fractional exponent, so the sign is taken off and
    // put back: -0.5 with 0.43 gives about -0.742.
    if (v >= 0.0)
        return pow(v, exponent);
    if (v < 0.0)
        return -pow(-v, exponent);
    return v;
}

void SignedPowerRows(clut_colors &list, double exponent)
{
    for (auto &row : list)
        for (size_t k = 0; k < 3 && k < row.size(); ++k)
            row[k] = SignedPower(row[k], exponent);
}

/* Forward (0) or inverse (1) matrix of one stage; other directions leave out as it was. */
void ApplyStage(clut_colors &out, clut_colors in, const double forward[3][3], int direction)
{
    if (direction == 0)
        clut_convert_linear_space(out, std::move(in), AsRows(forward));
    else if (direction == 1)
        clut_convert_linear_space(out, std::move(in), InverseRows(forward));
}

} // namespace

void clut_convert_linear_space(clut_colors &out, clut_colors in, clut_colors matrix)
{
    // The row count is tested first, so that matrix[0] to matrix[2] exist when their lengths are
    // read.
    if (matrix.size() != 3 || matrix[0].size() != 3 || matrix[1].size() < 3 || matrix[2].size() < 3) {
        printf("The matrix for color transformation is not 3x3.\n");
        fflush(stdout);
        return;
    }
    for (size_t i = 0; i < in.size() && i < out.size(); ++i) {
        if (in[i].size() < 3 || out[i].size() < 3)
            continue;
        const double c0 = in[i][0], c1 = in[i][1], c2 = in[i][2];
        double converted[3];
        for (int j = 0; j < 3; ++j)
            converted[j] = matrix[j][0] * c0 + matrix[j][1] * c1 + matrix[j][2] * c2;
        clut_detail::StoreFinite(out[i], converted);
    }
}

void clut_convert_rgb_to_xyz(clut_colors &out, clut_colors in, int direction)
{
    ApplyStage(out, std::move(in), kRgbToXyz, direction);
}

void clut_convert_xyz_to_lms(clut_colors &out, clut_colors in, int direction)
{
    ApplyStage(out, std::move(in), kXyzToLms, direction);
}

void clut_convert_lms_to_ipt(clut_colors &out, clut_colors in, int direction)
{
    if (direction == 0) {
        // The list is this function's own copy, so the power can be applied in place.
        SignedPowerRows(in, kIptExponent);
        clut_convert_linear_space(out, std::move(in), AsRows(kLmsToIpt));
        return;
    }
    /* Converted apart, so that the power reaches only the rows converted here. */
    clut_colors converted(in.size(), std::vector<double>(3, std::nan("")));
    clut_convert_linear_space(converted, std::move(in), InverseRows(kLmsToIpt));
    SignedPowerRows(converted, kIptInverseExponent);
    for (size_t i = 0; i < converted.size() && i < out.size(); ++i)
        if (out[i].size() >= 3)
            clut_detail::StoreFinite(out[i], converted[i].data());
}

// White shows the chain: XYZ (0.9504, 1, 1.0889) gives LMS of about (1, 1, 1), and so IPT of about
// (1, 0, 0).
void clut_convert_xyz_to_ipt(clut_colors &out, clut_colors in, int direction)
{
    /* Rows the first stage skips stay NaN, so that the second skips them too. */
    clut_colors working(in.size(), std::vector<double>(3, std::nan("")));
    if (direction == 0) {
        clut_convert_xyz_to_lms(working, std::move(in), 0);
        clut_convert_lms_to_ipt(out, std::move(working), 0);
    } else {
        // Backward runs the stages in reverse order. The literal 1 matters: this branch takes
        // every non-zero direction, but the XYZ to LMS stage inverts for 1 alone.
        clut_convert_lms_to_ipt(working, std::move(in), 1);
        clut_convert_xyz_to_lms(out, std::move(working), 1);
    }
}
