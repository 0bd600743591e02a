#pragma once

#include "TbxCoreExport.h"

#include <QColor>
#include <QList>

// Text drawn over a picture or a colour: the colour of the text chosen so that it stands out from
// what lies under it (contrast ratio of the relative luminances, as for legible text).
namespace TbxTextContrast {

// The least contrast a text keeps over its background.
constexpr double MIN_RATIO = 3.0;

TBXCORE_EXPORT double Luminance(const QColor &colour);
// (lighter + 0.05) / (darker + 0.05), from 1 (alike) to 21 (black and white).
TBXCORE_EXPORT double Ratio(const QColor &a, const QColor &b);
// The first candidate that keeps least (MIN_RATIO, or more where the background is only estimated)
// over background; without one, black or white, the one of more contrast.
TBXCORE_EXPORT QColor Over(const QColor &background, const QList<QColor> &candidates, double least = MIN_RATIO);

} // namespace TbxTextContrast
