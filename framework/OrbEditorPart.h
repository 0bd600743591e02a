#pragma once

#include "OrbAbstractPart.h"

// An editor part.
class ORB_FRAMEWORK_EXPORT OrbEditorPart : public OrbAbstractPart
{
public:
    OrbEditorPart();
    ~OrbEditorPart() override;
};
