#include "util/TbxFiniteNumber.h"

#include <cfloat>
#include <cmath>

TbxFiniteNumber::Reading TbxFiniteNumber::ReadDouble(const QString &text, double &value)
{
    bool ok = false;
    const double read = text.toDouble(&ok);
    value = 0.0;
    if (!std::isfinite(read))
        return NOT_FINITE;
    if (!ok)
        return NOT_A_NUMBER;
    value = read;
    return NUMBER;
}

TbxFiniteNumber::Reading TbxFiniteNumber::ReadFloat(const QString &text, float &value)
{
    double read = 0.0;
    const Reading reading = ReadDouble(text, read);
    value = 0.0f;
    if (reading != NUMBER)
        return reading;
    if (std::fabs(read) > double(FLT_MAX))
        return NOT_FINITE;
    value = float(read);
    return NUMBER;
}

double TbxFiniteNumber::ToDouble(const QString &text, bool *ok)
{
    double value = 0.0;
    const bool read = ReadDouble(text, value) == NUMBER;
    if (ok)
        *ok = read;
    return value;
}

float TbxFiniteNumber::ToFloat(const QString &text, bool *ok)
{
    float value = 0.0f;
    const bool read = ReadFloat(text, value) == NUMBER;
    if (ok)
        *ok = read;
    return value;
}
