#pragma once

// Texts of the data-set register view, the matrix edit button and the matrix edit dialog.

#include <QString>

// Tree entry added below a page entry for a new data set (replaced by the data set's caption).
static const QString DATA_SET_ITEM_TEXT = QStringLiteral("Item");
// Data-set and command-group text import and export dialogs.
static const QString DATA_FILE_FILTER = QStringLiteral("Data Files (*.txt)");
static const QString DATA_FILE_SUFFIX = QStringLiteral(".txt");

// Matrix button captions: writable item, read-only item.
static const QString MATRIX_EDIT_CAPTION = QStringLiteral("Edit this Matrix");
static const QString MATRIX_VIEW_CAPTION = QStringLiteral("View this Matrix");
// Markers searched (case-sensitively, anywhere) in the item's additional text: the row-sum
// column and the column-sum row.
static const QString MATRIX_SUM_MARKER = QStringLiteral("sum");
static const QString MATRIX_CCM_MARKER = QStringLiteral("ccm");
// Matrix text import and export dialogs.
static const QString MATRIX_FILE_FILTER = QStringLiteral("Matrix Text Files (*.txt);;All Files (*.*)");
static const QString MATRIX_FILE_SUFFIX = QStringLiteral(".txt");

// Largest matrix or data-set text file read; larger files are refused before reading.
constexpr qint64 TBX_MAX_TEXT_FILE_BYTES = 256 * 1024 * 1024;
