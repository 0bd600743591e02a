// Rows of calcColorimetry: the sRGB / Lab conversions and the CIEDE2000 difference.
#include "sweep.h"

#include "colorimetry.h"

namespace {

// The three outputs of a conversion, seeded so that an untouched output is seen.
struct Triple {
    double v[3] = {-7.5, -7.5, -7.5};
};

} // namespace

SWEEP_ROW(calcColorimetry, "rgb2lab")
{
    row.real("R", sweep::Kind::Ratio, 0.5);
    row.real("G", sweep::Kind::Ratio, 0.4);
    row.real("B", sweep::Kind::Ratio, 0.3);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Triple lab;
        c.output(lab, "L, a, b");
        rgb2lab(a.real("R"), a.real("G"), a.real("B"), &lab.v[0], &lab.v[1], &lab.v[2]);
        c.finite(lab.v, 3, "L, a, b");
        c.within(lab.v[0], 0, 100, "L");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorimetry, "lab2rgb")
{
    row.real("L", sweep::Kind::Real, 50);
    row.real("a", sweep::Kind::Real, 10);
    row.real("b", sweep::Kind::Real, -10);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Triple rgb;
        c.output(rgb, "R, G, B");
        lab2rgb(a.real("L"), a.real("a"), a.real("b"), &rgb.v[0], &rgb.v[1], &rgb.v[2]);
        c.finite(rgb.v, 3, "R, G, B");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorimetry, "cie2000_uncorr")
{
    for (const char *name : {"L1", "a1", "b1", "L2", "a2", "b2"})
        row.real(name, sweep::Kind::Real, name[0] == 'L' ? 50 : 5);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        double dE[2] = {-7.5, -7.5};
        c.output(dE, "dE_CH, dE00");
        cie2000_uncorr(a.real("L1"), a.real("a1"), a.real("b1"), a.real("L2"), a.real("a2"), a.real("b2"), &dE[0], &dE[1]);
        c.finite(dE, 2, "dE_CH, dE00");
        c.expect(dE[0] >= 0 && dE[1] >= 0, "differences are not negative");
        return c.accepted();
    };
}
