/*
 * Keeps one count of unfinished calculations and changes it before signalling, so that a slot
 * which asks IsBusy already sees the new state.
 */
#include "window/TbxStabilizerCalibrationManager.h"

TbxStabilizerCalibrationManager *TbxStabilizerCalibrationManager::GetInstance()
{
    static TbxStabilizerCalibrationManager instance;
    return &instance;
}

void TbxStabilizerCalibrationManager::IncreaseBusy()
{
    ++m_busyCount;
    emit NotifyDisBusy();
}

void TbxStabilizerCalibrationManager::DecreaseBusy()
{
    if (m_busyCount > 0)
        --m_busyCount;
    emit NotifyDisBusy();
}

bool TbxStabilizerCalibrationManager::IsBusy() const
{
    return m_busyCount > 0;
}
