#include "curves/TbxModelText.h"

#include "util/QStringUtils.h"
#include "util/TbxFiniteNumber.h"

#include <limits>

TbxModelText::TbxModelText(const QString &text)
{
    QStringUtils::StringSplit(text, QStringLiteral(","), m_fields);
}

QString TbxModelText::Text(int index) const
{
    return index >= 0 && index < Count() ? m_fields[size_t(index)] : QString();
}

double TbxModelText::Real(int index) const
{
    bool ok = false;
    const double value = TbxFiniteNumber::ToDouble(Text(index), &ok);
    return ok ? value : 0.0;
}

int TbxModelText::Integer(int index) const
{
    int value = 0;
    TbxFiniteNumber::ReadInt(Text(index), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
    return value;
}

int TbxModelText::Integer(int index, int missing) const
{
    return index < Count() ? Integer(index) : missing;
}
