#pragma once

#include "OrbExport.h"

class QWidget;
class OrbAbstractPart;

// Told by the UI manager when parts are added, focused or removed (the main window).
class ORB_FRAMEWORK_EXPORT OrbUIPartListener
{
public:
    virtual ~OrbUIPartListener();

    virtual void OnPartAdded(OrbAbstractPart *part) = 0;
    virtual void OnPartFocused(OrbAbstractPart *part, QWidget *widget) = 0;
    virtual void OnPartRemoved(OrbAbstractPart *part) = 0;
};
