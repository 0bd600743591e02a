// Rows of calcShadingShared: the symmetric mesh steps and the radial profile pieces the shading
// libraries compile in. They have no diagnostic channel: calc_grid_step's -1 is read as the
// refusal (its text names the inputs), the profile pieces take every input and their results are
// checked.
#include "sweep.h"

#include "calc_grid_step.h"
#include "radial_profile.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr const char *kAnyScale = "the callers check the gain format; a scale beyond 23 gives the code 0";

double Ramp(std::size_t i)
{
    return 1000.0 + double(i % 97) * 7;
}

// The levels a caller's array holds: the row's arrays hold at most this many (a count beyond is
// the caller's own error, not an input the piece can see).
constexpr long long kMostValues = 1 << 16;

void CountParam(sweep::Row &row)
{
    // A count names the length of the caller's array: -1 and the limits of int would be arrays
    // of gigabytes.
    row.whole("count", sweep::Kind::Count, 129)
        .without({"-1", "INT_MIN", "INT_MAX", "UINT_MAX"},
                 "no length but the array's own is passed: the row's arrays hold no billions of levels")
        .anyValue("the length of the caller's array: every length has its result (0 or -1 for too few levels)");
}

std::vector<uint32_t> Levels(const sweep::Args &a)
{
    const std::size_t count = std::size_t(std::clamp<long long>(a.whole("count"), 0, kMostValues));
    return sweep::SamplesAs<uint32_t>(a.fill("levels"), count, 16, Ramp);
}

// A gain code: 16 bits; for a level at or below the largest and a scale of 6 or less at least unity.
void CheckCode(sweep::Call &c, uint32_t code, uint32_t level, uint32_t largest, uint32_t scale)
{
    c.inField(code, 16, "gain code (16-bit field)");
    if (level > 0 && level <= largest && scale <= 6)
        c.within(code, std::min(65535.0, std::ldexp(1.0, 15 - int(scale))), 65535, "gain of at least unity");
}

sweep::Outcome PointLevelCall(bool withSpread, const sweep::Args &a, sweep::Call &c)
{
    const std::vector<uint16_t> samples =
        sweep::SamplesAs<uint16_t>(a.fill("frame"), std::size_t(kWidth) * kHeight, 16, Ramp);
    const radialprofile::ProfileFrame frame{samples.data(), kWidth, kHeight, kWidth, uint32_t(a.whole("bayer")),
                                            a.whole("centre"), a.whole("centreY"), uint64_t(a.whole("radiusSquared"))};
    std::vector<uint32_t> scratch;
    const int64_t x = a.whole("x"), y = a.whole("y"), window = a.whole("window");
    const uint32_t channel = uint32_t(a.whole("channel")), black = uint32_t(a.whole("black"));
    const uint16_t high = *std::max_element(samples.begin(), samples.end());
    if (!withSpread) {
        const uint32_t level = radialprofile::PointLevel(frame, x, y, window, channel, black, scratch);
        c.within(level, 0, high, "level below the frame's largest sample");
        return c.accepted();
    }
    const radialprofile::WindowLevel point = radialprofile::PointWindow(frame, x, y, window, channel, black, scratch);
    c.within(point.trimmed.mean, 0, high, "level below the frame's largest sample");
    c.within(point.trimmed.spread, 0, high, "spread below the frame's largest sample");
    c.expect(point.measured || (point.trimmed.mean == 0 && point.trimmed.spread == 0),
             "an unmeasured window has level 0 and spread 0");
    return c.accepted();
}

