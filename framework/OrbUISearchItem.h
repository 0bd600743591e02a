#pragma once

#include "OrbExport.h"

class QWidget;
class OrbAbstractPart;

// One hit of a UI search: the part and the widget it was found in.
class ORB_FRAMEWORK_EXPORT OrbUISearchItem
{
public:
    OrbUISearchItem();
    virtual ~OrbUISearchItem();

    // Brings the hit into view; implemented by each kind of hit.
    virtual void Activate() = 0;

    OrbAbstractPart *part = nullptr;
    QWidget *widget = nullptr;
};
