/*
 * Resolves the host by casting the manager's current tool at each call; dynamic_cast turns a
 * missing or unrelated tool into null, which IsAutoWrite() reports as off.
 */
#include "regview/TbxRWPanelHost.h"

#include "regview/TbxRWPanel.h"

#include "OrbTool.h"
#include "OrbToolManager.h"

TbxRWPanelHost::~TbxRWPanelHost() = default;

void TbxRWPanelHost::ShowStatus(const QString &) {}

TbxRWPanelHost *TbxRWPanelHost::Current()
{
    return dynamic_cast<TbxRWPanelHost *>(OrbToolManager::getInstance()->currentTool);
}

bool TbxRWPanelHost::IsAutoWrite()
{
    const TbxRWPanelHost *host = Current();
    const TbxRWPanel *panel = host ? host->GetRWPanel() : nullptr;
    return panel && panel->IsAutoWrite();
}
