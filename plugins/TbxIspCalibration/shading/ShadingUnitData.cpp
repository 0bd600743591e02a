/*
 * Maps a RAW's display name to a light index by its suffix, for instance "flat_d50_1" to 2.
 */
#include "shading/ShadingUnitData.h"

namespace ShadingUnitData {

int AcsLightIndex(const QString &displayName)
{
    const QString name = displayName.toUpper();
    for (int light = 0; light < AcsLightCount; ++light) {
        const QString &suffix = AcsLightSourceSuffixes[light];
        const int at = name.indexOf(suffix);
        if (at < 0)
            continue;
        // In "X_HALL" the "_H" is followed by "A", so light 0 is passed over.
        const int after = at + suffix.size();
        if (after == name.size() || name.at(after) == QLatin1Char('_'))
            return light;
    }
    return AcsNoLight;
}

} // namespace ShadingUnitData
