#pragma once

#include "OrbAbstractPart.h"

// A part whose widget is a tool bar.
class ORB_FRAMEWORK_EXPORT OrbToolBarPart : public OrbAbstractPart
{
public:
    OrbToolBarPart();
    ~OrbToolBarPart() override;
};
