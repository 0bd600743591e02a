#pragma once

#include "OrbExport.h"

#include <QLibrary>
#include <QList>

class OrbTool;

// The list of tools and the current tool. The tools are not owned.
class ORB_FRAMEWORK_EXPORT OrbToolManager
{
public:
    OrbToolManager();
    virtual ~OrbToolManager();

    OrbToolManager(const OrbToolManager &) = delete;
    OrbToolManager &operator=(const OrbToolManager &) = delete;

    static OrbToolManager *getInstance();

    // Activates the new tool first; only when that succeeds the current tool is
    // deactivated and replaced. Returns the result of Activate.
    bool SwitchTool(int index);
    bool SwitchTool(OrbTool *tool);
    // Deactivates every tool of the list; list and current tool stay.
    void UnloadTools();
    // Loads the tool-definition library beside the executable and lets its
    // "registerTools" function fill the tool list.
    bool LoadToolDefInitions();

    QList<OrbTool *> tools;
    OrbTool *currentTool = nullptr;

private:
    QLibrary toolLibrary;
};
