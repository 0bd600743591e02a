/*
 * Checks the calibration mostly through awb_auto_calibrate, and the ordering of key lights and the
 * start of the curve fit directly. Some tests compare with stored numbers, others render lights
 * from known gains, curve and mired line and expect those back. The refusal tests also require
 * that both records stay unchanged, and the last test runs two calibrations at once. Calibrate
 * works on a copy of its source, which lets a test use the same lights repeatedly.
 */
#include "awb_calib.h"
#include "grey_world_calibration.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Light {
    int32_t temperature;
    double rg;
    double bg;
    int32_t weight;
};

// The key positions are one-based, as the public record expects. Value initialisation leaves
// gain_mode at 0, so the gains are searched or derived unless a test sets it to 1.
awb_calib_sou Source(const std::vector<Light> &lights, int32_t k0, int32_t k1, int32_t k2)
{
    awb_calib_sou source{};
    for (const Light &light : lights) {
        source.light_temp.push_back(light.temperature);
        source.light_ratio.push_back({light.rg, light.bg});
        source.light_weight.push_back(light.weight);
    }
    source.key_light[0] = k0;
    source.key_light[1] = k1;
    source.key_light[2] = k2;
    return source;
}

awb_calib_sou ThreeLights()
{
    // The middle key light has the ratios 2/3 and 0.5, so its neutral gains are exactly 1.5 and 2.
    return Source({{2800, 0.8667, 0.3923, 1}, {4000, 2.0 / 3.0, 0.5, 1}, {6500, 0.5, 0.6757, 1}}, 1, 2, 3);
}

awb_calib_sou FiveLights()
{
    // Five lights take the search path. The middle key light is the third, so the search starts at
    // 1 / 0.70 and 1 / 0.52, about 1.429 and 1.923.
    return Source({{2800, 0.90, 0.40, 1},
                   {3500, 0.78, 0.45, 1},
                   {4100, 0.70, 0.52, 2},
                   {5000, 0.60, 0.60, 1},
                   {6500, 0.52, 0.70, 1}},
                  1, 3, 5);
}

// The source is taken by value because a successful calibration rewrites key_light as zero-based
// positions; a second call on the same record would read those as one-based.
awb_calib_res Calibrate(awb_calib_sou source)
{
    awb_calib_res result{};
    awb_auto_calibrate(&source, &result);
    return result;
}

/* Lights rendered from a known sensor: balanced white points exactly on the curve (a, b),
 * mired exactly on k sqrt(x) + d, raw ratios the balanced ones divided by the gains. */
struct Truth {
    double redGain;
    double blueGain;
    double a;
    double b;
    double k;
    double d;
};

awb_calib_sou RenderLights(const Truth &truth, const std::vector<int32_t> &temperatures, int32_t low,
                           int32_t middle, int32_t high)
{
    std::vector<Light> lights;
    const double c = truth.a + truth.b - 1;
    for (int32_t temperature : temperatures) {
        // This inverts mired = k sqrt(x) + d. With k = 700 and d = -500, a light of 5000 K has
        // mired 200, so the root is (200 + 500) / 700 = 1 and x is 1.
        const double root = (1e6 / temperature - truth.d) / truth.k;
        const double x = root * root;
        // At x = 1 both numerator and denominator are a + b, so a light with x = 1 is neutral in y
        // too, and its raw ratios are the reciprocals of the true gains.
        const double y = (truth.a * x + truth.b) / (x + c);
        lights.push_back({temperature, x / truth.redGain, y / truth.blueGain, 1});
    }
    return Source(lights, low, middle, high);
}

void ExpectSameResult(const awb_calib_res &expected, const awb_calib_res &actual)
{
    // The comparison is bit for bit, with no tolerance. It is meaningful because the record
    // consists of doubles alone and has no padding between them.
    EXPECT_EQ(0, std::memcmp(&expected, &actual, sizeof expected));
}

} // namespace

