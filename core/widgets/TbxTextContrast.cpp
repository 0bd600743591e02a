/*
 * Chooses a readable text colour: Over tests colours with Ratio, which compares the luminances
 * that Luminance sums from linearised channels.
 */
#include "widgets/TbxTextContrast.h"

#include <algorithm>
#include <cmath>

namespace {

// Undoes the sRGB curve for a channel from 0 to 1: a straight line near black, a power curve above
// it.
double Linear(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double TbxTextContrast::Luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double TbxTextContrast::Ratio(const QColor &a, const QColor &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The 0.05 keeps the divisor above 0 for black: white over black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor TbxTextContrast::Over(const QColor &background, const QList<QColor> &candidates, double least)
{
    // Order is preference: the first candidate to reach least wins even if a later one has more
    // contrast. An empty list goes straight to black or white.
    for (const QColor &candidate : candidates) {
        if (Ratio(candidate, background) >= least)
            return candidate;
    }
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return Ratio(black, background) >= Ratio(white, background) ? black : white;
}