void PointLevelParams(sweep::Row &row)
{
    // The piece has no failure result: its callers check the configuration; it gives a level for
    // every input (0 for a point outside the frame or a window without cells).
    // The level of one window (no scene: any frame has its levels; the callers judge them).
    row.frame("frame", 16).field({"frame", "data"});
    row.whole("x", sweep::Kind::Coordinate, kWidth / 2).anyValue("a point outside the frame has level 0");
    row.whole("y", sweep::Kind::Coordinate, kHeight / 2).anyValue("a point outside the frame has level 0");
    row.whole("window", sweep::Kind::Count, 20)
        .anyValue("a window wider than the frame samples the frame; an empty one has level 0");
    row.whole("channel", sweep::Kind::Choice, 2).upTo(3)
        .anyValue("its low 2 bits select the channel against the Bayer order; the callers check 0 to 3");
    row.whole("black", sweep::Kind::Whole, 200).anyValue("a sample less the black level counts at least 0");
    row.whole("centre", sweep::Kind::Coordinate, kWidth / 2).field({"centre", "centreX"})
        .anyValue("cells outside the circle are not counted");
    row.whole("centreY", sweep::Kind::Coordinate, kHeight / 2).anyValue("cells outside the circle are not counted");
    row.whole("bayer", sweep::Kind::Whole, 1).anyValue("its low 2 bits give the Bayer order: every value is one of the four");
    row.unsweptFields({"width", "height", "stride"},
                      "the frame's buffer: the piece has no failure result and reads the frame its callers checked, "
                      "the row's of kWidth x kHeight samples");
    row.whole("radiusSquared", sweep::Kind::Whole, 32 * 32 + 24 * 24).anyValue("cells outside the circle are not counted");
}

} // namespace

SWEEP_ROW(calcShadingShared, "calcgrid::calc_grid_step")
{
    // A frame side, and the odd node counts of a mesh side.
    row.whole("length", sweep::Kind::Coordinate, 1080).field({"length"}).domain(0, calcgrid::kLongestSide);
    row.whole("nodes", sweep::Kind::Count, 33).field({"nodes"})
        .codes({3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39, 41, 43, 45, 47, 49, 51, 53, 55, 57,
                59, 61, 63, 65});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::vector<int16_t> out(calcgrid::kMaxGridNodes + 1, -7);
        c.output(out.data(), out.size() * 2, "steps");
        const int32_t length = int32_t(a.whole("length"));
        const uint16_t nodes = uint16_t(a.whole("nodes"));
        if (calcgrid::calc_grid_step(length, nodes, out.data()) != 0)
            return c.refused("calc_grid_step: -1 for the length and nodes given");
        const int half = (nodes - 1) / 2;
        c.expect(out[0] == 0, "step 0 is 0");
        c.expect(out[nodes] == -7, "nothing written beyond the nodes");
        long sum = 0;
        for (int m = 1; m <= half; ++m) {
            c.within(out[m], 0, 32767, "step");
            c.expect(out[nodes - m] == out[m], "mirrored step");
            sum += out[m];
        }
        c.expect(sum == (length / 2) / 2, "each half holds (length / 2) / 2 units");
        return c.accepted();
    };
}

namespace {

// A piece over the trimmed values of the row's levels (it sorts them): 0 for fewer than two
// values, else a result the check bounds by the values' smallest and largest.
sweep::Outcome TrimmedCall(uint32_t (*piece)(uint32_t *, std::size_t), const sweep::Args &a, sweep::Call &c,
                           const std::function<void(uint32_t, uint32_t, uint32_t)> &check)
{
    std::vector<uint32_t> values = Levels(a);
    const std::vector<uint32_t> given = values;
    const uint32_t result = piece(values.data(), values.size());
    if (values.size() < 2) {
        c.expect(result == 0, "0 for fewer than two values");
        return c.accepted();
    }
    const auto [low, high] = std::minmax_element(given.begin(), given.end());
    check(result, *low, *high);
    c.expect(std::is_sorted(values.begin(), values.end()), "values sorted");
    return c.accepted();
}

} // namespace

SWEEP_ROW(calcShadingShared, "radialprofile::TrimmedMean")
{
    row.frame("levels", 16); // levels of 16-bit samples
    CountParam(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        return TrimmedCall(radialprofile::TrimmedMean, a, c, [&c](uint32_t mean, uint32_t low, uint32_t high) {
            c.within(mean, low, high, "mean within the values");
        });
    };
}

