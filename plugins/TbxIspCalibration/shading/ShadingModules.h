#pragma once

#include "modules/TbxCalibModule.h"

// The module registry rows of the shading calibrations: mesh shading ("MLSC", with the
// corrected-copy hooks of the RAW table), radial shading ("RLSC", on chips with feature 9)
// and colour shading ("ACS").
namespace ShadingModules {

// The chip feature of radial shading.
static constexpr int RadialShadingFeature = 9;

TbxCalibModule Mlsc();
TbxCalibModule Rlsc();
TbxCalibModule Acs();

} // namespace ShadingModules
