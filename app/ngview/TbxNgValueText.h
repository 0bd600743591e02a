#pragma once

#include <QString>

// Number texts of the data-set files and the struct initialiser export: whole numbers are
// written exactly, any other value in the shortest form that reads back to the same double.
class TbxNgValueText
{
public:
    static QString Format(double value);
    // Decimal, exponent and "0x" hexadecimal forms, blanks around the number ignored;
    // 0 for a text that is no number.
    static double Parse(const QString &text);
};
