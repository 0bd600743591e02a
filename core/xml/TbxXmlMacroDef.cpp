#include "xml/TbxXmlMacroDef.h"

#include "xml/TbxXmlTags.h"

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
    // A macro without a value is 0.
    double value = 0.0;
    if (!ReadNumberAttribute(element, TbxXmlTags::ATTR_VALUE, value))
        return false;
    m_value = value;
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
