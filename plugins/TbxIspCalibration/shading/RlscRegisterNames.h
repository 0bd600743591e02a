#pragma once

#include "boardmap/RegisterNameMap.h"

// The radial shading manager's register names on the page "RadialShading": the table
// structure ISP_RADIAL_SHADING_LUT_ATTR_S, its light mode, light types, scale, centres and
// off-centre values per channel, and the four channels of its gain tables, named
// "astRLscGainLut[<group>].<channel>". The table has one naming on every platform.
namespace RlscRegisterNames {

static constexpr int RlscMemberCount = 16;
enum Member {
    LightMode,
    LightType1,
    LightType2,
    RadialScale,
    CenterRX, CenterGrX, CenterGbX, CenterBX,
    CenterRY, CenterGrY, CenterGbY, CenterBY,
    OffCenterR, OffCenterGr, OffCenterGb, OffCenterB,
};
static constexpr int RlscGainCount = 4;

const RegisterNameMap &Map();

extern const QString MissingGroupText; // "Can not find ISP_RADIAL_SHADING_LUT_ATTR_S."

// groups: the table group; items: the sixteen members in Member order, then the R, Gr, Gb
// and B gains of gain table group; an item the group lacks is skipped. Stops with
// MissingGroupText.
RegisterResolution Resolve(int group);

} // namespace RlscRegisterNames
