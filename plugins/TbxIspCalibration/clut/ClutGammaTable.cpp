/*
 * Computes the two built-in gamma curves from their formulas. Each is built on the first call for
 * it and kept in a function static, so callers share one table and the references and pointers
 * stay valid while the program runs.
 */
#include "clut/ClutGammaTable.h"

#include <cmath>

namespace ClutGammaPresets {

namespace {

double Rounded(double value, double scale)
{
    return std::round(value * scale) / scale;
}

ClutGammaTable MakeSrgb()
{
    ClutGammaTable table;
    for (int i = 0; i < ClutGammaTable::Size; ++i) {
        const double x = i / 1024.0;
        // The straight part covers entries 0 to 3: entry 3 is 12.92 * 3 / 1024, rounded to
        // 0.03785.
        const double v = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1.0 / 2.4) - 0.055;
        table.values[i] = Rounded(v, 1e5);
    }
    table.count = ClutGammaTable::Size;
    return table;
}

ClutGammaTable MakeBt2020()
{
    constexpr double alpha = 1.09929682680944;
    constexpr double beta = 0.018053968510807;
    ClutGammaTable table;
    for (int i = 0; i < ClutGammaTable::Size; ++i) {
        const double x = i / 1024.0;
        // Entries up to 18 lie below beta and are linear; entry 18 becomes 0.07910156.
        const double v = x < beta ? 4.5 * x : alpha * std::pow(x, 0.45) - (alpha - 1.0);
        table.values[i] = Rounded(v, 1e8);
    }
    table.count = ClutGammaTable::Size;
    return table;
}

} // namespace

const ClutGammaTable &SrgbTable()
{
    static const ClutGammaTable table = MakeSrgb();
    return table;
}

const ClutGammaTable &Bt2020Table()
{
    static const ClutGammaTable table = MakeBt2020();
    return table;
}

const ClutGammaTable *Preset(int choice)
{
    switch (choice) {
    case Srgb:
        return &SrgbTable();
    case Bt2020:
        return &Bt2020Table();
    default:
        return nullptr;
    }
}

} // namespace ClutGammaPresets
