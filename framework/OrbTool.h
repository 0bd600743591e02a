#pragma once

#include "OrbExport.h"

#include <QString>

// A tool that owns the application's working state while it is active.
class ORB_FRAMEWORK_EXPORT OrbTool
{
public:
    OrbTool();
    virtual ~OrbTool();

    // True when the tool took over the working state.
    virtual bool Activate() = 0;
    virtual void Deactivate() = 0;

    QString name;
    QString version;
};
