/*
 * Passes the RAW to ShadingFrameUnit; the configuration, table and group keep their in-class
 * initial values.
 */
#include "shading/RLSCCalibUnit.h"

RLSCCalibUnit::RLSCCalibUnit(TbxCalibRaw *raw)
    : ShadingFrameUnit(raw)
{
}
