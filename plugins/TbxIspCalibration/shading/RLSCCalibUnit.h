#pragma once

#include "shading/ShadingFrameUnit.h"

#include "rlsc_calib.h"

// One flat-field RAW of the radial shading calibration: the configuration and the table of
// its last calibration (zero before) and its light group (0, the board's table slot).
class RLSCCalibUnit : public ShadingFrameUnit
{
public:
    explicit RLSCCalibUnit(TbxCalibRaw *raw);

    rlsc_calib_cfg &GetConfig() { return m_cfg; }
    const rlsc_calib_cfg &GetConfig() const { return m_cfg; }
    rlsc_calib_table &GetTable() { return m_table; }
    const rlsc_calib_table &GetTable() const { return m_table; }
    int GetGroup() const { return m_group; }

private:
    rlsc_calib_cfg m_cfg{};
    rlsc_calib_table m_table{};
    int m_group = 0;
};
