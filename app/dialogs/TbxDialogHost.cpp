/*
 * Looks up the hosting tool afresh from the tool manager's current tool.
 */
#include "dialogs/TbxDialogHost.h"

#include "OrbTool.h"
#include "OrbToolManager.h"

TbxDialogHost::~TbxDialogHost() = default;

TbxDialogHost *TbxDialogHost::Current()
{
    return dynamic_cast<TbxDialogHost *>(OrbToolManager::getInstance()->currentTool);
}
