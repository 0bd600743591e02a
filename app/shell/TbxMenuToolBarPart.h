#pragma once

#include "OrbToolBarPart.h"

// The menu tool bar's UI part.
// The window owns the tool bar, so the UI manager does not delete the part.
class TbxMenuToolBarPart : public OrbToolBarPart
{
public:
    static const char *const NAME;

    TbxMenuToolBarPart();
    ~TbxMenuToolBarPart() override;

    bool CreateWidget() override;};
