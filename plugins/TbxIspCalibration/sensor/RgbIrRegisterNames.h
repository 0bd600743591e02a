#pragma once

#include "boardmap/RegisterNameMap.h"

// The RGB-IR manager's register names on the page "RGBIR": the attribute structure and its
// input pattern, conversion mode and conversion matrix members.
namespace RgbIrRegisterNames {

extern const QString RgbIrAttrStructNames[RegisterNameMap::PlatformCount];
static constexpr int RgbIrMemberCount = 3;
extern const QString RgbIrMemberNames[RegisterNameMap::PlatformCount * RgbIrMemberCount];

enum Member { InPattern, CvtMatMode, CvtMatrix };

const RegisterNameMap &Map();

extern const QString MissingGroupText; // "Can not find ISP_RGBIR_ATTR_S."

// groups: the attribute group; items: input pattern, conversion mode, conversion matrix.
// Stops with MissingGroupText, or with "Can not find <member>." at the first member the
// group lacks.
RegisterResolution Resolve(int platform);

} // namespace RgbIrRegisterNames
