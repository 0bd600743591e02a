#include "sensor/TbxDYNABLCalibManager.h"

#include "modules/TbxCalibModuleOrders.h"

TbxDYNABLCalibManager::TbxDYNABLCalibManager()
    : QObject(nullptr)
{
    m_name = TbxCalibModuleOrders::DYNABLC;
    AddItem(QStringLiteral("OBx"), m_obX);
    AddItem(QStringLiteral("OBy"), m_obY);
    AddItem(QStringLiteral("OBWidth"), m_obWidth);
    AddItem(QStringLiteral("OBHeight"), m_obHeight);
    AddItem(QStringLiteral("ThrLow"), m_thrLow);
    AddItem(QStringLiteral("ThrHigh"), m_thrHigh);
}

TbxDYNABLCalibManager::~TbxDYNABLCalibManager() = default;
