/*
 * Sorts a device code name into a LUT layout by exact, case-sensitive match against two fixed
 * lists. A name in neither list falls through to Lut17v1, so a chip with another layout has to be
 * listed here.
 */
#include "clut/ClutChipLayout.h"

#include "model/TbxDebugManager.h"

#include <QStringList>

namespace ClutChipLayout {

Layout ForCodeName(const QString &codeName)
{
    static const QStringList nodes27 = {QStringLiteral("KV520"), QStringLiteral("CHIP2")};
    static const QStringList layout17v2 = {QStringLiteral("CHIP3"), QStringLiteral("CHIP4"), QStringLiteral("CHIP5"),
                                           QStringLiteral("KV530"), QStringLiteral("CHIP14")};
    if (nodes27.contains(codeName))
        return Lut27v1;
    if (layout17v2.contains(codeName))
        return Lut17v2;
    return Lut17v1;
}

Layout Current()
{
    return ForCodeName(TbxDebugManager::getInstance()->GetDeviceCodeName());
}

} // namespace ClutChipLayout
