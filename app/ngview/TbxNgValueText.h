#pragma once

#include <QString>

// Number texts of the data-set files and the struct initialiser export: whole numbers are
// written exactly, any other value in the shortest form that reads back to the same double.
class TbxNgValueText
{
public:
    static QString Format(double value);
    // Decimal, exponent and "0x" hexadecimal (32-bit) forms, blanks around the number ignored;
    // false, value as it was, for a text that is no finite number.
    static bool Read(const QString &text, double &value);
};
