#pragma once

#include <QString>

// The colour LUT layout of a chip, by the device code name of the loaded table: "KV520" and
// "CHIP2" carry 27 nodes per axis (27v1 texts), "CHIP3", "CHIP4", "CHIP5", "KV530" and
// "CHIP14" 17 nodes in the 17v2 texts, every other chip 17 nodes in the 17v1 texts.
namespace ClutChipLayout {

enum Layout { Lut27v1, Lut17v2, Lut17v1 };

Layout ForCodeName(const QString &codeName);
// The layout of the loaded table's chip.
Layout Current();
inline bool Has27Nodes(Layout layout)
{
    return layout == Lut27v1;
}
inline int Nodes(Layout layout)
{
    return Has27Nodes(layout) ? 27 : 17;
}

} // namespace ClutChipLayout
