#pragma once

#include "shading/ShadingFrameUnit.h"

#include "mlsc_calib.h"

// One flat-field RAW of the mesh shading calibration: the configuration and the table of
// its last calibration (zero before), besides the corrected frame and its display image.
class MLSCCalibUnit : public ShadingFrameUnit
{
public:
    explicit MLSCCalibUnit(TbxCalibRaw *raw);

    mlsc_calib_cfg &GetConfig() { return m_cfg; }
    const mlsc_calib_cfg &GetConfig() const { return m_cfg; }
    mlsc_calib_table &GetTable() { return m_table; }
    const mlsc_calib_table &GetTable() const { return m_table; }

private:
    mlsc_calib_cfg m_cfg{};
    mlsc_calib_table m_table{};
};
