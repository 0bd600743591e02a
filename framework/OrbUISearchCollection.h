#pragma once

#include "OrbExport.h"

#include <QList>

class QWidget;
class OrbAbstractPart;
class OrbUISearchItem;

// The hits of a UI search, with a cursor for iteration. Items are not owned.
class ORB_FRAMEWORK_EXPORT OrbUISearchCollection
{
public:
    OrbUISearchCollection();
    virtual ~OrbUISearchCollection();

    // Appends the item, storing part and widget in it, unless it is present already.
    void AddItem(QWidget *widget, OrbAbstractPart *part, OrbUISearchItem *item);
    OrbUISearchItem *FirstItem();
    // The item after the cursor; none past the last item or before FirstItem.
    OrbUISearchItem *NextItem();
    // Empties the collection without deleting the items.
    void Reset();

    QList<OrbUISearchItem *> items;

private:
    int cursor = -1;
};
