// Sensor noise profiles: parsing, evaluation, bounds, scores and the maximum-range ISO.

#include "nr_calib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include <cmath>

namespace {

TEST(NoiseProfile, ParsesTheCoefficientsOfAResult)
{
    std::vector<float> values = {400, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1600};
    noise_profile p = parse_noise_profile(values);
    EXPECT_EQ(p.no_max_iso, 0);
    EXPECT_EQ(p.dcg_iso, 400);
    EXPECT_EQ(p.upper_iso, 1600);
    EXPECT_EQ(p.coef[0], 1.0f);
    EXPECT_EQ(p.coef[9], 10.0f);
    values[11] = 0;
    p = parse_noise_profile(values);
    EXPECT_EQ(p.no_max_iso, 1);
    EXPECT_EQ(p.upper_iso, 400);
    EXPECT_EQ(p.dcg_iso, 0);
    p = parse_noise_profile({800}); // too short: the missing values count as 0
    EXPECT_EQ(p.upper_iso, 800);
}

// ISO values that are no number or lie beyond the int range are taken as 0 or saturate.
TEST(NoiseProfile, IsoValuesOutsideTheIntRangeSaturate)
{
    const struct {
        float dcg;
        float limit;
        int dcgIso;
        int upperIso;
    } cases[] = {
        {NAN, 1600, 0, 1600},
        {400, INFINITY, 400, 2147483647},
        {-1e20f, 1e20f, -2147483647 - 1, 2147483647},
        {400, NAN, 400, 0},
    };
    for (const auto &c : cases) {
        std::vector<float> values = {c.dcg, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, c.limit};
        const noise_profile p = parse_noise_profile(values);
        EXPECT_EQ(p.dcg_iso, c.dcgIso) << c.dcg << " " << c.limit;
        EXPECT_EQ(p.upper_iso, c.upperIso) << c.dcg << " " << c.limit;
    }
}

TEST(NoiseProfile, EvaluatesUnderOverAndAboveTheFittedRange)
{
    noise_profile p{};
    p.dcg_iso = 400;
    p.upper_iso = 1600;
    const float c[10] = {0.001f, 0.1f, 1e-7f, 1e-4f, 0.5f, 0.002f, -1.0f, 0.0f, 0.0f, 0.2f};
    std::copy(c, c + 10, p.coef);
    float kb[2];
    get_sensor_kbmap(399, p, kb); // under, k clamped to 0
    EXPECT_EQ(kb[0], 0.0f);
    EXPECT_FLOAT_EQ(kb[1], 0.2f);
    get_sensor_kbmap(400, p, kb); // at the DCG level: over
    EXPECT_FLOAT_EQ(kb[0], 0.001f * 400 + 0.1f);
    get_sensor_kbmap(1600, p, kb);
    float k1600 = kb[0], b1600 = kb[1];
    get_sensor_kbmap(3200, p, kb);
    EXPECT_FLOAT_EQ(kb[0], 2 * k1600);
    EXPECT_FLOAT_EQ(kb[1], 4 * b1600);
    p.no_max_iso = 1;
    get_sensor_kbmap(1600, p, kb); // up to upper_iso the under curves
    EXPECT_FLOAT_EQ(kb[1], 0.2f);
}

TEST(NoiseProfile, ScoresSampleTheRangeInSteps)
{
    const noise_profile os08b = get_os08b_noiseprofile();
    // An empty range or one beyond the ISOs has no score (it was 0 / 0), and no range is walked for ever.
    for (const auto &[from, to] : {std::pair{1000, 1000}, {500, 100}, {-100, 100}, {100, 2147483647},
                                    {-2147483647 - 1, 2147483647}}) {
        EXPECT_EQ(get_score_from_sensor(from, to, os08b, 1), -1.0f) << from << ".." << to;
        if (from < to) {
            EXPECT_EQ(get_kb_maxrange_iso(from, to, os08b), -1) << from << ".." << to;
        }
    }
    // A profile on a reference curve lies in the first band.
    EXPECT_FLOAT_EQ(get_score_from_sensor(6000, 6400, os08b, 0), 100.0f);
    // Step 1000 for type 0: only ISO 100 of 100..1100.
    noise_profile far = os08b;
    far.coef[4] = 500.0f; // b far above every reference
    EXPECT_FLOAT_EQ(get_score_from_sensor(100, 1100, far, 0), 0.0f);
    // k beyond 400 scores 0; a mixture averages.
    noise_profile big = os08b;
    big.coef[1] = 1000.0f;
    EXPECT_FLOAT_EQ(get_score_from_sensor(6000, 6400, big, 1), 0.0f);

    // The band edges: 1.2 and 0.8 of the reference values.
    const float k = 0.5f;
    const float b08 = get_b_value_frm_k(k, os08b);
    const float bimx = get_b_value_frm_k(k, get_imx485_noiseprofile());
    EXPECT_FLOAT_EQ(get_up_b_frm_k(k, 1.2f, 0), std::max(1.2f * b08, 1.2f * bimx));
    EXPECT_FLOAT_EQ(get_dn_b_frm_k(k, 0.8f, 0), std::min(0.8f * b08, 0.8f * bimx));
    const float bsnap = get_b_value_frm_k(k, get_os08b_snap_noiseprofile());
    const float bkes = get_b_value_frm_k(k, get_kestrel_noiseprofile());
    EXPECT_FLOAT_EQ(get_dn_b_frm_k(k, 0.8f, 1), std::min(0.8f * bsnap, 0.8f * bkes));
    const float b08a = get_b_value_frm_k(k, get_os08a_noiseprofile());
    EXPECT_FLOAT_EQ(get_up_b_frm_k(k, 1.2f, 5), std::max(1.2f * b08, 1.2f * b08a));
    EXPECT_FLOAT_EQ(get_dn_b_frm_k(k, 0.8f, 5), std::min(0.8f * b08, 0.8f * bimx));
    EXPECT_FLOAT_EQ(get_up_b(k, 0, 1.2f, 5), std::max(0.0f, 1.2f * b08a));
    EXPECT_FLOAT_EQ(get_dn_b(k, 0, 0.8f, 1), std::max(0.0f, 0.8f * b08));
}

TEST(NoiseProfile, MaximumRangeIsoIsWhereNoiseLeavesItsBounds)
{
    noise_profile imx = get_imx485_noiseprofile();
    EXPECT_EQ(get_kb_maxrange_iso(100, 102400, imx), 102400);
    float kb[2];
    get_sensor_kbmap(102399, imx, kb);
    EXPECT_NEAR(kb[0], 21.5f, 0.1f);
    EXPECT_NEAR(kb[1], 117.5f, 0.5f);
    const int limit = get_kb_maxrange_iso(100, 600000, imx);
    EXPECT_GT(limit, 472000);
    EXPECT_LT(limit, 600000);
    get_sensor_kbmap(static_cast<float>(limit), imx, kb);
    EXPECT_GT(kb[1], 2500.0f);
    EXPECT_EQ(get_kb_maxrange_iso(500, 100, imx), 100);
}

} // namespace

