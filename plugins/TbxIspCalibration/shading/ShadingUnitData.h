#pragma once

// Fixed texts and rules of the shading calibrations: the light sources of the colour
// shading (ACS) units and their graph, the header exports of the mesh and radial lens
// shading pages, and the RAW copy dialog's save dialog.

#include <QString>

namespace ShadingUnitData {

// Suffixes of a flat-field RAW's display name, by light index; AcsNoLight when none fits.
static constexpr int AcsLightCount = 10;
static const QString AcsLightSourceSuffixes[AcsLightCount] = {
    QStringLiteral("_H"),    QStringLiteral("_A"),   QStringLiteral("_D50"), QStringLiteral("_D65"),
    QStringLiteral("_TL84"), QStringLiteral("_D75"), QStringLiteral("_CWF"), QStringLiteral("_U30"),
    QStringLiteral("_U35"),  QStringLiteral("_10K"),
};
static constexpr int AcsNoLight = AcsLightCount;

// The light index of a RAW's display name (file name without folder and extension): the
// name is upper-cased; for each suffix in table order its first occurrence counts when it
// ends the name or is followed by "_"; AcsNoLight when no suffix counts.
int AcsLightIndex(const QString &displayName);

// The light-range graph of the ACS page: title, axis labels and the light names by light
// type 0 .. 10 (10 "N": no light source).
static const QString AcsGraphTitle = QStringLiteral("Light range");
static const QString AcsGraphXLabel = QStringLiteral("B range");
static const QString AcsGraphYLabel = QStringLiteral("R range");
static constexpr int AcsLightNameCount = AcsLightCount + 1;
static const QString AcsLightNames[AcsLightNameCount] = {
    QStringLiteral("H"),   QStringLiteral("A"),   QStringLiteral("D50"), QStringLiteral("D65"),
    QStringLiteral("TL84"), QStringLiteral("D75"), QStringLiteral("CWF"), QStringLiteral("U30"),
    QStringLiteral("U35"), QStringLiteral("10K"), QStringLiteral("N"),
};

// File names proposed by the header exports of the mesh and radial shading pages (with
// HeaderFileSuffix and HeaderFileFilterList).
static const QString MlscHeaderFileName = QStringLiteral("alg_Lsc_calib_info.h");
static const QString RlscHeaderFileName = QStringLiteral("alg_Rlsc_calib_info.h");

// The RAW copy dialog's save dialog: one entry, no "All files".
static const QString RawCopyFileSuffix = QStringLiteral(".raw");
static const QString RawCopyFileFilter = QStringLiteral("RAW File (*.raw)|*.raw||");

} // namespace ShadingUnitData
