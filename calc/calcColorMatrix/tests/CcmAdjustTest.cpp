// Hue, saturation and luma matrices and the white-preserving CCM adjustment.

#include "CcmTestSupport.h"
#include "WorkFolder.h"
#include "ccm_adjust.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using ccmcalib::gen_ccm;

namespace {

constexpr double kTight = 1e-12;

// The first row holds the luma weights, which sum to 1; the two chroma rows each sum to 0. Grey
// (1, 1, 1) therefore maps to (1, 0, 0), which is why turning or scaling chroma leaves greys
// alone.
Eigen::MatrixXd LumaChroma()
{
    Eigen::MatrixXd m(3, 3);
    m << 0.213, 0.715, 0.072, 0.595716, -0.274453, -0.321263, 0.211456, -0.522591, 0.311135;
    return m;
}

Eigen::MatrixXd FromArray(const double *values)
{
    Eigen::MatrixXd m(3, 3);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m(i, j) = values[3 * i + j];
    }
    return m;
}

// The turn of the chroma plane, in degrees, that a hue/saturation matrix g applies.
double ChromaTurnDegrees(const Eigen::MatrixXd &g)
{
    const Eigen::MatrixXd m = LumaChroma();
    // In luma/chroma coordinates the lower right 2 x 2 block is a rotation times the saturation.
    // atan2 of its first column gives the angle, and a positive saturation cancels out.
    const Eigen::MatrixXd h = m * g * m.inverse();
    return std::atan2(h(2, 1), h(1, 1)) * 180.0 / 3.14159265358979323846;
}

// Each row sums to 1, so normalising the rows does not change this matrix.
const double kCcm[9] = {1.6, -0.45, -0.15, -0.3, 1.5, -0.2, 0.05, -0.5, 1.45};

} // namespace

TEST(CcmGenerate, NoTurnFullChromaAndLumaIsTheIdentity)
{
    EXPECT_TRUE(gen_ccm(0.0, 1.0, 1.0).isApprox(Eigen::MatrixXd::Identity(3, 3), kTight));
}

TEST(CcmGenerate, NoChromaLeavesTheLumaWeightsInEveryRow)
{
    // Without chroma there is nothing to turn, so the angle must have no effect.
    for (double hue : {0.0, 37.0, -120.0}) {
        const Eigen::MatrixXd g = gen_ccm(hue, 0.0, 1.0);
        for (int row = 0; row < 3; ++row) {
            EXPECT_NEAR(g(row, 0), 0.213, kTight);
            EXPECT_NEAR(g(row, 1), 0.715, kTight);
            EXPECT_NEAR(g(row, 2), 0.072, kTight);
        }
    }
}

TEST(CcmGenerate, AHalfTurnMirrorsTheChroma)
{
    const Eigen::MatrixXd g = gen_ccm(180.0, 1.0, 1.0);
    Eigen::RowVector3d luma(0.213, 0.715, 0.072);
    // Negating the chroma while keeping the luma Y maps a colour v to 2Y - v. The first row is
    // thus 2 * 0.213 - 1 = -0.574, 2 * 0.715 = 1.43 and 2 * 0.072 = 0.144.
    const Eigen::MatrixXd expected = 2.0 * Eigen::Vector3d::Ones() * luma - Eigen::Matrix3d::Identity();
    EXPECT_TRUE(g.isApprox(expected, 1e-9));
    EXPECT_NEAR(g(0, 0), -0.574, 1e-9);
    EXPECT_NEAR(g(0, 1), 1.43, 1e-9);
    EXPECT_NEAR(g(0, 2), 0.144, 1e-9);
}

TEST(CcmGenerate, EveryRowSumsToTheLumaFactorAndTheTurnIsFromITowardsQ)
{
    for (double hue : {-75.0, 12.5, 200.0}) {
        for (double saturation : {0.3, 1.0, 1.7}) {
            for (double luma : {0.5, 1.0, 1.25}) {
                const Eigen::MatrixXd g = gen_ccm(hue, saturation, luma);
                for (int row = 0; row < 3; ++row)
                    EXPECT_NEAR(g.row(row).sum(), luma, 1e-12);
            }
        }
    }
    // Row sums cannot show the direction of the turn; the signed angle does.
    EXPECT_NEAR(ChromaTurnDegrees(gen_ccm(25.0, 1.0, 1.0)), 25.0, 1e-9);
}

