#include "curves/TbxModelText.h"

#include "util/QStringUtils.h"
#include "util/TbxFiniteNumber.h"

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
    bool ok = false;
    const int value = Text(index).toInt(&ok, 10);
    return ok ? value : 0;
}

int TbxModelText::Integer(int index, int missing) const
{
    return index < Count() ? Integer(index) : missing;
}
