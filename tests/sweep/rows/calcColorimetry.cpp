// Rows of calcColorimetry: the sRGB / Lab conversions and the CIEDE2000 difference. The functions
// return nothing: they refuse input that gives no colour (sRGB components outside 0 to 1,
// lightnesses outside 0 to 100, a* or b* beyond 500 from grey, values that are not numbers) by leaving their outputs unwritten,
// which the rows read as the refusal (the names in its text are those of the inputs).
#include "sweep.h"

#include "colorimetry.h"

#include <algorithm>
#include <array>

namespace {

constexpr double kSeed = -7.5;
// No surface colour lies farther from grey in a* or b*.
constexpr double kChromaReach = 500;

template <std::size_t N>
bool Unwritten(const std::array<double, N> &outputs)
{
    return std::all_of(outputs.begin(), outputs.end(), [](double v) { return v == kSeed; });
}

} // namespace

SWEEP_ROW(calcColorimetry, "rgb2lab")
{
    row.real("R", sweep::Kind::Ratio, 0.5).domain(0, 1);
    row.real("G", sweep::Kind::Ratio, 0.4).domain(0, 1);
    row.real("B", sweep::Kind::Ratio, 0.3).domain(0, 1);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::array<double, 3> lab{kSeed, kSeed, kSeed};
        c.output(lab, "L, a, b");
        rgb2lab(a.real("R"), a.real("G"), a.real("B"), &lab[0], &lab[1], &lab[2]);
        if (Unwritten(lab))
            return c.refused("L, a, b unwritten: R, G or B outside 0 to 1");
        c.finite(lab.data(), 3, "L, a, b");
        c.within(lab[0], 0, 100, "L");
        c.within(lab[1], -128, 128, "a");
        c.within(lab[2], -128, 128, "b");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorimetry, "lab2rgb")
{
    row.real("L", sweep::Kind::Real, 50).domain(0, 100);
    row.real("a", sweep::Kind::Real, 10).domain(-kChromaReach, kChromaReach);
    row.real("b", sweep::Kind::Real, -10).domain(-kChromaReach, kChromaReach);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::array<double, 3> rgb{kSeed, kSeed, kSeed};
        c.output(rgb, "R, G, B");
        lab2rgb(a.real("L"), a.real("a"), a.real("b"), &rgb[0], &rgb[1], &rgb[2]);
        if (Unwritten(rgb))
            return c.refused("R, G, B unwritten: L outside 0 to 100, a or b outside -500 to 500");
        for (double v : rgb)
            c.within(v, 0, 1, "R, G, B");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorimetry, "cie2000_uncorr")
{
    for (const char *name : {"L1", "a1", "b1", "L2", "a2", "b2"}) {
        sweep::Param &param = row.real(name, sweep::Kind::Real, name[0] == 'L' ? 50 : 5);
        if (name[0] == 'L')
            param.domain(0, 100);
        else
            param.domain(-kChromaReach, kChromaReach);
    }
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::array<double, 2> dE{kSeed, kSeed};
        c.output(dE, "dE_CH, dE00");
        cie2000_uncorr(a.real("L1"), a.real("a1"), a.real("b1"), a.real("L2"), a.real("a2"), a.real("b2"), &dE[0], &dE[1]);
        if (Unwritten(dE))
            return c.refused("dE_CH, dE00 unwritten: L1 or L2 outside 0 to 100, a1, b1, a2 or b2 outside -500 to 500");
        c.finite(dE.data(), 2, "dE_CH, dE00");
        c.expect(dE[0] >= 0 && dE[1] >= dE[0], "0 <= dE_CH <= dE00");
        return c.accepted();
    };
}
