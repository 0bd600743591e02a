#pragma once

#include "OrbToolBarPart.h"

// The help tool bar's UI part: a plain tool bar with the about button.
// The window owns the tool bar, so the UI manager does not delete the part.
class TbxHelpToolBarPart : public OrbToolBarPart
{
public:
    static const char *const NAME;

    TbxHelpToolBarPart();
    ~TbxHelpToolBarPart() override;

    bool CreateWidget() override;};
