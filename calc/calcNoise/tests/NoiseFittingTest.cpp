// Curves over ISO: the relative-error fits, the groups at the DCG level and their checks.

#include "NoiseTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using noisetest::MakeResult;

// Runs cacl_k_b on plain vectors, with a zeroed table and a fresh result for each test. A test
// that fits more than once replaces m_res in between, so that its messages and coefficients belong
// to the latest call alone.
class NoiseFitting : public ::testing::Test
{
protected:
    int Fit(const std::vector<double> &iso, const std::vector<double> &k, const std::vector<double> &b, int limit,
            int dcg)
    {
        return cacl_k_b(static_cast<int>(iso.size()), k, b, iso, limit, dcg, m_table, m_res.get());
    }
    std::string Messages() const { return m_res->msg; }

    calib_tmp_result m_table[NR_MAX_ISO] = {};
    std::unique_ptr<nr_calibration_res> m_res = MakeResult();
};

TEST_F(NoiseFitting, ConstrainedLineAndParabolaReproduceExactData)
{
    // The points lie exactly on the curves, e.g. at ISO 100 k is 0.2 + 0.1 = 0.3 and b is 0.03 +
    // 0.1 + 0.5 = 0.63, so any deviation comes from the fit.
    const std::vector<double> iso = {100, 200, 400, 800, 1600};
    std::vector<double> k, b;
    for (double x : iso) {
        k.push_back(0.002 * x + 0.1);
        b.push_back(3e-6 * x * x + 0.001 * x + 0.5);
    }
    ASSERT_EQ(Fit(iso, k, b, 1600, 0), 0);
    // Slot 0 holds the DCG level and slot 11 the ISO limit. Slots 1 to 5 hold the curves over the
    // DCG level, highest power first (k slope, k offset, then b), and 6 to 10 the same for those
    // under it.
    const double *c = m_res->coef_calib;
    EXPECT_NEAR(c[1], 0.002, 1e-12);
    EXPECT_NEAR(c[2], 0.1, 1e-9);
    // The tolerances shrink with the power of ISO: at ISO 1600, 1e-14 on the square term and 1e-11
    // on the linear one each shift b by about 2e-8.
    EXPECT_NEAR(c[3], 3e-6, 1e-14);
    EXPECT_NEAR(c[4], 0.001, 1e-11);
    EXPECT_NEAR(c[5], 0.5, 1e-8);
    // DCG level 0: one group, both halves equal; no warning for five points.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(c[i], c[i + 5]);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[11], 1600);
    EXPECT_EQ(m_res->msg_num, 0.0);

    std::vector<double> unconstrained;
    // The plain fits return the lowest power first, the reverse of coef_calib: the square term is
    // at index 2 here but in slot 3 there.
    m_fit3(iso, b, unconstrained);
    ASSERT_EQ(unconstrained.size(), 3u);
    EXPECT_NEAR(unconstrained[2], 3e-6, 1e-14);
    m_fit2(iso, k, unconstrained);
    ASSERT_EQ(unconstrained.size(), 2u);
    EXPECT_NEAR(unconstrained[1], 0.002, 1e-12);
}

TEST_F(NoiseFitting, FewPointsGiveAConstantOrALine)
{
    // One point fixes no slope, so k and b become constants at the measured values and the fit
    // still succeeds with a warning.
    ASSERT_EQ(Fit({800}, {1.5}, {2.0}, 1600, 0), 0);
    EXPECT_EQ(m_res->coef_calib[1], 0.0);
    EXPECT_EQ(m_res->coef_calib[2], 1.5);
    EXPECT_EQ(m_res->coef_calib[5], 2.0);
    EXPECT_EQ(Messages(), "Warning: Only 1 ISO levels for fitting, the fitting result may be uncorrect.\n");

    m_res = MakeResult();
    ASSERT_EQ(Fit({400, 800}, {1.0, 1.8}, {2.0, 3.0}, 1600, 0), 0);
    EXPECT_EQ(m_res->coef_calib[3], 0.0); // the b curve is the constrained line
    // Only the end at the highest ISO is pinned: the line has to give b = 3.0 at ISO 800.
    EXPECT_NEAR(m_res->coef_calib[4] * 800 + m_res->coef_calib[5], 3.0, 1e-9);
}

