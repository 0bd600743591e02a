/*
 * Loads a structure or union from XML, computes the byte layout of its members and writes it back.
 * FromXmlElement reads addresses and flags, then the members, and last runs one of the two layout
 * methods, which store byte and bit offsets in the members and size and alignment here. A nested
 * structure contributes its own computed size, so it must be laid out before a structure that
 * refers to it. A size of 0 marks a layout that stopped, and that state passes on to the
 * structures that contain it.
 */
#include "xml/TbxXmlStructDef.h"

#include "xml/TbxXmlStructMemberDef.h"
#include "xml/TbxXmlTags.h"

#include "util/TbxFiniteNumber.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <tinyxml2.h>

using namespace TbxComm;

namespace {

// Integer division drops the remainder: 5 at alignment 4 becomes 8 / 4 * 4 = 8, while 8 gives 11 /
// 4 * 4 = 8 and stays. Alignment 0, the value before a layout has run, returns the value unchanged
// and avoids a division by zero.
quint64 RoundUp(quint64 value, quint64 alignment)
{
    return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

// Size and alignment of one element of a member that is not a basic type; false when it names a
// structure whose own layout stopped (size 0), which would place the members after it over its bytes.
bool ReferencedUnit(const TbxXmlStructMemberDef *member, quint64 &size, quint32 &alignment)
{
    if (const auto *nested = dynamic_cast<const TbxXmlStructDef *>(member->GetRefDef())) {
        size = nested->GetSize();
        // At least 1, so that the caller always gets a usable alignment, even from a structure
        // that has none yet.
        alignment = std::max<quint32>(nested->GetAlignment(), 1);
        return size != 0;
    }
    // Any other reference, such as an enumeration, takes 4 bytes at 4-byte alignment.
    size = 4;
    alignment = 4;
    return true;
}

// Offsets are summed in 64 bits and compared with this limit before they are stored in 32-bit
// fields.
constexpr quint64 kMaxSize = std::numeric_limits<quint32>::max();

} // namespace

TbxXmlStructDef::TbxXmlStructDef(TbxXmlInstance *document)
    : TbxXmlDef(document)
{
}

TbxXmlStructDef::~TbxXmlStructDef()
{
    // The members are owned here; the definitions they refer to are not and stay untouched.
    for (TbxXmlStructMemberDef *member : m_members)
        delete member;
}

bool TbxXmlStructDef::AddrFromXmlElement(const tinyxml2::XMLElement *element)
{
    // A structure without an address is at 0; its write address is its address unless given.
    const QString readText = GetAttribute(element, TbxXmlTags::ATTR_ADDRESS);
    const QString writeText = GetAttribute(element, TbxXmlTags::ATTR_ADDRESSW);
    quint32 address = 0;
    if (!readText.isEmpty() && !TbxFiniteNumber::ReadUInt(readText, 0, UINT32_MAX, address, TbxFiniteNumber::HEXADECIMAL)) {
        m_lastError = AttributeError(TbxXmlTags::ATTR_ADDRESS, readText);
        return false;
    }
    // Starting from the read address makes it the default when ADDRESSW is absent.
    quint32 writeAddress = address;
    if (!writeText.isEmpty()
        && !TbxFiniteNumber::ReadUInt(writeText, 0, UINT32_MAX, writeAddress, TbxFiniteNumber::HEXADECIMAL)) {
        m_lastError = AttributeError(TbxXmlTags::ATTR_ADDRESSW, writeText);
        return false;
    }
    // Stored only after both texts were read, so a failure leaves the earlier addresses in place.
    m_address = address;
    m_writeAddress = writeAddress;
    return true;
}

bool TbxXmlStructDef::FromXmlElement(const tinyxml2::XMLElement *element)
{
    if (!TbxXmlDef::FromXmlElement(element))
        return false;
    if (!AddrFromXmlElement(element))
        return false;
    const QLatin1String flagTrue(TbxXmlTags::VAL_TRUE);
    // The comparison is exact: "true" or "1" counts as not set, as does a missing attribute.
    m_union = GetAttribute(element, TbxXmlTags::ATTR_UNION) == flagTrue;
    m_readIgnore = GetAttribute(element, TbxXmlTags::ATTR_ISREADINGORE) == flagTrue;
    m_writeIgnore = GetAttribute(element, TbxXmlTags::ATTR_ISWRITEINGORE) == flagTrue;
    const QString radixText = GetAttribute(element, TbxXmlTags::ATTR_RADIX);
    // No attribute gives -1, the text "16" gives 16 and any other text gives 10.
    m_radix = radixText.isEmpty() ? -1 : (radixText == QLatin1String(TbxXmlTags::VAL_RADIX_HEX) ? 16 : 10);

    for (const tinyxml2::XMLElement *child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        auto *member = new TbxXmlStructMemberDef(m_document);
        if (!member->FromXmlElement(child)) {
            m_lastError = QStringLiteral("%1 %2").arg(member->GetID(), member->GetLastError());
            delete member;
            return false;
        }
        // One member with a display conversion is enough to set the flag for the whole structure.
        if (member->NeedSwitchDisplay())
            m_hasDisplayCalc = true;
        m_members.push_back(member);
    }
    // A structure without members has no layout.
    if (m_members.empty()) {
        m_lastError = EmptyError(TbxXmlTags::TAG_MEMBER);
        return false;
    }
    // A layout that stops leaves the size at 0 without refusing the table.
    if (m_union)
        CalcUnionSizes();
    else
        CalcStructSizes();
    return true;
}

// Places the members in order, each at the next multiple of its alignment. Integral members with
// one element are packed by bits: in a 32-bit type, members of 12 and 20 bits get bit offsets 0
// and 12, fill the word and move the offset on by 4. The size is cleared first, so each early
// return leaves it at 0, while members already visited keep their new offsets.
bool TbxXmlStructDef::CalcStructSizes()
{
    quint64 offset = 0;
    quint32 bitPos = 0;
    quint32 alignment = 0;
    m_size = 0;
    for (TbxXmlStructMemberDef *member : m_members) {
        const TbxDataTypeE type = member->GetType();
        const quint64 count = member->GetElementCount();
        if (IsIntegralType(type)) {
            const quint32 size = GetTypeSize(type);
            const quint32 width = GetTypeWidth(type);
            offset = RoundUp(offset, size);
            // The clamp only keeps the cast in range; an offset above the limit ends the layout at
            // the check that closes this loop pass.
            member->SetByteOffset(quint32(std::min(offset, kMaxSize)));
            if (count == 1) {
                member->SetBitOffset(bitPos);
                bitPos += member->GetBits();
                // A member may not run over the end of its word: 12 bits followed by 24 make 36 of
                // 32 and stop the layout.
                if (bitPos > width) {
                    m_alignment = std::max(alignment, size);
                    return false;
                }
                if (bitPos == width) {
                    offset += size;
                    bitPos = 0;
                }
            } else {
                // Arrays take whole elements and ignore BITS; a count of 0 adds no bytes but still
                // aligns the offset.
                offset += count * size;
            }
            alignment = std::max(alignment, size);
        } else if (type == TBX_TYPE_FLOAT || type == TBX_TYPE_DOUBLE) {
            const quint32 size = GetTypeSize(type);
            offset = RoundUp(offset, size);
            member->SetByteOffset(quint32(std::min(offset, kMaxSize)));
            offset += count * size;
            alignment = std::max(alignment, size);
        } else {
            quint64 unitSize = 0;
            quint32 unitAlignment = 0;
            // Stops here because a nested size of 0 would put the next member on the same bytes.
            if (!ReferencedUnit(member, unitSize, unitAlignment)) {
                m_alignment = std::max(alignment, unitAlignment);
                return false;
            }
            offset = RoundUp(offset, unitAlignment);
            member->SetByteOffset(quint32(std::min(offset, kMaxSize)));
            offset += count * unitSize;
            alignment = std::max(alignment, unitAlignment);
        }
        if (offset > kMaxSize) {
            m_alignment = alignment;
            return false;
        }
    }
    m_alignment = alignment;
    // The tail is padded to the largest member alignment: a 4-byte member and a full 1-byte one
    // end at 5, which becomes 8 at alignment 4.
    const quint64 size = RoundUp(offset, alignment);
    if (size > kMaxSize)
        return false;
    m_size = quint32(size);
    return true;
}

// Every member starts at byte 0 and bit 0, so the largest one decides the size: one 4-byte value
// beside an array of three gives 12. The largest alignment among the members is kept as well.
bool TbxXmlStructDef::CalcUnionSizes()
{
    quint64 size = 0;
    quint32 alignment = 0;
    m_size = 0;
    for (TbxXmlStructMemberDef *member : m_members) {
        member->SetByteOffset(0);
        member->SetBitOffset(0);
        const TbxDataTypeE type = member->GetType();
        quint64 unitSize = 0;
        quint32 unitAlignment = 0;
        if (type != TBX_TYPE_NONE) {
            unitSize = GetTypeSize(type);
            unitAlignment = GetTypeSize(type);
        } else if (!ReferencedUnit(member, unitSize, unitAlignment)) {
            m_alignment = std::max(alignment, unitAlignment);
            return false;
        }
        size = std::max(size, member->GetElementCount() * unitSize);
        alignment = std::max(alignment, unitAlignment);
    }
    m_alignment = alignment;
    if (size > kMaxSize)
        return false;
    m_size = quint32(size);
    return true;
}

// Replaces the computed size and relies on the alignment of an earlier layout: 10 bytes become 12
// at alignment 4. With alignment 0 the byte count is taken as it is, and a result above the 32-bit
// limit is clamped.
void TbxXmlStructDef::CalcSize(quint32 bytes)
{
    m_size = quint32(std::min(RoundUp(bytes, m_alignment), kMaxSize));
}

// Writes only what differs from the values that reading assumes, so absent attributes come back as
// their defaults. The element joins the parent last, once all members were written.
bool TbxXmlStructDef::ToXmlElement(tinyxml2::XMLElement *parent)
{
    tinyxml2::XMLElement *element = NewElementWithCommon(parent, TbxXmlTags::TAG_STRUCT);
    if (!element)
        return false;
    const QString flagTrue = QString::fromLatin1(TbxXmlTags::VAL_TRUE);
    if (m_address != 0)
        SetAttribute(element, TbxXmlTags::ATTR_ADDRESS, QStringLiteral("0x%1").arg(m_address, 0, 16));
    // Compared with the read address rather than with 0: a write address of 0 beside a read
    // address of 0x100 has to be written, or reading would set it to 0x100.
    if (m_writeAddress != m_address)
        SetAttribute(element, TbxXmlTags::ATTR_ADDRESSW, QStringLiteral("0x%1").arg(m_writeAddress, 0, 16));
    if (m_union)
        SetAttribute(element, TbxXmlTags::ATTR_UNION, flagTrue);
    if (m_readIgnore)
        SetAttribute(element, TbxXmlTags::ATTR_ISREADINGORE, flagTrue);
    if (m_writeIgnore)
        SetAttribute(element, TbxXmlTags::ATTR_ISWRITEINGORE, flagTrue);
    if (m_radix != -1)
        SetAttribute(element, TbxXmlTags::ATTR_RADIX, QString::number(m_radix));
    for (TbxXmlStructMemberDef *member : m_members) {
        if (!member->ToXmlElement(element)) {
            parent->GetDocument()->DeleteNode(element);
            return false;
        }
    }
    parent->InsertEndChild(element);
    return true;
}
