#pragma once

#include "boardmap/RegisterNameMap.h"

// The colour LUT manager's register names on the page "CLUT": the attribute and table
// structures, and the members enable, red, green and blue gain (attribute) and LUT (table).
namespace ClutRegisterNames {

extern const QString ClutAttrStructNames[RegisterNameMap::PlatformCount];
extern const QString ClutLutStructNames[RegisterNameMap::PlatformCount];
static constexpr int ClutMemberCount = 5;
extern const QString ClutMemberNames[RegisterNameMap::PlatformCount * ClutMemberCount];

enum Structure { AttrStruct, LutStruct };
enum Member { Enable, GainR, GainG, GainB, Lut };

const RegisterNameMap &Map();

extern const QString MissingGroupText; // "Can not find ISP_CLUT_ATTR_S or ISP_CLUT_LUT_S."
extern const QString MissingLutText;   // "Can not find au32lut."

// groups: attribute, table; items: enable, red, green, blue gain (each skipped when the
// attribute group lacks it), then the LUT. Stops with MissingGroupText when a group is
// missing (no items), with MissingLutText when the LUT is.
RegisterResolution Resolve(int platform);

} // namespace ClutRegisterNames
