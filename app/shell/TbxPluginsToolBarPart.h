#pragma once

#include "OrbToolBarPart.h"

// The plug-in selector's UI part.
// The window owns the tool bar, so the UI manager does not delete the part.
class TbxPluginsToolBarPart : public OrbToolBarPart
{
public:
    static const char *const NAME;

    TbxPluginsToolBarPart();
    ~TbxPluginsToolBarPart() override;

    bool CreateWidget() override;
    // Refills the selector with the supported plug-ins and titles the bar "Component".
    void Refresh();
};
