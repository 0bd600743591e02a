#pragma once

#include "OrbExport.h"

#include <QString>

// Conversions between QString and bounded C byte texts.
class ORB_FRAMEWORK_EXPORT OrbStringUtils
{
public:
    virtual ~OrbStringUtils();

    // Decodes the UTF-8 text at text, whose terminating zero must lie within the
    // first length bytes (no byte beyond them is read). False leaves out unchanged.
    static bool FromCharArray(const char *text, quint64 length, QString &out);
    // Copies the local 8-bit form of text into buffer, without a terminating zero.
    // False when it does not fit into size bytes.
    static bool ToCharArray(const QString &text, char *buffer, quint64 size);
};