TEST_F(NoiseFitting, UnderDcgLineBelowZeroIsRefittedAndLifted)
{
    // Falling k below the DCG level: the unconstrained line is negative at ISO 6300.
    ASSERT_EQ(Fit({100, 200, 300, 400, 800}, {0.5, 0.3, 0.1, 1.0, 2.0}, {1.0, 1.1, 1.2, 2.0, 3.0}, 800, 400), 0);
    EXPECT_NE(Messages().find("Noise level at ISO 200 is decreased compared to that at ISO 100"), std::string::npos);
    const double *c = m_res->coef_calib;
    // The scan covers ISO 100 to 6300 in steps of 100. The plain line through the three under-DCG
    // points is 0.7 - 0.002 * ISO, which is already negative beyond ISO 350. A minimum of exactly
    // 0 shows that the line was lifted just enough, and the negative slope checked next that it
    // was not simply flattened.
    double lowest = 1e9;
    for (int j = 1; j <= 63; ++j)
        lowest = std::min(lowest, c[6] * 100 * j + c[7]);
    EXPECT_NEAR(lowest, 0.0, 1e-12);
    EXPECT_LT(c[6], 0.0);
    // The over-DCG curves pass through the highest point.
    EXPECT_NEAR(c[1] * 800 + c[2], 2.0, 1e-9);
    EXPECT_EQ(c[11], 800);
}

// Calls the correction directly with values that allow no usable line. It takes the coefficient
// vectors by reference, so the test checks that both come back unchanged and that a message is
// left.
TEST_F(NoiseFitting, MinimumCorrectionKeepsTheCurvesOnImpossibleInput)
{
    const std::vector<double> iso = {100, 200, 400}, k = {0.1, 0.2, 0.3}, b = {1.0, 1.1, 1.2};
    struct Case {
        const char *what;
        std::vector<double> k, kCoef;
    };
    // The coefficients are offset first, then slope: 0.05 - 0.001 * ISO is -0.05 at ISO 100, so
    // the line is below zero from the first point on.
    const Case cases[] = {{"k of 1e308", {1e308, 0.2, 0.3}, {0.05, -0.001}},
                          {"k of 0", {0.0, 0.2, 0.3}, {0.05, -0.001}},
                          {"k slope of -inf", k, {0.05, -INFINITY}},
                          {"k line of one value", k, {0.05}}};
    for (const Case &c : cases) {
        m_res = MakeResult();
        std::vector<double> kCoef = c.kCoef, bCoef = {0.1, 1e-4, 1e-7};
        cacl_k_b_iso_min(m_res.get(), c.k, b, iso, kCoef, bCoef);
        EXPECT_EQ(kCoef, c.kCoef) << c.what;
        EXPECT_EQ(bCoef, (std::vector<double>{0.1, 1e-4, 1e-7})) << c.what;
        EXPECT_EQ(m_res->coef_calib[6], 0.0) << c.what;
        // Searching backwards from position 0 can match only at the very start, so the message has
        // to begin with the function's name.
        EXPECT_EQ(Messages().rfind("cacl_k_b_iso_min: ", 0), 0u) << c.what << ": " << Messages();
    }
}

TEST_F(NoiseFitting, AbnormalPointsStopOrWarn)
{
    std::vector<double> iso = {100, 200, 400};
    // Equal neighbours count as a decrease: k is 1.2 at both ISO 200 and ISO 400. This is only a
    // warning, so the status stays 0.
    EXPECT_EQ(abnorm_iso(m_res.get(), m_table, {1.0, 1.2, 1.2}, {1, 2, 3}, iso), 0);
    EXPECT_EQ(Messages(), "Warning: Noise level at ISO 400 is decreased compared to that at ISO 200. Please set "
                          "DCG(Dual Conversion Gain) or check the data first.\n");

    m_res = MakeResult();
    // Here k rises properly, but b is 0 at ISO 100, which stops the fit with status 2 instead of a
    // warning.
    EXPECT_EQ(Fit(iso, {1.0, 1.2, 1.4}, {0.0, 2, 3}, 1600, 0), 2);
    EXPECT_EQ(Messages(), "ISO=100, dark RAW may be too bright. Please capture darker Dark RAW.\n Black level may be "
                          "too small, Please check BLC setting or Black RAW.\n");
    EXPECT_EQ(m_res->coef_calib[0], 0.0);
    EXPECT_EQ(abnorm_iso(m_res.get(), m_table, {}, {}, {}), 0);
}

