#pragma once

#include "modules/TbxCalibModule.h"

// The registry row of the colour LUT calibration.
namespace ClutModules {

TbxCalibModule Clut();

} // namespace ClutModules
