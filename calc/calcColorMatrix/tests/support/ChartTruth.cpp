/*
 * Models the camera in both directions. Render takes the chart's Lab through XYZ and linear light
 * back to sensor RGB with a known matrix, gains and exposure; CorrectedLab applies a fitted result
 * to such patches and returns to Lab. MeanCie2000 and MatrixError then measure how near the fit
 * came. Both directions share RgbToXyz and kWhite, so a perfect fit gives back the reference
 * colours as long as their light lies within 0 to 1.
 */
#include "ChartTruth.h"

#include "TbGammaTables.h"
#include "colorimetry.h"
#include "toolkit/QValueMan.h"

#include <algorithm>
#include <cmath>

namespace charttruth {

namespace {

const Eigen::Vector3d kWhite(0.950456, 1.0, 1.088754);
// The cube and the straight line of the Lab formula meet at f = 6/29, which is L* = 8: (8 + 16) /
// 116 = 6/29.
constexpr double kDelta = 6.0 / 29.0;

// Linear RGB to XYZ, RGB (1, 1, 1) being the white.
Eigen::Matrix3d RgbToXyz(Space space)
{
    static const double srgb[3][2] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
    static const double bt2020[3][2] = {{0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}};
    const double (*primaries)[2] = space == Space::Srgb ? srgb : bt2020;
    Eigen::Matrix3d columns;
    // Each column is the XYZ of one primary at Y = 1: sRGB red (0.64, 0.33) gives (1.939, 1,
    // 0.091).
    for (int i = 0; i < 3; ++i) {
        const double x = primaries[i][0];
        const double y = primaries[i][1];
        columns.col(i) << x / y, 1.0, (1.0 - x - y) / y;
    }
    // Solves for the luminance of each primary that makes the three columns add up to the white,
    // so RGB (1, 1, 1) lands on kWhite.
    const Eigen::Vector3d scale = columns.partialPivLu().solve(kWhite);
    return columns * scale.asDiagonal();
}

Eigen::Vector3d LabToXyz(const double *lab)
{
    const double fy = (lab[0] + 16.0) / 116.0;
    const Eigen::Vector3d f(fy + lab[1] / 500.0, fy, fy - lab[2] / 200.0);
    Eigen::Vector3d t;
    for (int i = 0; i < 3; ++i)
        t(i) = f(i) > kDelta ? f(i) * f(i) * f(i) : 3.0 * kDelta * kDelta * (f(i) - 4.0 / 29.0);
    return t.cwiseProduct(kWhite);
}

// Inverse of LabToXyz; the threshold, kDelta cubed or about 0.00886, is the same joint seen from
// the XYZ side.
Eigen::Vector3d XyzToLab(const Eigen::Vector3d &xyz)
{
    Eigen::Vector3d f;
    for (int i = 0; i < 3; ++i) {
        const double t = xyz(i) / kWhite(i);
        f(i) = t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3.0 * kDelta * kDelta) + 4.0 / 29.0;
    }
    return Eigen::Vector3d(116.0 * f(1) - 16.0, 500.0 * (f(0) - f(1)), 200.0 * (f(1) - f(2)));
}

// The table returned is static storage: callers copy from it and must not free it.
const double *GammaTable(Gamma gamma)
{
    static double identity[CCM_GAMMA_LEN];
    switch (gamma) {
    case Gamma::Srgb:
        return TbGammaTables::kSrgb;
    case Gamma::Bt2020:
        return TbGammaTables::kBt2020;
    case Gamma::Identity:
        break;
    }
    for (int k = 0; k < CCM_GAMMA_LEN; ++k)
        identity[k] = k / 1024.0;
    return identity;
}

} // namespace

const Patches &ChartLab()
{
    static const Patches lab = [] {
        Patches values;
        for (int i = 0; i < CCM_PATCH_NUM; ++i) {
            for (int c = 0; c < 3; ++c)
                values[i][c] = static_cast<double>(QValueMan::IMATEST_STD_LAB[i][c]);
        }
        return values;
    }();
    return lab;
}

