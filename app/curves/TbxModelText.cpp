/*
 * Splits a chart model text at its commas once, on construction, and hands out the fields by index
 * as text, real or whole number. A caller that has to tell an unreadable number from a true 0 runs
 * CheckNumbers first, because the readers give 0 for both.
 */
#include "curves/TbxModelText.h"

#include "util/QStringUtils.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxLogger.h"

#include <limits>

TbxModelText::TbxModelText(const QString &text)
    : m_text(text)
{
    QStringUtils::StringSplit(text, QStringLiteral(","), m_fields);
}

bool TbxModelText::Refuse(int index, const QString &kind) const
{
    // The log counts fields from 1, so index 0 is reported as field 1. The constant false lets
    // CheckNumbers log and return in one statement.
    TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, QStringLiteral("The chart model \"%1\": field %2 \"%3\" is not %4.\n")
                                                        .arg(m_text)
                                                        .arg(index + 1)
                                                        .arg(Text(index), kind));
    return false;
}

bool TbxModelText::CheckNumbers(std::initializer_list<int> reals, std::initializer_list<int> integers) const
{
    for (int index : reals) {
        double value = 0.0;
        if (index < Count() && TbxFiniteNumber::ReadDouble(Text(index), value) != TbxFiniteNumber::NUMBER)
            return Refuse(index, QStringLiteral("a number"));
    }
    for (int index : integers) {
        int value = 0;
        if (index < Count()
            && !TbxFiniteNumber::ReadInt(Text(index), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                         value))
            return Refuse(index, QStringLiteral("a whole number"));
    }
    return true;
}

QString TbxModelText::Text(int index) const
{
    // An index outside the fields gives a null string, which spares Real and Integer a bounds
    // check of their own.
    return index >= 0 && index < Count() ? m_fields[size_t(index)] : QString();
}

double TbxModelText::Real(int index) const
{
    double value = 0.0;
    return TbxFiniteNumber::ReadDouble(Text(index), value) == TbxFiniteNumber::NUMBER ? value : 0.0;
}

int TbxModelText::Integer(int index) const
{
    int value = 0;
    TbxFiniteNumber::ReadInt(Text(index), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
    return value;
}

int TbxModelText::Integer(int index, int missing) const
{
    // The default stands in only for an absent field: with 4 fields, index 4 gives missing, but
    // "abc" at index 3 gives 0.
    return index < Count() ? Integer(index) : missing;
}
