#pragma once

#include <QString>
#include <QStringList>

// Line layout of comma-separated value texts: values stand in order separated by ",", and a
// line break follows the comma before every value whose index is a multiple of the values per
// line. There is no line break after the last value.
class TbxValueTextLayout
{
public:
    // All values on one line up to 16, 16 a line up to 999, 32 a line beyond.
    static int ValuesPerLine(int count);
    static void Append(QString &text, const QStringList &values, int perLine);
};
