#pragma once

#include "xml/TbxXmlDef.h"

// One item of an enumeration ("ENUM_ITEM").
class TBXCORE_EXPORT TbxXmlEnumItemDef : public TbxXmlDef
{
public:
    explicit TbxXmlEnumItemDef(TbxXmlInstance *document);
    ~TbxXmlEnumItemDef() override;

    bool FromXmlElement(const tinyxml2::XMLElement *element) override;
    bool ToXmlElement(tinyxml2::XMLElement *parent) override;

    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }
    // True when the element carried a VALUE; numbered items keep it false.
    bool HasValue() const { return m_hasValue; }
    void SetHasValue(bool hasValue) { m_hasValue = hasValue; }

private:
    double m_value = 0.0;
    bool m_hasValue = false;
};
