#include "xml/TbxXmlStructMemberDef.h"

#include "xml/TbxXmlEnumDef.h"
#include "xml/TbxXmlEnumItemDef.h"
#include "xml/TbxXmlInstance.h"
#include "xml/TbxXmlTags.h"

#include <algorithm>
#include <tinyxml2.h>

using namespace TbxComm;

TbxXmlStructMemberDef::TbxXmlStructMemberDef(TbxXmlInstance *document)
    : TbxXmlDef(document)
{
}

TbxXmlStructMemberDef::~TbxXmlStructMemberDef() = default;

bool TbxXmlStructMemberDef::FromXmlElement(const tinyxml2::XMLElement *element)
{
    if (!TbxXmlDef::FromXmlElement(element))
        return false;
    if (!ResolveDataType(element))
        return false;

    m_accessText = GetAttribute(element, TbxXmlTags::ATTR_ACCESS);
    if (m_accessText.isEmpty()) {
        m_lastError = EmptyError(TbxXmlTags::ATTR_ACCESS);
        return false;
    }
    m_access = ResolveAccessFlag(m_accessText);

    m_radix = GetAttribute(element, TbxXmlTags::ATTR_RADIX) == QLatin1String(TbxXmlTags::VAL_RADIX_HEX) ? 16 : 10;
    m_title = GetAttribute(element, TbxXmlTags::ATTR_TITLE);

    const QString countText = GetAttribute(element, TbxXmlTags::ATTR_COUNT);
    if (!ResolveCountArray(m_counts, countText)) {
        m_lastError = AttributeError(TbxXmlTags::ATTR_COUNT, countText);
        return false;
    }
    m_sdkCountText = GetAttribute(element, TbxXmlTags::ATTR_SDK_COUNT);
    if (!ResolveSDKCount(m_sdkCounts, m_sdkCountText))
        m_sdkCounts = m_counts;
    while (m_sdkCounts.size() < 3)
        m_sdkCounts.insert(m_sdkCounts.begin(), 1);

    if (!ResolveDataRange(element))
        return false;

    if (m_type != TBX_TYPE_NONE)
        ResolveFormat(m_type, GetAttribute(element, TbxXmlTags::ATTR_FORMAT), m_intBits, m_fracBits);

    m_additional = GetAttribute(element, TbxXmlTags::ATTR_ADDITIONAL);
    const QString displayText = GetAttribute(element, TbxXmlTags::ATTR_DISPLAYCALC);
    if (!ResolveDisplayCalc(displayText, m_displayCalc, m_displayReflect)) {
        m_lastError = AttributeError(TbxXmlTags::ATTR_DISPLAYCALC, displayText);
        return false;
    }
    return true;
}

bool TbxXmlStructMemberDef::ResolveDataType(const tinyxml2::XMLElement *element)
{
    const QString typeText = GetAttribute(element, TbxXmlTags::ATTR_TYPE);
    if (typeText.isEmpty()) {
        m_lastError = EmptyError(TbxXmlTags::ATTR_TYPE);
        return false;
    }
    m_type = GetBasicTypeFromString(typeText);
    m_refDef = nullptr;
    if (m_type != TBX_TYPE_NONE)
        return true;
    m_refDef = m_document ? m_document->QueryDef(typeText) : nullptr;
    if (!m_refDef) {
        m_lastError = AttributeError(TbxXmlTags::ATTR_TYPE, typeText);
        return false;
    }
    return true;
}

bool TbxXmlStructMemberDef::ResolveDataRange(const tinyxml2::XMLElement *element)
{
    if (m_type != TBX_TYPE_NONE) {
        const quint32 width = GetTypeWidth(m_type);
        const QString bitsText = GetAttribute(element, TbxXmlTags::ATTR_BITS);
        if (bitsText.isEmpty()) {
            m_bits = width;
        } else {
            bool ok = false;
            const quint32 bits = bitsText.toUInt(&ok, 10);
            if (!ok || bits == 0 || bits > width) {
                m_lastError = AttributeError(TbxXmlTags::ATTR_BITS, bitsText);
                return false;
            }
            m_bits = bits;
        }
    }
    m_rangeText = GetAttribute(element, TbxXmlTags::ATTR_RANGE);
    m_rangeDepend = GetAttribute(element, TbxXmlTags::ATTR_RANGE_DEPEND);
    m_lowers.clear();
    m_uppers.clear();

    if (m_type == TBX_TYPE_NONE) {
        // An enumeration with items bounds the member by its smallest and largest item (its first and
        // last when they ascend), so that no item of an unordered enumeration is refused; others leave
        // the member unbounded.
        const auto *enumDef = dynamic_cast<const TbxXmlEnumDef *>(m_refDef);
        if (enumDef && !enumDef->GetItems().empty()) {
            RangeInfo lower;
            RangeInfo upper;
            lower.value = enumDef->GetItems().front()->GetValue();
            upper.value = lower.value;
            for (const TbxXmlEnumItemDef *item : enumDef->GetItems()) {
                lower.value = std::min(lower.value, item->GetValue());
                upper.value = std::max(upper.value, item->GetValue());
            }
            m_lowers.push_back(lower);
            m_uppers.push_back(upper);
        }
        return true;
    }
    if (!CalcRange(m_type, m_bits, m_rangeText, m_lowers, m_uppers)) {
        m_lastError = AttributeError(TbxXmlTags::ATTR_RANGE, m_rangeText);
        return false;
    }
    return true;
}

