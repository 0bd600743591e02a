#pragma once

#include "modules/TbxCalibModule.h"

// The module registry rows of the white balance ("AWB", on every chip) and chromatic
// aberration ("CAC", on chips with feature 12) calibrations.
namespace WbcaModules {

// The chip feature of the chromatic aberration block.
static constexpr int CacFeature = 12;

TbxCalibModule Awb();
TbxCalibModule Cac();

} // namespace WbcaModules
