/*
 * Reads one member of a structure from XML, checks it and writes it back. The order of reading
 * matters: the type comes first, then the counts, then the bit width and bounds that depend on the
 * type, and last the format and display conversion. Byte and bit offsets are not read but set by
 * the layout of the owning TbxXmlStructDef, and GetPlacement turns the bit offset into a bit
 * range. A member whose type is not basic points to a definition that it does not own.
 */
#include "xml/TbxXmlStructMemberDef.h"

#include "TbxXmlAttributeScope.h"

#include "xml/TbxXmlEnumDef.h"
#include "xml/TbxXmlEnumItemDef.h"
#include "xml/TbxXmlInstance.h"
#include "xml/TbxXmlTags.h"

#include "util/TbxFiniteNumber.h"

#include <algorithm>
#include <tinyxml2.h>

using namespace TbxComm;

TbxXmlStructMemberDef::TbxXmlStructMemberDef(TbxXmlInstance *document)
    : TbxXmlLeafDef(document)
{
}

TbxXmlStructMemberDef::~TbxXmlStructMemberDef() = default;

bool TbxXmlStructMemberDef::FromXmlElement(const tinyxml2::XMLElement *element)
{
    const TbxXmlAttributeScope attributes(element);
    if (!TbxXmlDef::FromXmlElement(element))
        return false;
    // ReadAccessRadixCount must have run before the SDK counts are handled, since they fall back
    // on m_counts and are checked against the element count.
    if (!ResolveDataType(element) || !ReadAccessRadixCount(element))
        return false;
    m_title = GetAttribute(element, TbxXmlTags::ATTR_TITLE);
    m_sdkCountText = GetAttribute(element, TbxXmlTags::ATTR_SDK_COUNT);
    // A failure counts as an error only when there was text; without SDK_COUNT the member takes
    // over the dimensions of COUNT.
    if (!ResolveSDKCount(m_sdkCounts, m_sdkCountText)) {
        if (!m_sdkCountText.isEmpty()) {
            m_lastError = AttributeError(TbxXmlTags::ATTR_SDK_COUNT, m_sdkCountText);
            return false;
        }
        m_sdkCounts = m_counts;
    }
    if (!CheckSDKCounts())
        return false;
    // Ones are put in front until there are three dimensions, so 4,2 becomes 1,4,2. This leaves
    // the product, and so the check just made, unchanged.
    while (m_sdkCounts.size() < 3)
        m_sdkCounts.insert(m_sdkCounts.begin(), 1);

    if (!ResolveDataRange(element))
        return false;

    // Only basic types have a FORMAT to read; a reference skips it.
    if (m_type != TBX_TYPE_NONE && !ReadFormat(element))
        return false;

    m_additional = GetAttribute(element, TbxXmlTags::ATTR_ADDITIONAL);
    const QString displayText = GetAttribute(element, TbxXmlTags::ATTR_DISPLAYCALC);
    if (!ResolveDisplayCalc(displayText, m_displayCalc, m_displayReflect)) {
        m_lastError = AttributeError(TbxXmlTags::ATTR_DISPLAYCALC, displayText);
        return false;
    }
    return true;
}

// Multiplies the dimensions from the outermost inwards and fails as soon as the product passes the
// element count. With 6 elements, 2,3 passes with 2 and 6, while 3,3 fails at 9. After a dimension
// of 0 the product stays 0, so later dimensions cannot fail, but those before it are still
// checked.
bool TbxXmlStructMemberDef::CheckSDKCounts()
{
    // The SDK dimensions shape the member's own elements: every level of them, up to a zero
    // dimension, holds at most the elements COUNT gives, so that the C initialiser text never
    // runs past the values (a zero dimension still lets the levels above it repeat).
    const quint64 elements = GetElementCount();
    quint64 held = 1;
    for (quint32 dimension : m_sdkCounts) {
        held *= dimension;
        if (held > elements) {
            QString countText;
            // Turns the parsed dimensions back into text for the message.
            ResolveCount(countText, m_counts);
            m_lastError = QStringLiteral("%1 %2 holds more elements than %3 %4")
                              .arg(QLatin1String(TbxXmlTags::ATTR_SDK_COUNT), m_sdkCountText,
                                   QLatin1String(TbxXmlTags::ATTR_COUNT), countText);
            return false;
        }
    }
    return true;
}

