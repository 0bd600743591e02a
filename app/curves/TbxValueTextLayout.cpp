/*
 * Joins value texts with commas, breaking lines by count alone.
 */
#include "curves/TbxValueTextLayout.h"

int TbxValueTextLayout::ValuesPerLine(int count)
{
    if (count <= 16)
        return count;
    // For example, 1000 values make 31 full lines and one of 8.
    return count <= 999 ? 16 : 32;
}

void TbxValueTextLayout::Append(QString &text, const QStringList &values, int perLine)
{
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text += QLatin1Char(',');
            // Testing perLine first avoids a division by zero.
            if (perLine > 0 && i % perLine == 0)
                text += QLatin1Char('\n');
        }
        text += values[i];
    }
}
