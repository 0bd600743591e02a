/*
 * Converts float components to colours and numbers to table text. An invalid QColor stands for a
 * colour that has no 8-bit form.
 */
#include "GraphColor.h"

#include "toolkit/QValueMan.h"

#include <QString>

namespace GraphColor {

bool ToByte(float value, int &byte)
{
    const float scaled = value * 255.0f + 0.5f;
    // Truncation toward zero: everything above -1 and below 256 lands in 0..255.
    if (!(scaled > -1.0f && scaled < 256.0f))
        return false;
    byte = static_cast<int>(scaled);
    return true;
}

QColor FromUnit(float red, float green, float blue)
{
    int r = 0;
    int g = 0;
    int b = 0;
    if (!ToByte(red, r) || !ToByte(green, g) || !ToByte(blue, b))
        return QColor();
    return QColor(r, g, b);
}

QColor ReferenceColor(int patch)
{
    // Starts out of range, so if the lookup leaves these untouched, FromUnit yields an invalid
    // colour.
    float r = -1.0f;
    float g = -1.0f;
    float b = -1.0f;
    QValueMan::GetInstance()->GetDefaultRGB(patch, r, g, b);
    return FromUnit(r, g, b);
}

QString TwoDecimals(double value)
{
    // Rounding can create the negative zero: -0.001 becomes "-0.00", so the text is tested, not
    // the value.
    const QString text = QString::number(value, 'f', 2);
    return text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text;
}

} // namespace GraphColor
