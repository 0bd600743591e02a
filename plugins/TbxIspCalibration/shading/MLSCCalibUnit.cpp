/*
 * Hands the RAW to the ShadingFrameUnit base and adds no setup.
 */
#include "shading/MLSCCalibUnit.h"

MLSCCalibUnit::MLSCCalibUnit(TbxCalibRaw *raw)
    : ShadingFrameUnit(raw)
{
}
