#pragma once

#include "modules/TbxCalibModule.h"

// The module registry rows of the sensor-level calibrations: local black level
// ("LocalBLC", on chips with feature 22).
namespace SensorModules {

// The chip feature of the local black level block.
static constexpr int LocalBlackLevelFeature = 22;

TbxCalibModule LocalBlc();

} // namespace SensorModules
