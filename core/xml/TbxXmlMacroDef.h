#pragma once

#include "xml/TbxXmlDef.h"

// A named constant of the table ("MACRO").
class TBXCORE_EXPORT TbxXmlMacroDef : public TbxXmlDef
{
public:
    explicit TbxXmlMacroDef(TbxXmlInstance *document);
    ~TbxXmlMacroDef() override;

    bool FromXmlElement(const tinyxml2::XMLElement *element) override;
    bool ToXmlElement(tinyxml2::XMLElement *parent) override;

    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }

private:
    double m_value = 0.0;
};