TEST(GreyWorldCalibration, ThreeLightsUseTheMiddleKeyLightsNeutralGains)
{
    awb_calib_sou source = ThreeLights();
    awb_calib_res result{};
    awb_auto_calibrate(&source, &result);
    EXPECT_EQ(384, result.static_r_gain);
    EXPECT_EQ(512, result.static_b_gain);
    // The entries follow the order 256a, 256b, 256c, 256k, 128, 256d. Here 49 + 162 - 256 = -45
    // gives c, and 189822 is 256 times the slope of about 741.5 through the outer key lights.
    const double curve[6] = {49, 162, -45, 189822, 128, -125006};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(curve[i], result.curve_para[i]) << i;
    EXPECT_EQ(0, source.key_light[0]);
    EXPECT_EQ(1, source.key_light[1]);
    EXPECT_EQ(2, source.key_light[2]);
}

TEST(GreyWorldCalibration, KeyLightsAreOrderedByTemperatureThenPosition)
{
    struct Case {
        std::vector<int32_t> temperatures;
        int32_t keys[3];
        greywb::KeyLights order;
    };
    // In the last case the keys name the lights of 5000, 3500 and 5000 K. The 3500 K light at
    // index 3 comes first, then the two equal ones by position, 0 before 2.
    const Case cases[] = {
        {{6500, 2800, 4000}, {3, 1, 2}, {1, 2, 0}},
        {{4000, 4000, 6500}, {2, 1, 3}, {0, 1, 2}},
        {{5000, 2800, 5000, 3500}, {3, 4, 1}, {3, 0, 2}},
    };
    // The R/G values differ from each other because the constructor refuses outer key lights with
    // the same balanced R/G.
    const double rg[] = {0.5, 0.8667, 2.0 / 3.0, 0.7};
    for (const Case &c : cases) {
        std::vector<Light> lights;
        for (size_t i = 0; i < c.temperatures.size(); ++i)
            lights.push_back({c.temperatures[i], rg[i], 0.5, 1});
        const awb_calib_sou source = Source(lights, c.keys[0], c.keys[1], c.keys[2]);
        // Constructing is enough, since the constructor orders the keys; Run is not needed.
        const greywb::GreyWorldCalibration calibration(source);
        EXPECT_EQ(c.order.low, calibration.Keys().low);
        EXPECT_EQ(c.order.middle, calibration.Keys().middle);
        EXPECT_EQ(c.order.high, calibration.Keys().high);
    }

    // The same three lights in another order give the same calibration; the record keeps the
    // positions it was given, zero-based.
    awb_calib_sou shuffled =
        Source({{6500, 0.5, 0.6757, 1}, {2800, 0.8667, 0.3923, 1}, {4000, 2.0 / 3.0, 0.5, 1}}, 3, 1, 2);
    awb_calib_res result{};
    awb_auto_calibrate(&shuffled, &result);
    ExpectSameResult(Calibrate(ThreeLights()), result);
    // The record holds 3, 1, 2 minus one each, not the positions sorted by temperature.
    EXPECT_EQ(2, shuffled.key_light[0]);
    EXPECT_EQ(0, shuffled.key_light[1]);
    EXPECT_EQ(1, shuffled.key_light[2]);
}

TEST(GreyWorldCalibration, FiveLightsSearchTheGainsAroundTheMiddleKeyLight)
{
    const awb_calib_res result = Calibrate(FiveLights());
    // The centre gains are about 365.7 and 492.3 in fixed point, so the expected 372 and 491 show
    // that the search moved away from the neutral gains of the middle key light.
    EXPECT_EQ(372, result.static_r_gain);
    EXPECT_EQ(491, result.static_b_gain);
    EXPECT_EQ(23, result.curve_para[0]);
    EXPECT_EQ(207, result.curve_para[1]);
    // This is not 23 + 207 - 256 = -26: c is computed from the unrounded a and b and then rounded
    // by itself.
    EXPECT_EQ(-27, result.curve_para[2]);
    EXPECT_EQ(128, result.curve_para[4]);
    // The mired line, fitted to the lights as the best gains balance them.
    EXPECT_NEAR(169890.0026, result.curve_para[3], 1e-3);
    // The search path does not round k and d, so they carry fractions and need a tolerance, unlike
    // the whole numbers above.
    EXPECT_NEAR(-108238.4203, result.curve_para[5], 1e-3);
}

