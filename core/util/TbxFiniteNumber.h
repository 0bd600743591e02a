#pragma once

#include "TbxCoreExport.h"

#include <QString>

// A number read from a user's text. QString::toDouble accepts "nan" and "inf" and gives an
// infinity for a number beyond the double range; these read as NotFinite here, so that a
// reader can refuse them while text that is no number keeps reading as 0.
class TBXCORE_EXPORT TbxFiniteNumber
{
public:
    enum Reading { NUMBER, NOT_A_NUMBER, NOT_FINITE };

    // value is the number for NUMBER, else 0.
    static Reading ReadDouble(const QString &text, double &value);
    // As ReadDouble; a value beyond the float range is NOT_FINITE.
    static Reading ReadFloat(const QString &text, float &value);
    // QString::toDouble and toFloat for a user's text: a non-finite reading gives 0 and ok false.
    static double ToDouble(const QString &text, bool *ok = nullptr);
    static float ToFloat(const QString &text, bool *ok = nullptr);
};
