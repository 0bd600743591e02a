#pragma once

#include "xml/TbxXmlDef.h"

#include <vector>

class TbxXmlEnumItemDef;

// An enumeration ("ENUM") with its ordered, owned items.
class TBXCORE_EXPORT TbxXmlEnumDef : public TbxXmlDef
{
public:
    explicit TbxXmlEnumDef(TbxXmlInstance *document);
    ~TbxXmlEnumDef() override;

    bool FromXmlElement(const tinyxml2::XMLElement *element) override;
    bool ToXmlElement(tinyxml2::XMLElement *parent) override;

    const std::vector<TbxXmlEnumItemDef *> &GetItems() const { return m_items; }
    // Takes ownership; the item keeps its value (call NumberItems to number items without one).
    void AddItem(TbxXmlEnumItemDef *item);
    // Gives every item without an explicit value the running number.
    void NumberItems();

private:
    std::vector<TbxXmlEnumItemDef *> m_items;
};