TEST(GreyWorldCalibration, FixedGainsAreTheOnlyCandidate)
{
    const std::vector<int32_t> temperatures = {2800, 3500, 4100, 5000, 6500, 7500};
    // Fixed gains 256 and 256 on lights whose true gains are 1: the candidate is the truth.
    const Truth neutral{1.0, 1.0, 0.09, 0.81, 700, -500};
    // The fourth light, 5000 K, is the middle key: its mired of 200 equals 700 - 500, which makes
    // it neutral under the true gains.
    awb_calib_sou source = RenderLights(neutral, temperatures, 1, 4, 6);
    source.gain_mode = 1;
    source.fixed_r_gain = 256;
    source.fixed_b_gain = 256;
    awb_calib_res result = Calibrate(source);
    EXPECT_EQ(256, result.static_r_gain);
    EXPECT_EQ(256, result.static_b_gain);
    EXPECT_NEAR(256 * 0.09, result.curve_para[0], 1);
    EXPECT_NEAR(256 * 0.81, result.curve_para[1], 1);
    EXPECT_NEAR(256 * 700, result.curve_para[3], 0.005 * 256 * 700);
    EXPECT_NEAR(256 * -500, result.curve_para[5], 0.005 * 256 * 500);

    // Fixed gains away from the true ones are still the result; the curve is their own fit.
    const Truth warm{1.2, 1.7, 0.09, 0.81, 700, -500};
    source = RenderLights(warm, temperatures, 1, 4, 6);
    source.gain_mode = 1;
    // 300 and 440 are gains of about 1.172 and 1.719 against the true 1.2 and 1.7, so no light is
    // exactly neutral here.
    source.fixed_r_gain = 300;
    source.fixed_b_gain = 440;
    result = Calibrate(source);
    EXPECT_EQ(300, result.static_r_gain);
    EXPECT_EQ(440, result.static_b_gain);
    EXPECT_EQ(128, result.curve_para[4]);
    // Zero for both a and b is what the best candidate holds before any fit has been taken.
    EXPECT_FALSE(result.curve_para[0] == 0 && result.curve_para[1] == 0);
    // In fixed point -256 to 0 is the valid range of c, -1 to 0.
    EXPECT_GE(result.curve_para[2], -256);
    EXPECT_LE(result.curve_para[2], 0);

    // Three lights with fixed gains: the fixed gains and the exact three-point curve.
    awb_calib_sou three = ThreeLights();
    three.gain_mode = 1;
    three.fixed_r_gain = 384;
    three.fixed_b_gain = 512;
    // 384 / 256 and 512 / 256 are the same 1.5 and 2 that the middle key light gives, so both
    // modes must agree to the last bit.
    ExpectSameResult(Calibrate(ThreeLights()), Calibrate(three));

    // The largest fixed gains the 16-bit gain field holds: the curve through the key lights they
    // balance is kept as it comes, outside the valid curves, and every value fits its field.
    three.fixed_r_gain = three.fixed_b_gain = 65535;
    const awb_calib_res largest = Calibrate(three);
    EXPECT_EQ(65535, largest.static_r_gain);
    EXPECT_EQ(65535, largest.static_b_gain);
    // Dividing by 256 returns the stored parameters to the scale in which the limits of a valid
    // curve are stated.
    const double a = largest.curve_para[0] / 256, b = largest.curve_para[1] / 256, c = largest.curve_para[2] / 256;
    // Gains near 256 move the outer key lights to x of about 128 and 222, while the curve is still
    // forced through (1, 1). Three lights with fixed gains skip the validity check, so such a
    // curve must come through.
    EXPECT_FALSE(c >= -1 && c <= 0 && b - c * a > 0) << a << " " << b << " " << c;
    for (double value : largest.curve_para) {
        EXPECT_GE(value, INT32_MIN);
        EXPECT_LE(value, INT32_MAX);
    }
}

