#pragma once

#include "boardmap/RegisterNameMap.h"

// The mesh shading manager's register names on the page "MeshShading": the table structure,
// its members (mesh scale, grid widths along x and y, the two gain tables and the Bayer
// noise reduction gain table) and the four channel members of a gain table. Items are
// named "<gain tables>[<0|1>].<channel>" and "<BNR table>.<channel>".
namespace MlscRegisterNames {

extern const QString MlscGroupNames[RegisterNameMap::PlatformCount];
static constexpr int MlscMemberCount = 5;
extern const QString MlscMemberNames[RegisterNameMap::PlatformCount * MlscMemberCount];
static constexpr int MlscGainCount = 4;
extern const QString MlscGainNames[RegisterNameMap::PlatformCount * MlscGainCount];

enum Member { MeshScale, XGridWidth, YGridWidth, GainLut, BnrGainLut };
static constexpr int GainTableCount = 2;

const RegisterNameMap &Map();

extern const QString MissingGroupText; // "can not find ISP_SHADING_LUT_ATTR_S."

// Whether the chip's table carries the Bayer noise reduction gains: "CHIP3", "CHIP4",
// "CHIP5" and "KV530" (exact comparison).
bool HasBnrTable(const QString &codeName);

// groups: the table group; items: mesh scale, x and y grid widths, the R, Gr, Gb, B
// channels of gain table 0, then of table 1, and with withBnr the four channels of the
// Bayer noise reduction table; an item the group lacks is skipped. Stops with
// MissingGroupText.
RegisterResolution Resolve(int platform, bool withBnr);

} // namespace MlscRegisterNames
