#include "OrbComponentInternal.h"

#include "OrbComponent.h"
#include "OrbFrameworkDefs.h"
#include "OrbLogger.h"
#include "OrbLoggingManager.h"
#include "OrbPathManager.h"

OrbComponentInternal::OrbComponentInternal() = default;

OrbComponentInternal::~OrbComponentInternal()
{
    Dispose();
}

bool OrbComponentInternal::Init(const QString &baseName)
{
    if (loader.isLoaded())
        return true;
    loader.setFileName(OrbPathManager::getInstance()->getPath(ORB_FOLDER_PLUGINS) + baseName);
    if (!loader.load())
        return false;
    component = qobject_cast<OrbComponent *>(loader.instance());
    if (!component) {
        loader.unload();
        OrbLoggingManager::getInstance()->GetLogger(ORB_LOGGER_SYSTEM)->PushLog(
            ORB_LOG_WARNING,
            QStringLiteral("Plug-in \"%1\" is not an OrbComponent, unloaded.").arg(baseName));
        return false;
    }
    return true;
}

void OrbComponentInternal::Dispose()
{
    if (!loader.isLoaded())
        return;
    if (component)
        component->Release();
    component = nullptr;
    loader.unload();
}

QWidget *OrbComponentInternal::OpenWindow(QWidget *parent)
{
    if (!component)
        return nullptr;
    m_window = component->GetMainWidget(parent);
    return m_window;
}

bool OrbComponentInternal::HasWindow() const
{
    return !m_window.isNull();
}

bool OrbComponentInternal::IsWindowShown() const
{
    return !m_window.isNull() && m_window->isVisible();
}
