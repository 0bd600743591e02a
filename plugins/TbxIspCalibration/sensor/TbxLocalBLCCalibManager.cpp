#include "sensor/TbxLocalBLCCalibManager.h"

#include "modules/TbxCalibModuleOrders.h"

TbxLocalBLCCalibManager::TbxLocalBLCCalibManager()
    : QObject(nullptr)
{
    m_name = TbxCalibModuleOrders::LocalBLC;
}

TbxLocalBLCCalibManager::~TbxLocalBLCCalibManager() = default;
