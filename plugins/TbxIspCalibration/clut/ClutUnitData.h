#pragma once

// Fixed texts of the colour LUT page: its text export, the RGB list file and the RGB table.

#include <QString>

namespace ClutUnitData {

// Save dialog of the colour LUT text export.
static const QString ClutTextFileFilterList = QStringLiteral("CLUT TEXT Files (*.txt)|*.txt|All files (*.*)|*.*||");
static const QString ClutTextFileSuffix = QStringLiteral(".txt");

// The RGB list import and export: one sample a line, six numbers (original red, green,
// blue, estimated red, green, blue) separated by MatrixTextSeparator.
static const QString MatrixTextFileFilter = QStringLiteral("Matrix Text Files (*.txt)");
static const QString MatrixTextSeparator = QStringLiteral(",");
static constexpr int MatrixTextFields = 6;

// The RGB table: one row per sample of the colour LUT manager.
static constexpr int RgbTableColumns = 11;
static const QString ClutRgbTableHeaders[RgbTableColumns] = {
    QStringLiteral("Sel"),  QStringLiteral("OriClr"), QStringLiteral("EstClr"), QStringLiteral("OriR"),
    QStringLiteral("OriG"), QStringLiteral("OriB"),   QStringLiteral("EstR"),   QStringLiteral("EstG"),
    QStringLiteral("EstB"), QStringLiteral("ErrorRGB"), QStringLiteral("Del"),
};

} // namespace ClutUnitData
