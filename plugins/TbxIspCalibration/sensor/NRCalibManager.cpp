#include "sensor/NRCalibManager.h"

#include "modules/TbxCalibModuleOrders.h"

NRCalibManager::NRCalibManager()
    : QObject(nullptr)
{
    m_name = TbxCalibModuleOrders::NR;
}

NRCalibManager::~NRCalibManager() = default;
