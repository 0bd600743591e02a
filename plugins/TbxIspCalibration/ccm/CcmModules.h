#pragma once

#include "modules/TbxCalibModule.h"

// The registry row of the colour matrix calibration: its page, its manager's settings and
// RAW removal.
namespace CcmModules {

TbxCalibModule Ccm();

} // namespace CcmModules
