#pragma once

#include "OrbExport.h"

#include <QString>

// Receives the UI manager's named events.
class ORB_FRAMEWORK_EXPORT OrbUIEventListener
{
public:
    virtual ~OrbUIEventListener();

    virtual void OnEvent(const QString &name, void *data, const void *data2) = 0;
};
