#pragma once

// The key-value calibration file of a rig: one camera line per camera ("Width:800
// Height:600 Lens:1 Hfov:190"), then one parameter line per camera ("C_0:... C_1:... ...
// L:...", 12 significant digits), lines ending in CR LF.

#include "rigrender/Rig.h"
#include "rigrender/Status.h"

#include <string>

namespace rigrender {

enum class ModelChoice { Real, Nominal };

std::string calibrationFileText(const Rig &rig, ModelChoice choice = ModelChoice::Real);
Status writeCalibrationFile(const std::string &path, const Rig &rig, ModelChoice choice = ModelChoice::Real);

} // namespace rigrender
