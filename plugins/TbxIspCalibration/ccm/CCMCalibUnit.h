#pragma once

#include "ccm/CCMCalibData.h"

class TbxCalibRaw;

// One recorded result set of the colour matrix calibration: a copy of the whole data block
// with the RAW it came from (borrowed), the board table entry (group) and colour
// temperature it goes to, whether it is applied, and the page's choices at record time.
class CCMCalibUnit
{
public:
    CCMCalibUnit(TbxCalibRaw *raw, const CCMCalibParam &data, qint32 ispGammaChoice, qint32 targetGammaChoice,
                 qint32 labRefChoice);

    TbxCalibRaw *GetRaw() const { return m_raw; }
    CCMCalibParam &GetData() { return m_data; }
    const CCMCalibParam &GetData() const { return m_data; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    qint32 GetGroup() const { return m_group; }
    void SetGroup(qint32 group) { m_group = group; }
    qint32 GetColorTemp() const { return m_colorTemp; }
    void SetColorTemp(qint32 kelvin) { m_colorTemp = kelvin; }
    qint32 GetISPGamma() const { return m_ispGammaChoice; }
    qint32 GetTargetGamma() const { return m_targetGammaChoice; }
    qint32 GetLabReference() const { return m_labRefChoice; }

private:
    TbxCalibRaw *m_raw;
    CCMCalibParam m_data;
    bool m_selected = false;
    qint32 m_group = 0;
    qint32 m_colorTemp = 0;
    qint32 m_ispGammaChoice;
    qint32 m_targetGammaChoice;
    qint32 m_labRefChoice;
};
