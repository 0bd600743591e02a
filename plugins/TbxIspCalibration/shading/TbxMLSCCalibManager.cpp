#include "shading/TbxMLSCCalibManager.h"

#include "modules/TbxCalibModuleOrders.h"

TbxMLSCCalibManager::TbxMLSCCalibManager()
    : QObject(nullptr)
{
    m_name = TbxCalibModuleOrders::MLSC;
}

TbxMLSCCalibManager::~TbxMLSCCalibManager() = default;
