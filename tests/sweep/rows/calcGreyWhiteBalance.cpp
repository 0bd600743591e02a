// Rows of calcGreyWhiteBalance: the grey-world calibration, on five lights (the gain search) and
// on three (the three-point curve). It refuses by throwing std::invalid_argument.
#include "sweep.h"

#include "awb_calib.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

constexpr const char *kAnyRatio =
    "a white point's ratio; one that gives a static gain outside its 16-bit field or no curve is refused by that";

struct LightSet {
    std::vector<int32_t> temperatures;
    std::vector<std::vector<double>> ratios;
};

// The varied values go into light 2 (temperature, R/G, weight) and the light before the last (B/G).
void AddLightParams(sweep::Row &row, const LightSet &lights, int32_t gainMode)
{
    const std::size_t n = lights.temperatures.size();
    row.whole("temperature", sweep::Kind::Whole, lights.temperatures[1]).field({"temperature", "light_temp"}).width(32)
        .domain(1000, 20000);
    row.real("R/G", sweep::Kind::Ratio, lights.ratios[1][0]).field({"R/G", "light_ratio"}).anyValue(kAnyRatio);
    row.real("B/G", sweep::Kind::Ratio, lights.ratios[n - 2][1]).field({"B/G", "light_ratio"}).anyValue(kAnyRatio);
    // The weight is an int32_t of the light's share: above INT32_MAX it is another weight.
    row.whole("weight", sweep::Kind::Whole, 1).field({"weight", "light_weight"}).domain(0, INT32_MAX)
        .because("a light's share of the weighted sums, which add in doubles: 0 takes it out, any other weighs it");
    // Positions 1 and n are the other key lights': the middle one lies between.
    row.whole("key light", sweep::Kind::Coordinate, 2).field({"key light", "key_light"}).codes(2, (long long)n - 1);
    row.whole("gain mode", sweep::Kind::Choice, gainMode).upTo(1).field({"gain", "gain_mode"})
        .domain(INT32_MIN, INT32_MAX)
        .because("the record's gain_mode: 1 takes the fixed gains and every other value searches them")
        .without({"UINT_MAX", "below low bound", "above high bound"}, "gain_mode is a 32-bit signed field: those are others in it");
    if (gainMode == 1)
        // The fixed gains are the board's current static gains (au16StaticWB, 16 bits).
        row.whole("fixed gain", sweep::Kind::Whole, 256).field({"fixed gains", "fixed_r_gain", "fixed_b_gain"}).width(16)
            .domain(1, 65535);
    else
        row.unsweptFields({"fixed_r_gain", "fixed_b_gain"}, "read only in gain mode 1, whose row sweeps them");
    row.outputFields({"awb_calib_res"});
}

const LightSet kFiveLights{{2800, 3500, 4100, 5000, 6500}, {{0.90, 0.40}, {0.78, 0.45}, {0.70, 0.52}, {0.60, 0.60}, {0.52, 0.70}}};
const LightSet kThreeLights{{2800, 4000, 6500}, {{0.8667, 0.3923}, {2.0 / 3.0, 0.5}, {0.5, 0.6757}}};

// The lights with the varied values in light 2 (R/G, temperature, weight) and light 2 or 3 (B/G).
sweep::Outcome Calibrate(const LightSet &lights, const sweep::Args &a, sweep::Call &c)
{
    awb_calib_sou source{};
    source.light_temp = lights.temperatures;
    source.light_ratio = lights.ratios;
    source.light_weight.assign(lights.temperatures.size(), 1);
    const std::size_t n = lights.temperatures.size();
    source.light_temp[1] = int32_t(a.whole("temperature"));
    source.light_ratio[1][0] = a.real("R/G");
    source.light_ratio[n - 2][1] = a.real("B/G");
    source.light_weight[1] = int32_t(a.whole("weight"));
    source.key_light[0] = 1;
    source.key_light[1] = int32_t(a.whole("key light"));
    source.key_light[2] = int32_t(n);
    source.gain_mode = int32_t(a.whole("gain mode"));
    source.fixed_r_gain = source.fixed_b_gain = 256; // read only with gain mode 1
    for (const auto &value : a.values)
        if (value.first == "fixed gain")
            source.fixed_r_gain = source.fixed_b_gain = int32_t(value.second.whole);
    awb_calib_res result;
    std::memset(&result, 0x5a, sizeof result);
    c.output(result, "result");
    c.output(source.key_light, "key_light");
    try {
        awb_auto_calibrate(&source, &result);
    } catch (const std::invalid_argument &error) {
        return c.refused(error.what());
    }
    // The tool writes the gains into au16StaticWB (16 bits unsigned) and the curve into
    // as32CurvePara (32 bits signed), each with its fraction dropped.
    c.inField(result.static_r_gain, 16, "static_r_gain (au16StaticWB)");
    c.inField(result.static_b_gain, 16, "static_b_gain (au16StaticWB)");
    c.finite(result.curve_para, 6, "curve_para");
    for (double value : result.curve_para)
        c.within(std::trunc(value), INT32_MIN, INT32_MAX, "curve_para (as32CurvePara)");
    // Searched gains must give a valid curve; the curve of fixed gains is the caller's, kept as it comes.
    if (source.gain_mode != 1) {
        const double ca = result.curve_para[0] / 256, cb = result.curve_para[1] / 256, cc = result.curve_para[2] / 256;
        const double slack = 1.0 / 256; // the coefficients are rounded to whole fixed-point numbers
        c.expect(cc >= -1 - slack && cc <= slack && cb - cc * ca > -2 * slack, "a valid white-point curve");
    }
    c.expect(result.curve_para[4] == 128, "curve_para[4] is 128");
    for (int32_t key : source.key_light)
        c.within(key, 0, double(n) - 1, "zero-based key light");
    return c.accepted();
}

} // namespace

SWEEP_ROW(calcGreyWhiteBalance, "awb_auto_calibrate")
{
    AddLightParams(row, kFiveLights, 0);
    row.call = [](const sweep::Args &a, sweep::Call &c) { return Calibrate(kFiveLights, a, c); };
}

// The fixed gains of gain mode 1, on the three lights whose curve they fit.
SWEEP_ROW(calcGreyWhiteBalance, "awb_auto_calibrate")
{
    AddLightParams(row, kThreeLights, 1);
    row.call = [](const sweep::Args &a, sweep::Call &c) { return Calibrate(kThreeLights, a, c); };
}

SWEEP_ROW(calcGreyWhiteBalance, "awb_auto_calibrate")
{
    AddLightParams(row, kThreeLights, 0);
    row.call = [](const sweep::Args &a, sweep::Call &c) { return Calibrate(kThreeLights, a, c); };
}
