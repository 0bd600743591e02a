#pragma once

#include "boardmap/RegisterNameMap.h"

// The dynamic black level manager's register names on the page "WB Attr": the black level
// attribute group with its dynamic offset and optical-black level tables.
namespace BlackLevelRegisterNames {

enum Member { DynamicOffset, DynamicObBlc };

const RegisterNameMap &Map();

extern const QString MissingGroupText; // "not find isp_black_level_attr"
extern const QString MissingItemText;  // "not find %1"

// groups: the attribute group; items: the one member. Stops with MissingGroupText, or
// with MissingItemText and the member's name when the group lacks it.
RegisterResolution Resolve(int platform, Member member);

} // namespace BlackLevelRegisterNames