TEST(GreyWorldCalibration, CurveFitStartsFromAValidThreePointSolution)
{
    struct Case {
        Eigen::Vector3d abc;
        double a, b;
    };
    const Case cases[] = {
        {{0.2, 0.7, -0.1}, 0.2, 0.7},              // valid
        {{0.7, 0.5, 0.2}, 0.1875, 0.640625},       // c' > 0
        {{-0.5, 0.4, -1.1}, 0.1875, 0.640625},     // c' < -1
        {{0.5, -0.5, -1.0}, 0.1875, 0.640625},     // b - c' a = 0
        {{0.0, 0.0, -1.0}, 0.1875, 0.640625},      // a + b = 0
        {{0.5, 0.5, 9.0}, 0.5, 0.5},               // c' = 0 on the bound, c itself is not read
    };
    for (const Case &c : cases) {
        const Eigen::MatrixXd start = greywb::CurveFitStart(c.abc);
        ASSERT_EQ(1, start.rows());
        // Exact comparison works because a valid pair is passed on unchanged and the default
        // values, 3/16 and 41/64, are exact in binary.
        EXPECT_EQ(c.a, start(0, 0)) << c.abc.transpose();
        EXPECT_EQ(c.b, start(0, 1)) << c.abc.transpose();
    }
}

TEST(GreyWorldCalibration, RecoversTheGainsCurveAndMiredLineOfRenderedLights)
{
    const Truth truths[] = {
        {1.2, 1.7, 0.09, 0.81, 700, -500},
        {1.5, 2.0, 0.12, 0.70, 820, -570},
    };
    for (const Truth &truth : truths) {
        // The middle key light is neutral under the true gains: its mired k + d puts it at x = 1.
        const int32_t neutral = static_cast<int32_t>(std::lround(1e6 / (truth.k + truth.d)));
        // The quotient must be a whole number, because a rounded temperature would move the middle
        // key light off x = 1 and the neutral gains would no longer be the true ones.
        ASSERT_NEAR(1e6 / (truth.k + truth.d), neutral, 1e-9);
        // The fourth position is the neutral light. For the second truth it is 4000 K and follows
        // 4100 K, which is allowed since the lights need not be sorted.
        const awb_calib_sou source = RenderLights(truth, {2800, 3500, 4100, neutral, 6500, 7500}, 1, 4, 6);
        const awb_calib_res result = Calibrate(source);
        const std::string label = "gains " + std::to_string(truth.redGain) + ", " + std::to_string(truth.blueGain);
        // A tolerance of 1 is one fixed-point unit, 1/256 of a gain. The search starts from the
        // true gains, as the middle key light's raw ratios are their reciprocals.
        EXPECT_NEAR(256 * truth.redGain, result.static_r_gain, 1) << label;
        EXPECT_NEAR(256 * truth.blueGain, result.static_b_gain, 1) << label;
        EXPECT_NEAR(256 * truth.a, result.curve_para[0], 1) << label;
        EXPECT_NEAR(256 * truth.b, result.curve_para[1], 1) << label;
        EXPECT_NEAR(256 * (truth.a + truth.b - 1), result.curve_para[2], 1) << label;
        // The line is allowed half a percent: for k = 700 that is 896 around 179200.
        EXPECT_NEAR(256 * truth.k, result.curve_para[3], 0.005 * std::fabs(256 * truth.k)) << label;
        EXPECT_EQ(128, result.curve_para[4]);
        EXPECT_NEAR(256 * truth.d, result.curve_para[5], 0.005 * std::fabs(256 * truth.d)) << label;
    }
}

