#pragma once

#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

namespace TUNEBENCH {

// The window flags of the statistics windows: a top-level window that stays on top, with only a
// close button in its title bar.
void SetStatWindowFlags(QWidget *window);
// The value table of a statistics window: no scroll bars or auto-scroll, no columns yet, sections
// 100 wide and 22 high, the row header hidden.
void SetupStatTable(QTableWidget *table);
// Gives the table "Item" and "Value" columns, shows their header and fills column 0 of the first
// rows with the names (column 1 empty).
void FillStatTable(QTableWidget *table, int rows, const QStringList &names);
// Writes text into column 1 of the row, when the row has its cells.
void SetStatValue(QTableWidget *table, int row, const QString &text);

} // namespace TUNEBENCH
