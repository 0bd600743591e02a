#pragma once

#include "OrbAbstractPart.h"

// A menu part.
class ORB_FRAMEWORK_EXPORT OrbMenuPart : public OrbAbstractPart
{
public:
    OrbMenuPart();
    ~OrbMenuPart() override;
};