TEST(CcmManualAdjust, NeutralFactorsOnlyNormaliseTheRows)
{
    double scaled[9];
    for (int n = 0; n < 9; ++n)
        scaled[n] = kCcm[n] * (n / 3 + 2); // row sums 2, 3 and 4
    double out[9];
    manual_adjust_in(scaled, out, 1.0, 1.0);
    for (int n = 0; n < 9; ++n)
        EXPECT_NEAR(out[n], kCcm[n], kTight);
    // A matrix whose rows already sum to 1 has to come back unchanged.
    manual_adjust_in(kCcm, out, 1.0, 1.0);
    for (int n = 0; n < 9; ++n)
        EXPECT_NEAR(out[n], kCcm[n], kTight);
}

TEST(CcmManualAdjust, NoSaturationGivesThreeEqualRowsSummingToOne)
{
    double out[9];
    // Hue 1.3 is a turn of 6 degrees, which must not show once the saturation is 0.
    manual_adjust_in(kCcm, out, 1.3, 0.0);
    for (int row = 0; row < 3; ++row) {
        EXPECT_NEAR(out[3 * row] + out[3 * row + 1] + out[3 * row + 2], 1.0, kTight);
        for (int column = 0; column < 3; ++column)
            EXPECT_NEAR(out[3 * row + column], out[column], kTight);
    }
}

TEST(CcmManualAdjust, EachUnitOfHueTurnsTheChromaByTwentyDegrees)
{
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The angle is 20 * (hue - 1): hue 0.5 gives -10 degrees.
    for (const auto &[hue, degrees] : {std::pair{2.0, 20.0}, {0.0, -20.0}, {0.5, -10.0}, {1.0, 0.0}}) {
        double out[9];
        manual_adjust_in(identity, out, hue, 1.0);
        EXPECT_NEAR(ChromaTurnDegrees(FromArray(out)), degrees, 1e-9) << hue;
    }
    double out[9];
    manual_adjust_in(kCcm, out, 2.0, 1.2);
    // Fixes the order of the product: the adjustment multiplies the CCM from the left, so it acts
    // on the corrected colours.
    const Eigen::MatrixXd expected = gen_ccm(20.0, 1.2, 1.0) * FromArray(kCcm);
    EXPECT_TRUE(FromArray(out).isApprox(expected, 1e-12));
}

TEST(CcmManualAdjust, WorksInPlace)
{
    double separate[9];
    manual_adjust_in(kCcm, separate, 1.4, 0.7);
    double inPlace[9];
    std::copy(kCcm, kCcm + 9, inPlace);
    manual_adjust_in(inPlace, inPlace, 1.4, 0.7);
    // Exact equality, since both calls should do the same arithmetic; a difference would mean an
    // input element was overwritten before it was read.
    for (int n = 0; n < 9; ++n)
        EXPECT_EQ(inPlace[n], separate[n]);
}

TEST(CcmManualAdjust, ARowSummingToZeroIsLeftUndivided)
{
    // The first row sums to 0, the second to about 5.6e-17 (0.1 + 0.2 - 0.3 in doubles).
    const double in[9] = {1.0, -1.0, 0.0, 0.1, 0.2, -0.3, 0.05, -0.5, 1.45};
    double out[9];
    manual_adjust_in(in, out, 1.0, 1.0);
    // Dividing the second row by its rounding residue would turn 0.1 into about 1.8e15, so a test
    // for exactly zero would not be enough.
    for (int n = 0; n < 9; ++n)
        EXPECT_NEAR(out[n], in[n], 1e-12) << n;
    // These two calls have no expectation; the test only needs them to return.
    manual_adjust_in(nullptr, out, 1.0, 1.0); // ignored
    manual_adjust_in(in, nullptr, 1.0, 1.0);
}

