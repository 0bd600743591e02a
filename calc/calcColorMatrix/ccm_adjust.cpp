/*
 * Adjusts a 3x3 colour matrix in hue and saturation while keeping white fixed. ManualAdjust
 * normalises the rows, multiplies by the turn that gen_ccm builds in a luma and chroma space, and
 * normalises again.
 */
#include "ccm_adjust.h"

#include <cmath>

namespace ccmcalib {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Degrees of hue turn per unit of the adjustment's hue factor away from 1.
constexpr double kHueStepDegrees = 20.0;
// A row sum this small against the row's magnitudes is a zero sum left by rounding.
constexpr double kZeroSum = 1e-12;

Eigen::MatrixXd LumaChromaMatrix()
{
    // The first row sums to 1 and the other two to 0, so grey has no chroma and neither the turn
    // nor the chroma scale can tint it.
    Eigen::MatrixXd m(3, 3);
    m << 0.213, 0.715, 0.072,
        0.595716, -0.274453, -0.321263,
        0.211456, -0.522591, 0.311135;
    return m;
}

} // namespace

Eigen::MatrixXd gen_ccm(double hueDegrees, double saturation, double luma)
{
    const double theta = hueDegrees * kPi / 180.0;
    const Eigen::MatrixXd m = LumaChromaMatrix();
    const double chroma = saturation * luma;
    Eigen::MatrixXd h = Eigen::MatrixXd::Zero(3, 3);
    h(0, 0) = luma;
    h(1, 1) = chroma * std::cos(theta);
    h(1, 2) = -chroma * std::sin(theta);
    h(2, 1) = chroma * std::sin(theta);
    h(2, 2) = chroma * std::cos(theta);
    const Eigen::MatrixXd inverse = m.partialPivLu().inverse();
    const Eigen::MatrixXd left = inverse * h;
    return left * m;
}

void NormaliseRows(Eigen::MatrixXd &m)
{
    const Eigen::VectorXd sums = m.rowwise().sum();
    const Eigen::VectorXd sizes = m.cwiseAbs().rowwise().sum();
    for (Eigen::Index row = 0; row < m.rows(); ++row) {
        // The strict comparison also leaves an all-zero row alone, where 0 > 0 is false. A row
        // 0.5, -0.5, 0 is kept too, as its sum is 0.
        if (std::isfinite(sums(row)) && std::abs(sums(row)) > kZeroSum * sizes(row))
            m.row(row) /= sums(row);
    }
}

void ManualAdjust(const double *in, double *out, double hue, double saturation)
{
    // Hue 1 gives no turn and hue 1.5 gives 20 * 1.5 - 20 = 10 degrees.
    const Eigen::MatrixXd turn = gen_ccm(kHueStepDegrees * hue - kHueStepDegrees, saturation, 1.0);
    Eigen::MatrixXd ccm(3, 3);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            ccm(i, j) = in[3 * i + j];
    }
    NormaliseRows(ccm);
    ccm = (turn * ccm).eval();
    NormaliseRows(ccm);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            out[3 * i + j] = ccm(i, j);
    }
}

} // namespace ccmcalib
