/*
 * Holds the window and table setup that the statistics windows share. FillStatTable creates the
 * cells, and SetStatValue later writes only to cells that exist, so the fill has to come first.
 */
#include "dialogs/Tbx3AStatTable.h"

#include "util/TbxFormFit.h"

#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>

namespace TUNEBENCH {

void SetStatWindowFlags(QWidget *window)
{
    // Without CustomizeWindowHint Qt would add its default title bar buttons. setWindowFlags hides
    // a visible widget, so a call after show() needs another show().
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::WindowCloseButtonHint);
}

void SetupStatTable(QTableWidget *table)
{
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setAutoScroll(false);
    table->setColumnCount(0);
    table->horizontalHeader()->setVisible(false);
    table->horizontalHeader()->setMinimumSectionSize(100);
    table->horizontalHeader()->setDefaultSectionSize(100);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setMinimumSectionSize(22);
    table->verticalHeader()->setDefaultSectionSize(22);
}

void FillStatTable(QTableWidget *table, int rows, const QStringList &names)
{
    // Removes old items and header items, so a second fill keeps no values from the first.
    table->clear();
    table->setRowCount(rows);
    table->setColumnCount(2);
    table->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Item")));
    table->setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("Value")));
    table->horizontalHeader()->setVisible(true);
    // Rows past the last name stay without cells, and names past the last row are dropped.
    for (int i = 0; i < names.size() && i < rows; ++i) {
        table->setItem(i, 0, new QTableWidgetItem(names.at(i)));
        table->setItem(i, 1, new QTableWidgetItem(QString()));
    }
    // Without scroll bars: the table shows every row and column whole.
    TbxFormFit::FitTable(*table, true);
}

void SetStatValue(QTableWidget *table, int row, const QString &text)
{
    // item() returns null for a row that is out of range or has no cells, and the text is then
    // dropped.
    if (QTableWidgetItem *cell = table->item(row, 1)) {
        cell->setText(text);
        TbxFormFit::FitTable(*table, true);
    }
}

} // namespace TUNEBENCH
