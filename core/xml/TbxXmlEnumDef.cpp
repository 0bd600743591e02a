/*
 * Reads, numbers and writes an enumeration and its owned items. Reading appends an item per child
 * element, whatever its tag, then NumberItems fills in the missing values in order.
 */
#include "xml/TbxXmlEnumDef.h"

#include "xml/TbxXmlEnumItemDef.h"
#include "xml/TbxXmlTags.h"

#include <cmath>
#include <tinyxml2.h>

TbxXmlEnumDef::TbxXmlEnumDef(TbxXmlInstance *document)
    : TbxXmlDef(document)
{
}

TbxXmlEnumDef::~TbxXmlEnumDef()
{
    for (TbxXmlEnumItemDef *item : m_items)
        delete item;
}

void TbxXmlEnumDef::AddItem(TbxXmlEnumItemDef *item)
{
    if (item)
        m_items.push_back(item);
}

bool TbxXmlEnumDef::FromXmlElement(const tinyxml2::XMLElement *element)
{
    if (!TbxXmlDef::FromXmlElement(element))
        return false;
    for (const tinyxml2::XMLElement *child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        auto *item = new TbxXmlEnumItemDef(m_document);
        if (!item->FromXmlElement(child)) {
            // The error must be taken before the item is deleted; items read earlier stay in the
            // list.
            m_lastError = QStringLiteral("%1 %2").arg(item->GetID(), item->GetLastError());
            delete item;
            return false;
        }
        m_items.push_back(item);
    }
    NumberItems();
    return true;
}

void TbxXmlEnumDef::NumberItems()
{
    double counter = 0.0;
    for (TbxXmlEnumItemDef *item : m_items) {
        // An explicit value restarts the count: none, 5, none gives 0, 5, 6. Only the counter is
        // rounded, not the item's value.
        if (item->HasValue())
            counter = std::round(item->GetValue());
        else
            item->SetValue(counter);
        counter += 1.0;
    }
}

bool TbxXmlEnumDef::ToXmlElement(tinyxml2::XMLElement *parent)
{
    tinyxml2::XMLElement *element = NewElementWithCommon(parent, TbxXmlTags::TAG_ENUM);
    if (!element)
        return false;
    for (TbxXmlEnumItemDef *item : m_items) {
        if (!item->ToXmlElement(element)) {
            // Deleting the unlinked element also frees the items already written below it.
            parent->GetDocument()->DeleteNode(element);
            return false;
        }
    }
    parent->InsertEndChild(element);
    return true;
}
