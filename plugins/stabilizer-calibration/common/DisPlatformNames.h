#pragma once

#include <QString>

// Names that differ by the board platform (TbxDebugManager::GetDevicePlatform: 0, 1 "V8",
// 2 "UD"). Platform 2 has none: its entries are empty.
namespace DisPlatformNames {

constexpr int kPlatformCount = 3;

// Index into the tables below; any value outside 0..2 counts as platform 0.
int Index(int platform);

QString FocalLenX(int platform);
QString FocalLenY(int platform);
QString CoordShiftX(int platform);
QString CoordShiftY(int platform);
// The register group of the lens-correction attribute and the page that holds it.
QString GroupId(int platform);
QString PageId(int platform);

} // namespace DisPlatformNames
