#include "xml/TbxXmlRegDef.h"

#include "xml/TbxXmlTags.h"

#include "util/TbxFiniteNumber.h"

#include <tinyxml2.h>

#include <climits>
#include <cstdint>

using namespace TbxComm;

TbxXmlRegDef::TbxXmlRegDef(TbxXmlInstance *document)
    : TbxXmlLeafDef(document)
{
}

TbxXmlRegDef::~TbxXmlRegDef() = default;

bool TbxXmlRegDef::FromXmlElement(const tinyxml2::XMLElement *element)
{
    if (!TbxXmlDef::FromXmlElement(element))
        return false;

    m_addressText = GetAttribute(element, TbxXmlTags::ATTR_ADDRESS);
    if (m_addressText.isEmpty()) {
        m_lastError = QString::fromLatin1(TbxXmlTags::ATTR_ADDRESS);
        return false;
    }
    if (!TbxFiniteNumber::ReadUInt(m_addressText, 0, UINT32_MAX, m_address, TbxFiniteNumber::HEXADECIMAL)) {
        m_lastError = AttributeError(TbxXmlTags::ATTR_ADDRESS, m_addressText);
        return false;
    }

    const QString addrTypeText = GetAttribute(element, TbxXmlTags::ATTR_ADDRTYPE);
    if (!addrTypeText.isEmpty() && !TbxFiniteNumber::ReadInt(addrTypeText, INT_MIN, INT_MAX, m_addrType)) {
        m_lastError = AttributeError(TbxXmlTags::ATTR_ADDRTYPE, addrTypeText);
        return false;
    }

    if (!ResolveType(element) || !ReadAccessRadixCount(element) || !ResolveRange(element))
        return false;
    return !IsIntegralType(m_type) || ReadFormat(element);
}

bool TbxXmlRegDef::ResolveType(const tinyxml2::XMLElement *element)
{
    const QString typeText = GetAttribute(element, TbxXmlTags::ATTR_TYPE);
    if (typeText.isEmpty()) {
        m_lastError = EmptyError(TbxXmlTags::ATTR_TYPE);
        return false;
    }
    m_type = GetBasicTypeFromString(typeText);
    if (m_type == TBX_TYPE_NONE) {
        m_lastError = AttributeError(TbxXmlTags::ATTR_TYPE, typeText);
        return false;
    }
    return true;
}

bool TbxXmlRegDef::ResolveRange(const tinyxml2::XMLElement *element)
{
    const quint32 width = GetTypeWidth(m_type);
    quint32 bits = width; // floating-point registers use their full width
    if (IsIntegralType(m_type)) {
        const QString lsbText = GetAttribute(element, TbxXmlTags::ATTR_LSB);
        const QString msbText = GetAttribute(element, TbxXmlTags::ATTR_MSB);
        quint32 lsb = 0, msb = width - 1;
        if (!lsbText.isEmpty() && !TbxFiniteNumber::ReadUInt(lsbText, 0, UINT32_MAX, lsb)) {
            m_lastError = AttributeError(TbxXmlTags::ATTR_LSB, lsbText);
            return false;
        }
        if (!msbText.isEmpty() && !TbxFiniteNumber::ReadUInt(msbText, 0, UINT32_MAX, msb)) {
            m_lastError = AttributeError(TbxXmlTags::ATTR_MSB, msbText);
            return false;
        }
        m_lsb = lsb;
        m_msb = msb;
        if (m_msb > width - 1 || m_msb < m_lsb) {
            m_lastError = QStringLiteral("%1 %2").arg(QLatin1String(TbxXmlTags::ATTR_LSB),
                                                      QLatin1String(TbxXmlTags::ATTR_MSB));
            return false;
        }
        bits = m_msb - m_lsb + 1;
    }
    m_rangeText = GetAttribute(element, TbxXmlTags::ATTR_RANGE);
    return ReadBounds(bits);
}

bool TbxXmlRegDef::ResolveRangeAndValue(double value, const QString &typeText)
{
    const int tilde = m_rangeText.indexOf(QLatin1String(TbxXmlTags::SEP_TILDE));
    const QString lsbText = tilde < 0 ? m_rangeText : m_rangeText.left(tilde);
    const QString msbText = tilde < 0 ? m_rangeText : m_rangeText.mid(tilde + 1);
    // A register without a range is bit 0 alone.
    quint32 lsb = 0, msb = 0;
    const bool read = (lsbText.isEmpty() || TbxFiniteNumber::ReadUInt(lsbText, 0, UINT32_MAX, lsb))
                      && (msbText.isEmpty() || TbxFiniteNumber::ReadUInt(msbText, 0, UINT32_MAX, msb));
    if (!read || msb > 31 || msb < lsb) {
        m_lastError = QStringLiteral("%1 or %2 error.").arg(QLatin1String(TbxXmlTags::ATTR_LSB),
                                                             QLatin1String(TbxXmlTags::ATTR_MSB));
        return false;
    }
    m_lsb = lsb;
    m_msb = msb;
    m_type = typeText == QLatin1String(TbxXmlTags::RL_VAL_SIGNED) ? TBX_TYPE_S32 : TBX_TYPE_U32;
    m_lowers.clear();
    m_uppers.clear();
    if (!CalcRange(m_type, m_msb - m_lsb + 1, QString(), m_lowers, m_uppers)) {
        m_lastError = QStringLiteral("%1 %2 error").arg(QLatin1String(TbxXmlTags::ATTR_RANGE), m_rangeText);
        return false;
    }
    m_value = value;
    return true;
}

bool TbxXmlRegDef::ToXmlElement(tinyxml2::XMLElement *parent)
{
    if (m_counts.empty())
        return false;
    tinyxml2::XMLElement *element = NewElementWithCommon(parent, TbxXmlTags::TAG_REGISTER);
    if (!element)
        return false;
    SetAttribute(element, TbxXmlTags::ATTR_ADDRESS, QStringLiteral("0x%1").arg(m_address, 0, 16));
    if (m_addrType != 1)
        SetAttribute(element, TbxXmlTags::ATTR_ADDRTYPE, QString::number(m_addrType));
    SetAttribute(element, TbxXmlTags::ATTR_TYPE, GetBasicTypeName(m_type));
    WriteAccessRadix(element);
    WriteCount(element);
    ToXmlElementRange(parent, element);
    parent->InsertEndChild(element);
    return true;
}

void TbxXmlRegDef::ToXmlElementRange(tinyxml2::XMLElement *, tinyxml2::XMLElement *reg)
{
    if (!reg)
        return;
    const bool integral = IsIntegralType(m_type);
    if (integral && m_lsb != 0)
        SetAttribute(reg, TbxXmlTags::ATTR_LSB, QString::number(m_lsb));
    if (integral && m_msb != GetTypeWidth(m_type) - 1)
        SetAttribute(reg, TbxXmlTags::ATTR_MSB, QString::number(m_msb));
    if (!m_rangeText.isEmpty())
        SetAttribute(reg, TbxXmlTags::ATTR_RANGE, m_rangeText);
    if (integral && (m_intBits != 0 || m_fracBits != 0))
        WriteFormat(reg);
}

RegData TbxXmlRegDef::GetPlacement() const
{
    RegData placement;
    placement.type = m_type;
    placement.lsb = m_lsb;
    placement.msb = m_msb;
    return placement;
}