TEST(NoiseProfile, RefusesProfilesThatDescribeNoCurves)
{
    const noise_profile good = get_os08b_noiseprofile();
    const auto with = [&good](auto change) {
        noise_profile p = good;
        change(p);
        return p;
    };
    const noise_profile unusable[] = {
        with([](noise_profile &p) { p.upper_iso = 0; }), // the scale above it divides by it
        with([](noise_profile &p) { p.upper_iso = -100; }),
        with([](noise_profile &p) { p.upper_iso = 6553601; }),
        with([](noise_profile &p) { p.dcg_iso = -1; }),
        with([](noise_profile &p) { p.dcg_iso = 6553601; }),
        with([](noise_profile &p) { p.no_max_iso = 2; }),
        with([](noise_profile &p) { p.coef[3] = NAN; }),
        with([](noise_profile &p) { p.coef[9] = INFINITY; }),
        with([](noise_profile &p) { p.coef[0] = 1.5e6f; }),
    };
    for (const noise_profile &p : unusable) {
        float kb[2] = {-7, -7};
        get_sensor_kbmap(8000, p, kb);
        EXPECT_EQ(kb[0], -7.0f);
        EXPECT_EQ(kb[1], -7.0f);
        EXPECT_EQ(get_score_from_sensor(100, 6400, p, 0), -1.0f);
        EXPECT_EQ(get_kb_maxrange_iso(100, 6400, p), -1);
    }
    // The nearest usable profiles: an upper_iso of 1, ISOs at their ends, coefficients at the bound.
    const noise_profile usable[] = {
        with([](noise_profile &p) { p.upper_iso = 1; }),
        with([](noise_profile &p) { p.upper_iso = 6553600; p.dcg_iso = 6553600; p.no_max_iso = 1; }),
        with([](noise_profile &p) { std::fill(std::begin(p.coef), std::end(p.coef), -1e6f); }),
    };
    for (const noise_profile &p : usable) {
        float kb[2] = {-7, -7};
        get_sensor_kbmap(6553600, p, kb);
        EXPECT_TRUE(std::isfinite(kb[0]) && std::isfinite(kb[1]));
        const float score = get_score_from_sensor(100, 6400, p, 0);
        EXPECT_GE(score, 0.0f);
        EXPECT_LE(score, 100.0f);
        EXPECT_NE(get_kb_maxrange_iso(100, 6400, p), -1);
    }
}