bool TbxXmlStructMemberDef::ToXmlElement(tinyxml2::XMLElement *parent)
{
    if (m_counts.empty())
        return false;
    tinyxml2::XMLElement *element = NewElementWithCommon(parent, TbxXmlTags::TAG_MEMBER);
    if (!element)
        return false;

    SetAttribute(element, TbxXmlTags::ATTR_TYPE, m_refDef ? m_refDef->GetID() : GetBasicTypeName(m_type));
    SetAttribute(element, TbxXmlTags::ATTR_ACCESS, AccessTextToWrite(m_access, m_accessText));
    if (m_radix != 10)
        SetAttribute(element, TbxXmlTags::ATTR_RADIX, QString::number(m_radix));
    if (!m_title.isEmpty())
        SetAttribute(element, TbxXmlTags::ATTR_TITLE, m_title);
    if (m_counts.size() > 1 || m_counts.front() > 1) {
        QString countText;
        ResolveCount(countText, m_counts);
        SetAttribute(element, TbxXmlTags::ATTR_COUNT, countText);
    }
    if (!m_sdkCountText.isEmpty())
        SetAttribute(element, TbxXmlTags::ATTR_SDK_COUNT, m_sdkCountText);
    ToXmlElementRange(parent, element);
    if (!m_additional.isEmpty())
        SetAttribute(element, TbxXmlTags::ATTR_ADDITIONAL, m_additional);
    if (NeedSwitchDisplay())
        SetAttribute(element, TbxXmlTags::ATTR_DISPLAYCALC, QStringLiteral("%1;%2").arg(m_displayCalc, m_displayReflect));
    parent->InsertEndChild(element);
    return true;
}

bool TbxXmlStructMemberDef::ToXmlElementRange(tinyxml2::XMLElement *, tinyxml2::XMLElement *member)
{
    if (!member)
        return false;
    const bool basic = m_type != TBX_TYPE_NONE;
    const quint32 width = GetTypeWidth(m_type);
    if (basic && m_bits != width)
        SetAttribute(member, TbxXmlTags::ATTR_BITS, QString::number(m_bits));
    if (!m_rangeText.isEmpty())
        SetAttribute(member, TbxXmlTags::ATTR_RANGE, m_rangeText);
    if (!m_rangeDepend.isEmpty())
        SetAttribute(member, TbxXmlTags::ATTR_RANGE_DEPEND, m_rangeDepend);
    // Integral types always carry their format; floating types only one that differs from the default.
    const bool writeFormat = IsIntegralType(m_type) ? (m_intBits != 0 || m_fracBits != 0)
                                                    : (basic && (m_intBits != width || m_fracBits != 0));
    if (writeFormat)
        SetAttribute(member, TbxXmlTags::ATTR_FORMAT, QStringLiteral("%1.%2").arg(m_intBits).arg(m_fracBits));
    return true;
}

RangeInfo TbxXmlStructMemberDef::GetMinValue(quint32 index) const
{
    return BoundAt(m_lowers, index, true);
}

RangeInfo TbxXmlStructMemberDef::GetMaxValue(quint32 index) const
{
    return BoundAt(m_uppers, index, false);
}

void TbxXmlStructMemberDef::SetMinValue(double value, quint32 index)
{
    SetBoundAt(m_lowers, index, value);
}

void TbxXmlStructMemberDef::SetMaxValue(double value, quint32 index)
{
    SetBoundAt(m_uppers, index, value);
}