TEST(CcmManualAdjust, MatchesTheMatrixOfTheGenerationModule)
{
    WorkFolder folder;
    ccmtest::StartWithProgramModules();
    // The statement writes to a relative name that is read back through folder, so folder must be
    // the working directory by now. Errors in the statement are only printed, and a failed script
    // shows up in the assertions below.
    ccm_initialize("import json, pyccmgen\n"
                   "cases = [(h, s) for h in (0.0, 0.5, 1.0, 1.75, 3.0) for s in (0.0, 0.6, 1.0, 1.9)]\n"
                   "with open('parity.json', 'w') as out:\n"
                   "    json.dump([pyccmgen.gen_ccm(20 * h - 20, s, 1).tolist() for h, s in cases], out)\n");
    QFile file(folder.FilePath(QStringLiteral("parity.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray matrices = QJsonDocument::fromJson(file.readAll()).array();
    // Five hues times four saturations.
    ASSERT_EQ(matrices.size(), 20);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int index = 0;
    // These loops must nest like the Python list, hue outside and saturation inside, because index
    // merely counts upwards.
    for (double hue : {0.0, 0.5, 1.0, 1.75, 3.0}) {
        for (double saturation : {0.0, 0.6, 1.0, 1.9}) {
            double out[9];
            // With the identity as CCM the output is the adjustment matrix itself, comparable with
            // pyccmgen directly; hue 1.75 is 15 degrees on both sides.
            manual_adjust_in(identity, out, hue, saturation);
            const QJsonArray rows = matrices[index++].toArray();
            for (int n = 0; n < 9; ++n)
                EXPECT_NEAR(out[n], rows[n / 3].toArray()[n % 3].toDouble(), 1e-12) << hue << " " << saturation;
        }
    }
}

// An adjustment that drives a coefficient beyond the board's 15 bits of magnitude in 1/256 leaves
// out as it was; the same CCM adjusted less is written.
TEST(CcmManualAdjust, AnAdjustedCoefficientBeyondTheFieldLeavesTheOutput)
{
    // Each row sums to 1 and 127 is just inside the limit of 32767 / 256, about 127.996, so the
    // input itself is accepted. At saturation 4 the second coefficient becomes 4 * 127 - 3 *
    // 28.15, about 423.5, which is refused.
    const double in[9] = {1.0, 127.0, -127.0, -0.3, 1.6, -0.3, 0.1, -0.6, 1.5};
    double out[9];
    // 7.0 marks untouched elements, so a partial write is noticed too.
    std::fill(out, out + 9, 7.0);
    manual_adjust_in(in, out, 1.0, 4.0);
    EXPECT_TRUE(std::all_of(out, out + 9, [](double v) { return v == 7.0; }));
    manual_adjust_in(in, out, 1.0, 1.0);
    EXPECT_TRUE(std::all_of(out, out + 9, [](double v) { return std::fabs(v) <= 32767.0 / 256; }));
    EXPECT_NEAR(out[1], 127.0, 1e-9);
}

// Input that gives no CCM, or lies outside its domain, leaves out as it was.
TEST(CcmManualAdjust, NonFiniteOrHugeInputLeavesTheOutput)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double element, hue, saturation;
    };
    // Each case has one bad value and is otherwise acceptable, so every limit is tested alone. The
    // finite ones include near misses: 128.5 against about 127.996, hue 37.5 against 37 and -35.5
    // against -35, saturation 4.5 against 4.
    for (const Case &c : {Case{0.1, nan, 1.0}, Case{0.1, 1.0, inf}, Case{0.1, -inf, 1.0}, Case{nan, 1.0, 1.0},
                          Case{1e308, 1.0, 1.0}, Case{0.1, 1.0, 1e308}, Case{128.5, 1.0, 1.0}, Case{0.1, 37.5, 1.0},
                          Case{0.1, -35.5, 1.0}, Case{0.1, 1.0, 4.5}, Case{0.1, 1.0, -0.25}}) {
        const double in[9] = {1.2, c.element, -0.2, -0.1, 1.2, -0.1, 0.0, -0.3, 1.3};
        double out[9];
        std::fill(out, out + 9, 7.0);
        manual_adjust_in(in, out, c.hue, c.saturation);
        EXPECT_TRUE(std::all_of(out, out + 9, [](double v) { return v == 7.0; })) << c.element << " " << c.hue << " " << c.saturation;
    }
}
