#pragma once

#include "OrbToolBarPart.h"

// The setting tool bar's UI part.
// The window owns the tool bar, so the UI manager does not delete the part.
class TbxSettingToolBarPart : public OrbToolBarPart
{
public:
    static const char *const NAME;

    TbxSettingToolBarPart();
    ~TbxSettingToolBarPart() override;

    bool CreateWidget() override;};
