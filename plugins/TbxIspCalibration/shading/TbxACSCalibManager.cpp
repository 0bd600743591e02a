#include "shading/TbxACSCalibManager.h"

#include "modules/TbxCalibModuleOrders.h"

TbxACSCalibManager::TbxACSCalibManager()
    : QObject(nullptr)
{
    m_name = TbxCalibModuleOrders::ACS;
}

TbxACSCalibManager::~TbxACSCalibManager() = default;
