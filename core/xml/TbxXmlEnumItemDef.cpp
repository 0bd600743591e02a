/*
 * Reads and writes one enumeration item, whose value is optional: it is written back only when
 * flagged as explicit, so running numbers stay out of the XML.
 */
#include "xml/TbxXmlEnumItemDef.h"

#include "xml/TbxXmlTags.h"

#include <tinyxml2.h>

TbxXmlEnumItemDef::TbxXmlEnumItemDef(TbxXmlInstance *document)
    : TbxXmlDef(document)
{
}

TbxXmlEnumItemDef::~TbxXmlEnumItemDef() = default;

bool TbxXmlEnumItemDef::FromXmlElement(const tinyxml2::XMLElement *element)
{
    if (!TbxXmlDef::FromXmlElement(element))
        return false;
    // No value is valid: the flag stays as it was, and the enumeration's NumberItems supplies a
    // number if it is false.
    if (GetAttribute(element, TbxXmlTags::ATTR_VALUE).isEmpty())
        return true;
    double value = 0.0;
    if (!ReadNumberAttribute(element, TbxXmlTags::ATTR_VALUE, value))
        return false;
    m_value = value;
    m_hasValue = true;
    return true;
}

bool TbxXmlEnumItemDef::ToXmlElement(tinyxml2::XMLElement *parent)
{
    tinyxml2::XMLElement *element = NewElementWithCommon(parent, TbxXmlTags::TAG_ENUM_ITEM);
    if (!element)
        return false;
    if (m_hasValue)
        SetAttribute(element, TbxXmlTags::ATTR_VALUE, FormatNumber(m_value));
    parent->InsertEndChild(element);
    return true;
}
