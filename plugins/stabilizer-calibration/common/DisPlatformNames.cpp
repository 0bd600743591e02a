/*
 * Looks up platform-dependent names in fixed tables, one column per platform. Each getter passes
 * its table to Entry, which brings the number into range through Index before reading.
 */
#include "common/DisPlatformNames.h"

namespace DisPlatformNames {
namespace {

using Table = const char *const[kPlatformCount];

constexpr Table kFocalLenX = {"FocalLenX", "focal_len_x", ""};
constexpr Table kFocalLenY = {"FocalLenY", "focal_len_y", ""};
constexpr Table kCoordShiftX = {"CoorShiftX", "coord_shift_x", ""};
constexpr Table kCoordShiftY = {"CoorShiftY", "coord_shift_y", ""};
constexpr Table kGroupId = {"VI_LDCV2_ATTR_S", "vi_ldc_v2", ""};
constexpr Table kPageId = {"LDCV2", "VI LDC", ""};

QString Entry(Table &table, int platform)
{
    return QString::fromLatin1(table[Index(platform)]);
}

} // namespace

int Index(int platform)
{
    // Keeps the subscript inside the tables: 7 or -1 becomes 0 and yields "FocalLenX", while 2 is
    // valid and yields an empty string.
    return platform >= 0 && platform < kPlatformCount ? platform : 0;
}

QString FocalLenX(int platform) { return Entry(kFocalLenX, platform); }
QString FocalLenY(int platform) { return Entry(kFocalLenY, platform); }
QString CoordShiftX(int platform) { return Entry(kCoordShiftX, platform); }
QString CoordShiftY(int platform) { return Entry(kCoordShiftY, platform); }
QString GroupId(int platform) { return Entry(kGroupId, platform); }
QString PageId(int platform) { return Entry(kPageId, platform); }

} // namespace DisPlatformNames
