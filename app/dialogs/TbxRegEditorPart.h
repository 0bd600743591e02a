#pragma once

#include "OrbViewPart.h"

// The raw register editor's UI part ("Register Bar"), docked at the top.
class TbxRegEditorPart : public OrbViewPart
{
public:
    static const char *const NAME;

    TbxRegEditorPart();
    ~TbxRegEditorPart() override;

    // Creates the TbxRegEditor as the part's widget.
    bool CreateWidget() override;
};