TEST_F(NoiseFitting, EmptyOverDcgGroupAndSingularFitsAreErrors)
{
    // The over-DCG group would have to start at ISO 1000 and end at 800, so it holds no point.
    EXPECT_EQ(Fit({100, 200, 400}, {1, 2, 3}, {1, 2, 3}, 800, 1000), 2);
    EXPECT_EQ(Messages(), "No ISO level from DCG 1000 up to ISO 800 for fitting.\n");

    // A positive but vanishing noise slope is no noise line.
    m_res = MakeResult();
    EXPECT_EQ(Fit({100, 200}, {0.5, 1e-9}, {1, 2}, 800, 0), 2);
    EXPECT_NE(Messages().find("ISO=200, dark RAW may be too bright"), std::string::npos);
    std::vector<double> out;
    // The constraint is the last data point itself. The fit reports that it found no line through
    // NaN in its output, which callers have to test for.
    m_c_fit2({100, 200}, {0.5, 1e-9}, 200, 1e-9, out);
    EXPECT_TRUE(std::isnan(out[0]));
}

TEST_F(NoiseFitting, BaseIsoIsTheLastCapturedIsoAtMaximumGain)
{
    struct Case {
        int again_max;
        std::vector<int> isos;
        int base;
        const char *message;
    };
    // The gain limit in ISO is again_max / 1024 * 100: 16384 gives 1600 and 15000 gives 1464.8,
    // printed as 1464. A capture at the next whole ISO, 1465 there or 1563 for 1562.5, still
    // counts as the maximum. With no capture low enough the base stays 0, and the status is 0 all
    // the same.
    const std::vector<Case> cases = {
        {16384, {100, 200, 400, 800, 1600, 3200}, 1600, ""},
        {15000, {100, 200, 400, 800, 1600, 3200}, 800,
         "Currently use raw data at iso 800 as the AGgain max raw data. Please capture raw data at iso 1464.\n"},
        {15000, {100, 200, 400, 800, 1465, 3200}, 1465, ""},
        {16000, {100, 200, 400, 800, 1563}, 1563, ""},
        {16384, {3200, 6400}, 0,
         "Currently use raw data at iso 0 as the AGgain max raw data. Please capture raw data at iso 1600.\n"},
    };
    for (const Case &c : cases) {
        auto cfg = noisetest::MakeConfig(64, 64, {{0, 0, 8, 8}});
        cfg->again_max = c.again_max;
        for (size_t i = 0; i < c.isos.size(); ++i)
            cfg->iso_info[i].iso = c.isos[i];
        auto res = MakeResult();
        res->iso_num = static_cast<int>(c.isos.size());
        int base = 0;
        EXPECT_EQ(get_base_iso(cfg.get(), res.get(), base), 0);
        EXPECT_EQ(base, c.base) << c.again_max;
        EXPECT_STREQ(res->msg, c.message);
    }
}

TEST(NoiseBaseIso, RefusesACountOfNoRecords)
{
    // Both ends of the valid range, 1 and NR_MAX_ISO, stand beside the nearest counts outside it.
    for (const int count : {0, -1, NR_MAX_ISO + 1, 1, NR_MAX_ISO}) {
        auto cfg = noisetest::MakeConfig(64, 64, {{0, 0, 8, 8}});
        cfg->again_max = 16384;
        // Every record is filled, so the count alone decides between acceptance and status 3.
        for (int i = 0; i < NR_MAX_ISO; ++i)
            cfg->iso_info[i].iso = 100 * (i + 1);
        auto res = MakeResult();
        res->iso_num = count;
        int base = 0;
        const bool held = count >= 1 && count <= NR_MAX_ISO;
        EXPECT_EQ(get_base_iso(cfg.get(), res.get(), base), held ? 0 : 3) << count;
        EXPECT_EQ(std::string(res->msg).find("iso_num") != std::string::npos, !held) << res->msg;
    }
}

} // namespace
