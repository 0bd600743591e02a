#pragma once

#include "boardmap/RegisterNameMap.h"

#include <vector>

// The colour matrix manager's register names on the page "CCM": the attribute structure,
// the matrix count, the matrix table and the colour temperature and matrix members of one
// table entry, one three-column row each. Entry members are named "<table>[<entry>].<member>".
namespace CcmRegisterNames {

using Row = QString[RegisterNameMap::PlatformCount];
extern const Row CcmAttrGroupNames;
extern const Row CcmTabNumNames;
extern const Row CcmTabNames;
extern const Row CcmColorTempNames;
extern const Row CcmMatrixNames;

enum Member { TabNum, Tab, ColorTemp, Matrix };

const RegisterNameMap &Map();

extern const QString MissingGroupText; // "Can not find ISP_COLORMATRIX_ATTR_S."

// groups: the attribute group; items: the matrix count, then the colour temperature and
// the matrix of each entry index in order; an item the group lacks is skipped. Stops with
// MissingGroupText.
RegisterResolution Resolve(int platform, const std::vector<int> &entries);

} // namespace CcmRegisterNames