Truth KnownTruth()
{
    Truth truth;
    // The first row is 1.62 - 0.48 - 0.14 = 1, and the others add up likewise, so the matrix
    // leaves neutral light neutral.
    truth.ccm << 1.62, -0.48, -0.14, -0.27, 1.45, -0.18, 0.06, -0.50, 1.44;
    truth.exposure = 0.83;
    truth.gainRed = 1.92;
    truth.gainBlue = 1.57;
    return truth;
}

// Undoes the correction in reverse order: the matrix first, then exposure and gains. With
// KnownTruth, light (1, 1, 1) passes the matrix unchanged and becomes R 255 / 0.83 / 1.92 = 160, G
// 307 and B 196.
Patches Render(Space space, const Truth &truth)
{
    const Eigen::Matrix3d toLight = RgbToXyz(space).inverse();
    const Eigen::Matrix3d toSensor = truth.ccm.inverse();
    const Eigen::Vector3d gains(truth.gainRed, 1.0, truth.gainBlue);
    Patches patches;
    for (int i = 0; i < CCM_PATCH_NUM; ++i) {
        const Eigen::Vector3d sensor = toSensor * (toLight * LabToXyz(ChartLab()[i].data()));
        for (int c = 0; c < 3; ++c)
            patches[i][c] = 255.0 * sensor(c) / truth.exposure / gains(c);
    }
    return patches;
}

ccm_user_data MakeOptions(const FitOptions &fit)
{
    ccm_user_data options{};
    options.color_space = fit.space == Space::Srgb ? "sRGB" : "BT2020";
    options.auto_gain = fit.autoGain;
    std::copy_n(GammaTable(fit.gamma), CCM_GAMMA_LEN, options.isp_gamma_file);
    std::copy_n(GammaTable(fit.gamma), CCM_GAMMA_LEN, options.display_gamma_file);
    for (int i = 0; i < CCM_PATCH_NUM; ++i) {
        std::copy_n(ChartLab()[i].data(), 3, options.lab_ref[i]);
        options.color_patch_weights[i] = i < fit.weighted ? 1.0 : 0.0;
    }
    options.color_error_criterion = fit.criterion;
    options.color_error_metric = fit.metric;
    options.auto_wb_gain = fit.autoWb;
    options.user_wb[0] = fit.userWb[0];
    options.user_wb[1] = fit.userWb[1];
    options.user_gamma = fit.userGamma;
    return options;
}

Eigen::Vector3d LabOfLight(const Eigen::Vector3d &light, Space space)
{
    return XyzToLab(RgbToXyz(space) * light);
}

std::vector<Eigen::Vector3d> CorrectedLab(const Patches &patches, const ccm_user_res &result, Space space)
{
    Eigen::Matrix3d ccm;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            ccm(i, j) = result.ccm[i][j];
    }
    const Eigen::Vector3d gains(result.wb_gain[0], 1.0, result.wb_gain[1]);
    std::vector<Eigen::Vector3d> lab;
    for (const auto &patch : patches) {
        const Eigen::Vector3d linear =
            result.aux * Eigen::Vector3d(patch[0], patch[1], patch[2]).cwiseProduct(gains) / 255.0;
        // The matrix can push saturated colours out of range, so the light is limited to 0 to 1
        // before it becomes Lab.
        lab.push_back(LabOfLight((ccm * linear).cwiseMax(0.0).cwiseMin(1.0), space));
    }
    return lab;
}

// lab[i] is compared with chart patch i, so the list must keep the chart's order and be no longer
// than the chart; an empty list gives 0 / 0, a NaN.
double MeanCie2000(const std::vector<Eigen::Vector3d> &lab)
{
    double sum = 0.0;
    for (size_t i = 0; i < lab.size(); ++i) {
        double chroma = 0.0;
        double total = 0.0;
        const auto &reference = ChartLab()[i];
        cie2000_uncorr(lab[i](0), lab[i](1), lab[i](2), reference[0], reference[1], reference[2], &chroma, &total);
        sum += total;
    }
    return sum / static_cast<double>(lab.size());
}

double MatrixError(const ccm_user_res &result, const Truth &truth)
{
    double worst = 0.0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            worst = std::max(worst, std::abs(result.ccm[i][j] - truth.ccm(i, j)));
    }
    return worst;
}

} // namespace charttruth
