#pragma once

#include "boardmap/RegisterNameMap.h"

// The noise manager's register names on the page "Exposure Attr": the exposure attribute
// group and the upper end of its analogue gain range.
namespace ExposureRegisterNames {

enum Member { AGainMax };

const RegisterNameMap &Map();

extern const QString MissingGroupText; // "can not find ."
extern const QString MissingItemText;  // "can not find item."

// groups: the exposure group; items: the maximum analogue gain.
RegisterResolution Resolve(int platform);

} // namespace ExposureRegisterNames
