/*
 * Steps the busy counter and emits only afterwards, so a slot run directly by the signal already
 * reads the new IsBusy.
 */
#include "shell/TbxStitchToolsManager.h"

TbxStitchToolsManager *TbxStitchToolsManager::GetInstance()
{
    static TbxStitchToolsManager instance;
    return &instance;
}

void TbxStitchToolsManager::IncreaseBusy()
{
    ++m_busyCount;
    emit MSG_NOTIFY_AVSP_BUSY();
}

void TbxStitchToolsManager::DecreaseBusy()
{
    --m_busyCount;
    emit MSG_NOTIFY_AVSP_BUSY();
}

bool TbxStitchToolsManager::IsBusy() const { return m_busyCount > 0; }