TEST(GreyWorldCalibration, RefusesInputThatGivesNoCalibrationAndChangesNothing)
{
    struct Case {
        const char *what;
        std::function<void(awb_calib_sou &)> spoil;
    };
    const Case cases[] = {
        {"two lights",
         [](awb_calib_sou &s) {
             // The repeated key position does not matter here, because the number of lights is
             // checked before the key positions.
             s = Source({{2800, 0.8667, 0.3923, 1}, {6500, 0.5, 0.6757, 1}}, 1, 2, 2);
         }},
        {"key 0", [](awb_calib_sou &s) { s.key_light[0] = 0; }},
        {"key 6", [](awb_calib_sou &s) { s.key_light[2] = 6; }},
        {"key -1", [](awb_calib_sou &s) { s.key_light[1] = -1; }},
        {"equal keys", [](awb_calib_sou &s) { s.key_light[2] = s.key_light[0]; }},
        {"short ratio list", [](awb_calib_sou &s) { s.light_ratio.pop_back(); }},
        {"long weight list", [](awb_calib_sou &s) { s.light_weight.push_back(1); }},
        {"short temperature list", [](awb_calib_sou &s) { s.light_temp.pop_back(); }},
        {"ratio without B/G", [](awb_calib_sou &s) { s.light_ratio[1].pop_back(); }},
        {"zero R/G", [](awb_calib_sou &s) { s.light_ratio[1][0] = 0; }},
        {"negative B/G", [](awb_calib_sou &s) { s.light_ratio[3][1] = -0.5; }},
        {"NaN ratio", [](awb_calib_sou &s) { s.light_ratio[2][1] = std::nan(""); }},
        {"infinite ratio", [](awb_calib_sou &s) { s.light_ratio[0][0] = INFINITY; }},
        {"zero temperature", [](awb_calib_sou &s) { s.light_temp[1] = 0; }},
        {"negative temperature", [](awb_calib_sou &s) { s.light_temp[4] = -6500; }},
        {"temperature below 1000 K", [](awb_calib_sou &s) { s.light_temp[1] = 999; }},
        {"temperature above 20000 K", [](awb_calib_sou &s) { s.light_temp[3] = 20001; }},
        {"zero fixed gain",
         [](awb_calib_sou &s) {
             s.gain_mode = 1;
             s.fixed_r_gain = 0;
             s.fixed_b_gain = 256;
         }},
        {"fixed gain of INT_MAX",
         [](awb_calib_sou &s) {
             s.gain_mode = 1;
             s.fixed_r_gain = 256;
             // The other gain is valid, so the refusal must come from checking blue as well as
             // red.
             s.fixed_b_gain = INT32_MAX;
         }},
        {"fixed gain beyond 16 bits",
         [](awb_calib_sou &s) {
             s.gain_mode = 1;
             // One above the largest gain accepted, 65535.
             s.fixed_r_gain = 65536;
             s.fixed_b_gain = 256;
         }},
        {"negative weight", [](awb_calib_sou &s) { s.light_weight[2] = -1; }},
        {"static gain beyond 16 bits",
         [](awb_calib_sou &s) {
             // The middle key light's neutral red gain is 1 / 0.0001 = 10000, 2.56 million once scaled.
             for (auto &ratio : s.light_ratio)
                 ratio[0] *= 0.0001;
         }},
        {"a middle key light's R/G whose gain the search cannot step",
         [](awb_calib_sou &s) { s.light_ratio[size_t(s.key_light[1] - 1)][0] = 1e-20; }},
        {"mired line beyond 32 bits",
         [](awb_calib_sou &s) {
             // Gains 1 on these lights fit a curve with a + b = 0, whose mired line explodes.
             s.gain_mode = 1;
             s.fixed_r_gain = 256;
             s.fixed_b_gain = 256;
         }},
        {"high and low key lights with one R/G", [](awb_calib_sou &s) { s.light_ratio[4][0] = s.light_ratio[0][0]; }},
        {"no candidate below n",
         [](awb_calib_sou &s) {
             // Scattered white points that no curve comes near, weighted heavily.
             s = Source({{2800, 2.0, 0.3, 1000},
                         {3500, 1.5, 1.8, 1000},
                         {4100, 1.0, 1.0, 1000},
                         {5000, 0.6, 0.4, 1000},
                         {6500, 0.5, 2.0, 1000}},
                        1, 3, 5);
         }},
    };
    for (const Case &c : cases) {
        // Each case starts from fresh lights, so one change cannot leak into the next. Five lights
        // let the cases reach the gain search.
        awb_calib_sou source = FiveLights();
        c.spoil(source);
        const std::vector<int32_t> keysBefore(source.key_light, source.key_light + 3);
        awb_calib_res result;
        // The fill is a pattern other than zero, so even a write of zeros into the result would
        // show in the comparison below.
        std::memset(&result, 0x5a, sizeof result);
        awb_calib_res untouched = result;
        try {
            awb_auto_calibrate(&source, &result);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::invalid_argument &error) {
            // The prefix has 20 characters. It shows that the calibration itself refused the
            // input, since the minimiser throws the same exception type with another prefix.
            EXPECT_EQ(0, std::strncmp("awb_auto_calibrate: ", error.what(), 20)) << error.what();
        }
        // The change to zero-based positions must therefore happen only after the calibration has
        // succeeded.
        EXPECT_EQ(keysBefore, std::vector<int32_t>(source.key_light, source.key_light + 3)) << c.what;
        EXPECT_EQ(0, std::memcmp(&untouched, &result, sizeof result)) << c.what;
    }

    awb_calib_sou source = FiveLights();
    awb_calib_res result{};
    // Null for either record must throw the same exception type instead of being dereferenced.
    EXPECT_THROW(awb_auto_calibrate(nullptr, &result), std::invalid_argument);
    EXPECT_THROW(awb_auto_calibrate(&source, nullptr), std::invalid_argument);
}

