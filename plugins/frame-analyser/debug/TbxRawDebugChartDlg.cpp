/*
 * Wraps one graph widget in a resizable window; the graph fetches its own data, so the dialog
 * passes it nothing.
 */
#include "debug/TbxRawDebugChartDlg.h"

#include "debug/TbxRawDebugGraph.h"

#include <QGridLayout>

namespace TbxFrame {

TbxRawDebugChartDlg::TbxRawDebugChartDlg(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TbxRawDebugChartDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(942, 602);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // Built without a parent; adding it to the grid below hands it to the dialog, which then
    // deletes it.
    m_graph = new TbxRawDebugGraph();
    m_graph->setObjectName(QStringLiteral("labGraph"));
    grid->addWidget(m_graph, 0, 0);
}

TbxRawDebugChartDlg::~TbxRawDebugChartDlg() = default;

} // namespace TbxFrame
