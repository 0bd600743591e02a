#include "shading/TbxRLSCCalibManager.h"

#include "modules/TbxCalibModuleOrders.h"
#include "rawlist/TbxCalibManager.h"

TbxRLSCCalibManager::TbxRLSCCalibManager()
    : QObject(nullptr)
{
    m_name = TbxCalibModuleOrders::RLSC;
    if (const TbxCalibManager *raws = TbxCalibManager::GetInstance()) {
        m_beginX = qint32(raws->m_rawOptions.width / 2u);
        m_beginY = qint32(raws->m_rawOptions.height / 2u);
    }
    AddItem(QStringLiteral("ManualEnable"), m_manualEnable);
    AddItem(QStringLiteral("BeginX"), m_beginX);
    AddItem(QStringLiteral("BeginY"), m_beginY);
    AddItem(QStringLiteral("EndX"), m_endX);
    AddItem(QStringLiteral("EndY"), m_endY);
    AddItem(QStringLiteral("GainScale"), m_gainScale);
    AddItem(QStringLiteral("GainB"), m_gainB);
    AddItem(QStringLiteral("GainR"), m_gainR);
}

TbxRLSCCalibManager::~TbxRLSCCalibManager() = default;