// Three lights whose three-point curve the search would not start from (here c = -2.13) give no
// calibration: the board would get a curve the search path refuses.
TEST(GreyWorldCalibration, ThreeLightsWithAnInvalidCurveAreRefused)
{
    // Balanced by 1.5 and 2, the lights lie at (0.75, 0.9), (1, 1) and (1.3, 1.2). There y rises
    // with x, while a valid curve falls, so no valid curve passes through all three.
    awb_calib_sou source = Source({{2800, 0.8667, 0.6, 1}, {4000, 2.0 / 3.0, 0.5, 1}, {6500, 0.5, 0.45, 1}}, 1, 2, 3);
    awb_calib_res result;
    std::memset(&result, 0x5a, sizeof result);
    const awb_calib_res untouched = result;
    try {
        awb_auto_calibrate(&source, &result);
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument &error) {
        // The text has six decimals because the message is built with std::to_string; a change in
        // how the numbers are formatted breaks this check.
        EXPECT_NE(std::string(error.what()).find("white-point curve a = 0.449812, b = -1.575281, c = -2.125469"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(0, std::memcmp(&untouched, &result, sizeof result));
    // Every curve a three-light calibration gives is one the search path would start from.
    for (const awb_calib_sou &valid : {ThreeLights(), RenderLights({1.4, 1.9, 0.2, 0.6, 190000, -120000}, {2800, 4000, 6500}, 1, 2, 3)}) {
        const awb_calib_res calibrated = Calibrate(valid);
        const double a = calibrated.curve_para[0] / 256.0, b = calibrated.curve_para[1] / 256.0;
        // c is rebuilt from the rounded a and b rather than read from the result, as CurveFitStart
        // does with its input.
        const double c = a + b - 1;
        EXPECT_TRUE(c >= -1 && c <= 0 && b - c * a > 0) << a << " " << b;
    }
}

TEST(GreyWorldCalibration, CalibrationsOnTwoThreadsDoNotMix)
{
    const Truth truth{1.2, 1.7, 0.09, 0.81, 700, -500};
    const awb_calib_sou rendered = RenderLights(truth, {2800, 3500, 4100, 5000, 6500, 7500}, 1, 4, 6);
    // The expected results are computed before the threads start, so they come from runs without
    // overlap.
    const awb_calib_res expectedFive = Calibrate(FiveLights());
    const awb_calib_res expectedRendered = Calibrate(rendered);

    awb_calib_res five[3], other[3];
    // Each thread writes only its own array, and Calibrate copies the rendered source, so the test
    // itself shares no data that is written. Three rounds give the calibrations more chance to
    // overlap.
    std::thread first([&] {
        for (awb_calib_res &r : five)
            r = Calibrate(FiveLights());
    });
    std::thread second([&] {
        for (awb_calib_res &r : other)
            r = Calibrate(rendered);
    });
    // Both threads must be joined before the arrays are read.
    first.join();
    second.join();
    for (int i = 0; i < 3; ++i) {
        ExpectSameResult(expectedFive, five[i]);
        ExpectSameResult(expectedRendered, other[i]);
    }
}
