#include "clut/CLUTCalibManager.h"

#include "modules/TbxCalibModuleOrders.h"

CLUTCalibManager::CLUTCalibManager()
    : QObject(nullptr)
{
    m_name = TbxCalibModuleOrders::CLUT;
}

CLUTCalibManager::~CLUTCalibManager() = default;
