#include "xml/TbxXmlLeafDef.h"

#include "xml/TbxBitCodec.h"
#include "xml/TbxXmlTags.h"

#include <tinyxml2.h>

using namespace TbxComm;

TbxXmlLeafDef::TbxXmlLeafDef(TbxXmlInstance *document)
    : TbxXmlDef(document)
{
}

TbxXmlLeafDef::~TbxXmlLeafDef() = default;

bool TbxXmlLeafDef::ReadAccessRadixCount(const tinyxml2::XMLElement *element)
{
    m_accessText = GetAttribute(element, TbxXmlTags::ATTR_ACCESS);
    if (m_accessText.isEmpty()) {
        m_lastError = EmptyError(TbxXmlTags::ATTR_ACCESS);
        return false;
    }
    m_access = ResolveAccessFlag(m_accessText);
    m_radix = GetAttribute(element, TbxXmlTags::ATTR_RADIX) == QLatin1String(TbxXmlTags::VAL_RADIX_HEX) ? 16 : 10;
    const QString countText = GetAttribute(element, TbxXmlTags::ATTR_COUNT);
    if (!ResolveCountArray(m_counts, countText)) {
        m_lastError = AttributeError(TbxXmlTags::ATTR_COUNT, countText);
        return false;
    }
    return true;
}

bool TbxXmlLeafDef::ReadBounds(quint32 bits)
{
    m_lowers.clear();
    m_uppers.clear();
    if (!CalcRange(m_type, bits, m_rangeText, m_lowers, m_uppers)) {
        m_lastError = AttributeError(TbxXmlTags::ATTR_RANGE, m_rangeText);
        return false;
    }
    // Element k takes interval k modulo their number: an interval beyond the elements applies to none.
    if (quint64(m_lowers.size()) > quint64(GetElementCount())) {
        m_lastError = QStringLiteral("%1: %2 intervals for %3 element(s)")
                          .arg(AttributeError(TbxXmlTags::ATTR_RANGE, m_rangeText))
                          .arg(m_lowers.size())
                          .arg(GetElementCount());
        return false;
    }
    return true;
}

bool TbxXmlLeafDef::ReadFormat(const tinyxml2::XMLElement *element)
{
    const QString text = GetAttribute(element, TbxXmlTags::ATTR_FORMAT);
    if (ResolveFormat(m_type, text, m_intBits, m_fracBits))
        return true;
    m_lastError = AttributeError(TbxXmlTags::ATTR_FORMAT, text);
    return false;
}

void TbxXmlLeafDef::WriteAccessRadix(tinyxml2::XMLElement *element) const
{
    SetAttribute(element, TbxXmlTags::ATTR_ACCESS, AccessTextToWrite(m_access, m_accessText));
    if (m_radix != 10)
        SetAttribute(element, TbxXmlTags::ATTR_RADIX, QString::number(m_radix));
}

void TbxXmlLeafDef::WriteCount(tinyxml2::XMLElement *element) const
{
    if (m_counts.size() > 1 || m_counts.front() > 1) {
        QString countText;
        ResolveCount(countText, m_counts);
        SetAttribute(element, TbxXmlTags::ATTR_COUNT, countText);
    }
}

void TbxXmlLeafDef::WriteFormat(tinyxml2::XMLElement *element) const
{
    SetAttribute(element, TbxXmlTags::ATTR_FORMAT, QStringLiteral("%1.%2").arg(m_intBits).arg(m_fracBits));
}

RangeInfo TbxXmlLeafDef::GetMinValue(quint32 index) const
{
    return BoundAt(m_lowers, index, true);
}

RangeInfo TbxXmlLeafDef::GetMaxValue(quint32 index) const
{
    return BoundAt(m_uppers, index, false);
}

double TbxXmlLeafDef::LimitToBounds(double value, TbxDataTypeE type, bool oneBitBool, const RangeInfo &lower,
                                    const RangeInfo &upper)
{
    const double step = (type == TBX_TYPE_FLOAT || type == TBX_TYPE_DOUBLE) ? 0.001 : 1.0;
    if (oneBitBool)
        value = TbxBitCodec::OneBitBoolValue(value);
    if (value > upper.value)
        value = upper.value;
    if (value < lower.value)
        value = lower.value;
    if (!lower.closed && value == lower.value)
        value += step;
    else if (!upper.closed && value == upper.value)
        value -= step;
    return value;
}

double TbxXmlLeafDef::LimitToBounds(double value, quint32 index) const
{
    return LimitToBounds(value, m_type, TbxBitCodec::IsOneBitBool(GetPlacement()), GetMinValue(index),
                         GetMaxValue(index));
}

void TbxXmlLeafDef::SetMinValue(double value, quint32 index)
{
    SetBoundAt(m_lowers, index, value);
}

void TbxXmlLeafDef::SetMaxValue(double value, quint32 index)
{
    SetBoundAt(m_uppers, index, value);
}
