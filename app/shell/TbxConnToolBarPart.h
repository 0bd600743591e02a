#pragma once

#include "OrbToolBarPart.h"

// The connection tool bar's UI part.
// The window owns the tool bar, so the UI manager does not delete the part.
class TbxConnToolBarPart : public OrbToolBarPart
{
public:
    static const char *const NAME;

    TbxConnToolBarPart();
    ~TbxConnToolBarPart() override;

    bool CreateWidget() override;};
