#pragma once

#include "modules/TbxCalibModule.h"

// The module registry rows of the sensor-level calibrations: RGB-IR ("RGBIR", on chips with
// feature 19; its page is not told of the busy state), noise ("NR", on every chip), dynamic black level
// ("DYNABLC", tab "DynaBLC", on chips with feature 21) and local black level ("LocalBLC",
// on chips with feature 22).
namespace SensorModules {

// The chip feature of the local black level block.
static constexpr int LocalBlackLevelFeature = 22;
// The chip feature of the RGB-IR block.
static constexpr int RgbIrFeature = 19;
// The chip feature of the dynamic black level block.
static constexpr int DynamicBlackLevelFeature = 21;

TbxCalibModule LocalBlc();
TbxCalibModule DynaBlc();
TbxCalibModule RgbIr();
TbxCalibModule Nr();

} // namespace SensorModules
