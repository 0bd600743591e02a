#include "comm/CommInterfaceManager.h"

#include "comm/CommInterface.h"

#include "OrbFrameworkDefs.h"
#include "OrbPathManager.h"
#include "OrbPlatform.h"

#include <QDir>
#include <QFileInfo>

namespace {

CommInterfaceManager g_interfaceManager;

} // namespace

CommInterfaceManager::CommInterfaceManager() = default;

CommInterfaceManager::~CommInterfaceManager()
{
    for (CommInterface *entry : m_interfaces)
        delete entry;
    for (CommInterface *entry : m_retired)
        delete entry;
}

CommInterfaceManager *CommInterfaceManager::GetInstance() { return &g_interfaceManager; }

void CommInterfaceManager::ScanInterfaces()
{
    const QString folder = OrbPathManager::getInstance()->getPath(ORB_FOLDER_COMPONENTS);
    // Earlier entries may still be the communicator's current back-end: they
    // leave the list but live on until the manager goes.
    m_retired.insert(m_retired.end(), m_interfaces.begin(), m_interfaces.end());
    m_interfaces.clear();
    const QString suffix = OrbPlatform::LibrarySuffix();
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        if (!file.fileName().endsWith(suffix, Qt::CaseSensitive))
            continue;
        auto *entry = new CommInterface(file.absoluteFilePath());
        if (entry->LoadInterface())
            m_interfaces.push_back(entry);
        else
            delete entry;
    }
}

unsigned CommInterfaceManager::GetInterfaceCount() const { return static_cast<unsigned>(m_interfaces.size()); }

CommInterface *CommInterfaceManager::GetInterface(unsigned index) const
{
    return index < m_interfaces.size() ? m_interfaces[index] : nullptr;
}
