#pragma once

#include "OrbExport.h"

#include <QList>
#include <QString>

class OrbUIEventListener;

// The listeners of one named UI event, in registration order, without duplicates.
class ORB_FRAMEWORK_EXPORT OrbUIEventHandler
{
public:
    OrbUIEventHandler();
    virtual ~OrbUIEventHandler();

    QString name;
    QList<OrbUIEventListener *> listeners;
};
