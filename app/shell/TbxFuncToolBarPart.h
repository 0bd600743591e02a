#pragma once

#include "OrbToolBarPart.h"

// The function tool bar's UI part.
// The window owns the tool bar, so the UI manager does not delete the part.
class TbxFuncToolBarPart : public OrbToolBarPart
{
public:
    static const char *const NAME;

    TbxFuncToolBarPart();
    ~TbxFuncToolBarPart() override;

    bool CreateWidget() override;};
