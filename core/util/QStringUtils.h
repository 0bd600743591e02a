#pragma once

#include "TbxCoreExport.h"

#include <QString>

#include <vector>

// Case-sensitive prefix, suffix and split helpers and a fixed-point float formatter.
class TBXCORE_EXPORT QStringUtils
{
public:
    QStringUtils();
    virtual ~QStringUtils();

    static bool StringPrefixed(const QString &text, const QString &prefix);
    static bool StringSuffixed(const QString &text, const QString &suffix);
    // "%f": six digits after the point, e.g. 1.500000.
    static QString GetPureFloatString(float value);
    // Replaces pieces with the non-empty pieces of text; false (pieces untouched)
    // when text or separator is empty.
    static bool StringSplit(const QString &text, const QString &separator, std::vector<QString> &pieces);
};
