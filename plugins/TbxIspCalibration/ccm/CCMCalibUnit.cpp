#include "ccm/CCMCalibUnit.h"

#include "rawlist/TbxCalibRaw.h"

CCMCalibUnit::CCMCalibUnit(TbxCalibRaw *raw, const CCMCalibParam &data, qint32 ispGammaChoice,
                           qint32 targetGammaChoice, qint32 labRefChoice)
    : m_raw(raw)
    , m_data(data)
    , m_colorTemp(raw ? raw->GetTemperature() : 0)
    , m_ispGammaChoice(ispGammaChoice)
    , m_targetGammaChoice(targetGammaChoice)
    , m_labRefChoice(labRefChoice)
{
}