// Basic type names are tried first, so a definition whose ID equals one of them cannot be reached
// through TYPE. Any other name must already be known to the document when the member is read.
bool TbxXmlStructMemberDef::ResolveDataType(const tinyxml2::XMLElement *element)
{
    const QString typeText = GetAttribute(element, TbxXmlTags::ATTR_TYPE);
    if (typeText.isEmpty()) {
        m_lastError = EmptyError(TbxXmlTags::ATTR_TYPE);
        return false;
    }
    m_type = GetBasicTypeFromString(typeText);
    // Cleared so that reading again with a basic type does not keep an old reference.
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

// Settles the bit width before the bounds, because ReadBounds is given the width. For a reference,
// BITS is not looked at and m_bits keeps its value, 0 in a new member.
bool TbxXmlStructMemberDef::ResolveDataRange(const tinyxml2::XMLElement *element)
{
    if (m_type != TBX_TYPE_NONE) {
        const quint32 width = GetTypeWidth(m_type);
        const QString bitsText = GetAttribute(element, TbxXmlTags::ATTR_BITS);
        if (bitsText.isEmpty()) {
            m_bits = width;
        } else {
            quint32 bits = 0;
            // A width of 0 or one wider than the type is refused: a 16-bit type takes 1 to 16.
            if (!TbxFiniteNumber::ReadUInt(bitsText, 1, width, bits)) {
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
            // Both bounds start from the first item, which the check for an empty list guarantees.
            // Items 5, 1, 3 give the bounds 1 and 5.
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
    return ReadBounds(m_bits);
}

bool TbxXmlStructMemberDef::ToXmlElement(tinyxml2::XMLElement *parent)
{
    // No dimensions means that the member was never filled, so nothing is written.
    if (m_counts.empty())
        return false;
    tinyxml2::XMLElement *element = NewElementWithCommon(parent, TbxXmlTags::TAG_MEMBER);
    if (!element)
        return false;

    // A reference is written by the ID of its definition, the same text that ResolveDataType looks
    // up.
    SetAttribute(element, TbxXmlTags::ATTR_TYPE, m_refDef ? m_refDef->GetID() : GetBasicTypeName(m_type));
    WriteAccessRadix(element);
    if (!m_title.isEmpty())
        SetAttribute(element, TbxXmlTags::ATTR_TITLE, m_title);
    WriteCount(element);
    // Written as it was read, without the ones added in front; a member that took its dimensions
    // from COUNT gets no SDK_COUNT.
    if (!m_sdkCountText.isEmpty())
        SetAttribute(element, TbxXmlTags::ATTR_SDK_COUNT, m_sdkCountText);
    ToXmlElementRange(parent, element);
    if (!m_additional.isEmpty())
        SetAttribute(element, TbxXmlTags::ATTR_ADDITIONAL, m_additional);
    // One of the two parts may be empty, but the semicolon is still written. Passing both to one
    // arg call keeps a percent sign in the first text from being taken as a place for the second.
    if (NeedSwitchDisplay())
        SetAttribute(element, TbxXmlTags::ATTR_DISPLAYCALC, QStringLiteral("%1;%2").arg(m_displayCalc, m_displayReflect));
    parent->InsertEndChild(element);
    return true;
}

// Writes the limits of the member into an element that the caller has created; the parent is not
// used. BITS is left out at full width because reading assumes that width.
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
    // For a 32-bit floating type, 32 and 0 are the default and are left out. An integral member
    // with both values at 0 gets no FORMAT either.
    if (writeFormat)
        WriteFormat(member);
    return true;
}

// Gives the bit range within the word: offset 12 with 20 bits gives lsb 12 and msb 31. It is
// meaningful only after the owning structure was laid out. With no bits the type is set to none,
// since msb then describes no range.
RegData TbxXmlStructMemberDef::GetPlacement() const
{
    RegData placement;
    placement.type = m_bits == 0 ? TBX_TYPE_NONE : m_type;
    placement.lsb = m_bitOffset;
    placement.msb = m_bitOffset + m_bits - 1;
    return placement;
}
