#pragma once

// Fixed texts of the colour matrix page and of the Lab target dialog.

#include <QString>

namespace CcmUnitData {

// The colour matrix page's group table: a check box column, then group, colour
// temperature, "Use", the matrix and "Del".
static constexpr int GroupTableColumns = 6;
static const QString CcmGroupTableHeaders[GroupTableColumns] = {
    QString(),
    QStringLiteral("Group"),
    QStringLiteral("Color Temp."),
    QStringLiteral("Use"),
    QStringLiteral("CCM"),
    QStringLiteral("Del"),
};
static constexpr int CcmGroupTableWidths[GroupTableColumns] = {20, 60, 200, 60, 400, 50};
static constexpr int GroupTableUseColumn = 3;
static constexpr int GroupTableDelColumn = 5;

} // namespace CcmUnitData

// The Lab target dialog: its 16-row table of the 24 chart patches (four groups of a
// "Sample" row and the L, a*, b* rows, six patches a group), and its imports and export.
namespace LabUnitData {

static constexpr int LabRowNameCount = 4;
static const QString LabTableRowNames[LabRowNameCount] = {
    QStringLiteral("Sample"),
    QStringLiteral("L"),
    QStringLiteral("a*"),
    QStringLiteral("b*"),
};
static constexpr int LabTableRows = 16;
static constexpr int LabPatchesPerRow = 6;

// Column 0 of table row r: "Row <group>", the group counted from 1.
inline QString LabTableGroupText(int row)
{
    return QStringLiteral("Row %1").arg(row / LabRowNameCount + 1);
}

// Column 1 of table row r.
inline const QString &LabTableRowName(int row)
{
    return LabTableRowNames[((row % LabRowNameCount) + LabRowNameCount) % LabRowNameCount];
}

// Separator of the numbers of a Lab text file, once tabs, line breaks and commas are
// blanks and every "+" is gone; the file holds at least LabTextMinNumbers numbers (L, a*,
// b* of the 24 patches, patch by patch).
static const QString LabTokenSeparator = QStringLiteral(" ");
static constexpr int LabTextMinNumbers = 72;
// Separator of the fields of an Imatest CSV data line.
static const QString LabCsvSeparator = QStringLiteral(",");
// File name proposed by the Lab export (filter TextFileFilter).
static const QString LabExportFileName = QStringLiteral("Lab");

} // namespace LabUnitData
