#include "xml/TbxXmlMacroDef.h"

#include "xml/TbxXmlTags.h"
#include "util/TbxFiniteNumber.h"

#include <tinyxml2.h>

TbxXmlMacroDef::TbxXmlMacroDef(TbxXmlInstance *document)
    : TbxXmlDef(document)
{
}

TbxXmlMacroDef::~TbxXmlMacroDef() = default;

bool TbxXmlMacroDef::FromXmlElement(const tinyxml2::XMLElement *element)
{
    if (!TbxXmlDef::FromXmlElement(element))
        return false;
    m_value = TbxFiniteNumber::ToDouble(GetAttribute(element, TbxXmlTags::ATTR_VALUE));
    return true;
}

bool TbxXmlMacroDef::ToXmlElement(tinyxml2::XMLElement *parent)
{
    tinyxml2::XMLElement *element = NewElementWithCommon(parent, TbxXmlTags::TAG_MACRO);
    if (!element)
        return false;
    SetAttribute(element, TbxXmlTags::ATTR_VALUE, FormatNumber(m_value));
    parent->InsertEndChild(element);
    return true;
}
