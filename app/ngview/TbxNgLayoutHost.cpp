/*
 * Finds the layout host by a run-time cast of the tool manager's current tool.
 */
#include "ngview/TbxNgLayoutHost.h"

#include "OrbTool.h"
#include "OrbToolManager.h"

TbxNgLayoutHost::~TbxNgLayoutHost() = default;

TbxNgLayoutHost *TbxNgLayoutHost::Current()
{
    return dynamic_cast<TbxNgLayoutHost *>(OrbToolManager::getInstance()->currentTool);
}
