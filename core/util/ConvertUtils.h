#pragma once

#include "TbxCoreExport.h"

#include <QString>

#include <vector>

// Text to number and separated text to vector conversions; a text that does
// not convert gives 0 (false).
class TBXCORE_EXPORT ConvertUtils
{
public:
    // Base 16 when the text contains "0x" or "0X", else base 10; 0 when it does not fit 32 bits.
    static quint32 StrToInteger(const QString &text, bool decimal);
    static double StringToFloat(const QString &text);

    // Each clears out, then appends the conversion of every non-empty piece.
    static void StringToVector(std::vector<QString> &out, const QString &text, const QString &separator);
    static void StringToFloatVector(std::vector<float> &out, const QString &text, const QString &separator);
    static void StringToIntVector(std::vector<int> &out, const QString &text, const QString &separator);
    static void StringToBoolVector(std::vector<bool> &out, const QString &text, const QString &separator);

    // The checked forms: false, the output as it was, for a text that is not a number.
    // Base 16 when the text contains "0x" or "0X", else base 10; the whole text within 32 bits.
    static bool ReadInteger(const QString &text, quint32 &value);
    // Every non-empty piece a decimal int; refused names the first piece that is none.
    static bool ReadIntVector(std::vector<int> &out, const QString &text, const QString &separator,
                              QString *refused = nullptr);
};
