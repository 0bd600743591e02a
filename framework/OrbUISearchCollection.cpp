#include "OrbUISearchCollection.h"

#include "OrbUISearchItem.h"

OrbUISearchCollection::OrbUISearchCollection() = default;

OrbUISearchCollection::~OrbUISearchCollection() = default;

void OrbUISearchCollection::AddItem(QWidget *widget, OrbAbstractPart *part, OrbUISearchItem *item)
{
    if (!item || items.contains(item))
        return;
    item->part = part;
    item->widget = widget;
    items.append(item);
}

OrbUISearchItem *OrbUISearchCollection::FirstItem()
{
    cursor = 0;
    return items.isEmpty() ? nullptr : items.first();
}

OrbUISearchItem *OrbUISearchCollection::NextItem()
{
    if (cursor < 0 || cursor >= items.size())
        return nullptr;
    ++cursor;
    return cursor < items.size() ? items.at(cursor) : nullptr;
}

void OrbUISearchCollection::Reset()
{
    items.clear();
    cursor = -1;
}
