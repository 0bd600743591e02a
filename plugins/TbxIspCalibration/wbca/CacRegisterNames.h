#pragma once

#include "boardmap/RegisterNameMap.h"

// The chromatic aberration manager's register names on the page "CAC": the global CAC
// attribute structure and the twelve members its board write sets, one row each. The
// structure and its members have the same names on every platform.
namespace CacRegisterNames {

// Members in the order the write sets them.
enum Member {
    VerCoordinate,
    HorCoordinate,
    RedA,
    RedB,
    RedC,
    BlueA,
    BlueB,
    BlueC,
    VerNormShift,
    VerNormFactor,
    HorNormShift,
    HorNormFactor,
    MemberCount
};

const RegisterNameMap &Map();

extern const QString MissingGroupText; // "Can not find ISP_GLOBAL_CAC_ATTR_S."

// groups: the attribute group; items: the members in order, each null when the group
// lacks it. Stops with MissingGroupText.
RegisterResolution Resolve(int platform);

} // namespace CacRegisterNames