SWEEP_ROW(calcShadingShared, "radialprofile::TrimmedMeanAndSpread")
{
    row.frame("levels", 16); // levels of 16-bit samples; the callers judge what spread is a flat field's
    CountParam(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const auto spread = [](uint32_t *values, std::size_t count) {
            return radialprofile::TrimmedMeanAndSpread(values, count).spread;
        };
        const auto mean = [](uint32_t *values, std::size_t count) {
            return radialprofile::TrimmedMeanAndSpread(values, count).mean;
        };
        TrimmedCall(spread, a, c, [&c](uint32_t spread, uint32_t low, uint32_t high) {
            c.within(spread, 0, high - low, "spread within the values' range");
        });
        return TrimmedCall(mean, a, c, [&c](uint32_t mean, uint32_t low, uint32_t high) {
            c.within(mean, low, high, "mean within the values");
        });
    };
}

SWEEP_ROW(calcShadingShared, "radialprofile::ClippedBeyondTrim")
{
    row.frame("levels", 16); // levels of 16-bit samples, sorted before the call as the callers sort them
    CountParam(row);
    row.whole("white", sweep::Kind::Whole, 1100).anyValue("every level can be the white of a window");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::vector<uint32_t> values = Levels(a);
        std::sort(values.begin(), values.end());
        const uint32_t white = uint32_t(std::clamp<long long>(a.whole("white"), 0, UINT32_MAX));
        const std::size_t atWhite = std::size_t(std::count_if(values.begin(), values.end(),
                                                              [white](uint32_t v) { return v >= white; }));
        c.expect(radialprofile::ClippedBeyondTrim(values.data(), values.size(), white) == (10 * atWhite > values.size()),
                 "clipped when more than a tenth of the values lie at white or above");
        return c.accepted();
    };
}

SWEEP_ROW(calcShadingShared, "radialprofile::GainCode")
{
    // The code has no failure result: every level, largest level and format gives one.
    row.whole("level", sweep::Kind::Whole, 2000).anyValue("a level of 0 takes the largest gain by rule");
    row.whole("largest", sweep::Kind::Whole, 3000).anyValue("every largest level gives a gain");
    row.whole("scale", sweep::Kind::Choice, 1).upTo(13).anyValue(kAnyScale);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const uint32_t level = uint32_t(a.whole("level"));
        const uint32_t largest = uint32_t(a.whole("largest"));
        const uint32_t scale = uint32_t(a.whole("scale"));
        CheckCode(c, radialprofile::GainCode(level, largest, scale), level, largest, scale);
        return c.accepted();
    };
}

SWEEP_ROW(calcShadingShared, "radialprofile::FirstGainBeyondRange")
{
    row.frame("levels", 16); // levels of 16-bit samples
    CountParam(row);
    row.whole("scale", sweep::Kind::Choice, 1).upTo(13).anyValue(kAnyScale);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::vector<uint32_t> levels = Levels(a);
        const uint32_t largest = levels.empty() ? 0 : *std::max_element(levels.begin(), levels.end());
        const uint32_t scale = uint32_t(a.whole("scale"));
        const int node = radialprofile::FirstGainBeyondRange(levels.data(), levels.size(), largest, scale);
        c.within(node, -1, double(levels.size()) - 1, "node");
        // The node it names is measured and its code is clamped.
        if (node >= 0)
            c.expect(levels[std::size_t(node)] > 0 &&
                         radialprofile::GainCode(levels[std::size_t(node)], largest, scale) == 65535,
                     "a measured node whose code is clamped");
        return c.accepted();
    };
}

SWEEP_ROW(calcShadingShared, "radialprofile::PointLevel(radialprofile::ProfileFrame const&, long, long, long, unsigned int, unsigned int, std::vector<unsigned int>&)")
{
    PointLevelParams(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) { return PointLevelCall(false, a, c); };
}

SWEEP_ROW(calcShadingShared, "radialprofile::PointWindow(radialprofile::ProfileFrame const&, long, long, long, unsigned int, unsigned int, std::vector<unsigned int>&)")
{
    PointLevelParams(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) { return PointLevelCall(true, a, c); };
}
