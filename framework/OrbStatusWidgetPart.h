#pragma once

#include "OrbAbstractPart.h"

// A status bar widget part.
class ORB_FRAMEWORK_EXPORT OrbStatusWidgetPart : public OrbAbstractPart
{
public:
    OrbStatusWidgetPart();
    ~OrbStatusWidgetPart() override;
};
