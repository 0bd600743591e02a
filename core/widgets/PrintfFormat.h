#pragma once

#include <QString>

// printf-style formatting of one double with a caller-given format. Only a
// format with exactly one floating conversion (flags, width and precision of
// at most three digits, optional "l") is applied; any other format gives an
// empty text instead of reading a wrong argument type.
class PrintfFormat
{
public:
    static bool IsDoubleFormat(const QByteArray &format);
    static QString FormatDouble(const QString &format, double value);
};
