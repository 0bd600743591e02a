#pragma once

#include <QString>

// Item names made from a table's printf-style pattern and an index. A pattern may hold at most
// one integer conversion (d, i, u, o, x or X, with flags and a width) and "%%" as a percent
// sign; any other conversion, or a second one, names no item. The pattern never reaches a
// printf-style call unchecked.
class TbxItemNamePattern
{
public:
    // The name for index; false when the pattern names no item.
    static bool Format(const QString &pattern, int index, QString &name);
};
