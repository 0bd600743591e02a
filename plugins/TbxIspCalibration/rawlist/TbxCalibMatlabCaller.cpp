#include "rawlist/TbxCalibMatlabCaller.h"

TbxCalibMatlabCaller::TbxCalibMatlabCaller()
    : QObject(nullptr)
    , m_tasks(QStringLiteral("TbxCalibMatlabCaller"))
{
}

TbxCalibMatlabCaller::~TbxCalibMatlabCaller()
{
    m_tasks.WaitIdle(TbxCalibTaskGroup::DestroyWaitMs);
}

void TbxCalibMatlabCaller::Start()
{
    m_tasks.Start([this]() { InitMatlab(); });
}

int TbxCalibMatlabCaller::InitMatlab()
{
    emit InitMatlabBegin();
    emit InitMatlabEnd();
    return 0;
}
