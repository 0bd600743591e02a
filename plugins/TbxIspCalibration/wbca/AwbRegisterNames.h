#pragma once

#include "boardmap/RegisterNameMap.h"

// The white balance manager's register names on the page "WB Attr": the attribute
// structure and the items of its static gains write and of its CbCr track write, one
// three-column row each.
namespace AwbRegisterNames {

using Row = QString[RegisterNameMap::PlatformCount];
extern const Row AwbAttrGroupNames;
extern const Row AwbStaticWbNames;  // 4 values: R gain, 256, 256, B gain
extern const Row AwbCurveParaNames; // 6 signed integers
extern const Row AwbCrMaxNames;     // 16 values each
extern const Row AwbCrMinNames;
extern const Row AwbCbMaxNames;
extern const Row AwbCbMinNames;

enum Member { StaticWb, CurvePara, CrMax, CrMin, CbMax, CbMin };

const RegisterNameMap &Map();

extern const QString MissingGroupText; // "Can not find ISP_AWB_ATTR_S."

// groups: the attribute group; items: static gains and curve parameters, each skipped
// when the group lacks it. Stops with MissingGroupText.
RegisterResolution ResolveStaticGains(int platform);
// groups: the attribute group; items: Cr maxima, Cr minima, Cb maxima, Cb minima, each
// skipped when the group lacks it. Stops with MissingGroupText.
RegisterResolution ResolveCbCrTrack(int platform);

} // namespace AwbRegisterNames
