#include "OrbToolManager.h"

#include "OrbFrameworkDefs.h"
#include "OrbLogger.h"
#include "OrbLoggingManager.h"
#include "OrbPathManager.h"
#include "OrbPlatform.h"
#include "OrbTool.h"

#include <QCoreApplication>

namespace {
OrbToolManager g_toolManager;

using RegisterToolsFunction = bool (*)(QList<OrbTool *> *);
}

OrbToolManager::OrbToolManager() = default;

OrbToolManager::~OrbToolManager()
{
    if (toolLibrary.isLoaded())
        toolLibrary.unload();
}

OrbToolManager *OrbToolManager::getInstance()
{
    return &g_toolManager;
}

bool OrbToolManager::SwitchTool(int index)
{
    if (index < 0 || index >= tools.size())
        return false;
    return SwitchTool(tools.at(index));
}

bool OrbToolManager::SwitchTool(OrbTool *tool)
{
    if (!tool)
        return false;
    const bool activated = tool->Activate();
    if (activated) {
        if (currentTool)
            currentTool->Deactivate();
        currentTool = tool;
    }
    return activated;
}

void OrbToolManager::UnloadTools()
{
    for (OrbTool *tool : qAsConst(tools))
        tool->Deactivate();
}

bool OrbToolManager::LoadToolDefInitions()
{
    OrbLogger *log = OrbLoggingManager::getInstance()->GetLogger(ORB_LOGGER_SYSTEM);
    log->PushLog(ORB_LOG_INFO, QStringLiteral("Loading tool defInition..."));

    const QString path = OrbPathManager::getInstance()->base
                         + OrbPlatform::LibraryFileName(QCoreApplication::applicationName());
    toolLibrary.setFileName(path);
    if (!toolLibrary.load()) {
        OrbLoggingManager::getInstance()->GetLogger(ORB_LOGGER_SYSTEM)->PushLog(
            ORB_LOG_ERROR, QStringLiteral("Cannot find tool defInition."));
        return false;
    }
    auto registerTools = reinterpret_cast<RegisterToolsFunction>(toolLibrary.resolve("registerTools"));
    if (!registerTools || !registerTools(&tools))
        return false;
    return !tools.isEmpty();
}
