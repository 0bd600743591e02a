#pragma once

#include "OrbViewPart.h"

// The table area's UI part, docked on the left.
class TbxTableAreaPart : public OrbViewPart
{
public:
    static const char *const NAME;

    TbxTableAreaPart();
    ~TbxTableAreaPart() override;

    bool CreateWidget() override;
};
