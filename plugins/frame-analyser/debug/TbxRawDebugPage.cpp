/*
 * Lets the user mark noise regions on the debug image and lists their results. A finished drag is
 * computed by the agent, appended to the agent's region list and mirrored as a table row; the
 * viewer and the chart read that same list. Row r of the table and element r of the list must stay
 * the same region, so every add, delete or clear changes both and has the viewer repaint.
 */
#include "debug/TbxRawDebugPage.h"

#include "agent/TbxRAWAgent.h"
#include "debug/TbxRawDebugChartDlg.h"
#include "debug/TbxRawDebugViewer.h"

#include "util/TbxDialogSeam.h"
#include "util/TbxFormFit.h"
#include "util/TbxMessageBox.h"

#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>

// Resources of a static library are registered by name from the global namespace.
static void InitFrameAnalyserResources() { Q_INIT_RESOURCE(frameanalyser); }

namespace TbxFrame {

namespace {

// Order shared with the header labels and the widths in InitTable; a new column has to be added in
// all three and in setColumnCount.
enum Column { COL_NUMBER, COL_AVERAGE, COL_VARIANCE, COL_DELETE };

QTableWidgetItem *TextItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

TbxRawDebugPage::TbxRawDebugPage(QWidget *parent)
    : QDialog(parent)
{
    // Must run before the first row is added, which loads the delete icon from these resources.
    InitFrameAnalyserResources();
    SetupUi();
    // Needs the object names given in SetupUi: the on_tableWidget, on_btnClearAll and
    // on_btnCreateChart slots are found by them.
    QMetaObject::connectSlotsByName(this);
    InitTable();
    connect(m_viewer, &ImageViewer::SelectImg, this, &TbxRawDebugPage::OnSelectedZone);
}

TbxRawDebugPage::~TbxRawDebugPage() = default;

void TbxRawDebugPage::SetupUi()
{
    setObjectName(QStringLiteral("TbxRawDebugPage"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(949, 702);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *column = new QVBoxLayout();
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto *pipes = new QComboBox(this);
    pipes->setObjectName(QStringLiteral("comboBox"));
    for (int i = 0; i < 8; ++i)
        pipes->addItem(QStringLiteral("PIPE%1").arg(i));
    column->addWidget(pipes);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setMinimumSize(240, 511);
    m_table->setMaximumWidth(271);
    m_table->verticalHeader()->setVisible(false);
    column->addWidget(m_table);
    auto *clear = new QPushButton(QStringLiteral("Clear All ROI"), this);
    clear->setObjectName(QStringLiteral("btnClearAll"));
    column->addWidget(clear);
    auto *chart = new QPushButton(QStringLiteral("Create Chart"), this);
    chart->setObjectName(QStringLiteral("btnCreateChart"));
    column->addWidget(chart);
    grid->addLayout(column, 0, 0);
    grid->addItem(new QSpacerItem(20, 78, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    m_viewer = new TbxRawDebugViewer();
    m_viewer->setObjectName(QStringLiteral("labImageView"));
    m_viewer->setMinimumSize(661, 681);
    TbxFormFit::LetYield(*m_viewer); // it zooms the picture: a smaller screen gets a smaller view
    grid->addWidget(m_viewer, 0, 1, 2, 1);
    grid->setColumnStretch(1, 1);
}

void TbxRawDebugPage::InitTable()
{
    m_table->setColumnCount(4);
    m_table->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("Average"), QStringLiteral("Variance"),
                                        QString()});
    const int widths[4] = {30, 80, 80, 25};
    for (int i = 0; i < 4; ++i)
        m_table->setColumnWidth(i, widths[i]);
}

void TbxRawDebugPage::Refresh()
{
    m_viewer->SetImage(&TbxRAWAgent::GetInstance()->GetDebugImage(), true);
    m_viewer->update();
}

void TbxRawDebugPage::OnSelectedZone()
{
    const QRect sel = m_viewer->GetSel();
    // QRect's right and bottom are inclusive, so equal edges mean one pixel across or down; such a
    // selection, as from 40 to 40, is dropped.
    if (sel.right() == sel.left() || sel.bottom() == sel.top())
        return;
    RawRoiResultS roi;
    roi.left = sel.left();
    roi.top = sel.top();
    roi.right = sel.right();
    roi.bottom = sel.bottom();
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    // The list takes a copy, so the results have to be in roi before it is appended.
    agent->CalcRoiResult(roi);
    agent->GetRoiResults().push_back(roi);
    m_viewer->update();
    AddRoiRow(roi);
}

void TbxRawDebugPage::AddRoiRow(const RawRoiResultS &roi)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, COL_NUMBER, TextItem(QString::number(row + 1)));
    // Only the first of the four phases is shown here; the chart plots all four.
    m_table->setItem(row, COL_AVERAGE, TextItem(QString::number(roi.mean[0], 'f', 4)));
    m_table->setItem(row, COL_VARIANCE, TextItem(QString::number(roi.variance[0], 'f', 4)));
    auto *remove = new QTableWidgetItem(QIcon(QStringLiteral(":/res/del.ico")), QString());
    remove->setFlags(remove->flags() & ~Qt::ItemIsEditable);
    m_table->setItem(row, COL_DELETE, remove);
}

void TbxRawDebugPage::on_tableWidget_cellClicked(int row, int column)
{
    if (column != COL_DELETE)
        return;
    std::vector<RawRoiResultS> &rois = TbxRAWAgent::GetInstance()->GetRoiResults();
    if (rois.empty()) {
        qDebug() << "pWhiteZones size error!";
        return;
    }
    if (row < 0 || size_t(row) >= rois.size())
        return;
    rois.erase(rois.begin() + row);
    m_table->removeRow(row);
    // Rows below the deleted one move up by one and get new numbers: with five regions, deleting
    // number 2 turns 3, 4 and 5 into 2, 3 and 4. setItem frees the item it replaces.
    for (int r = row; r < m_table->rowCount(); ++r)
        m_table->setItem(r, COL_NUMBER, TextItem(QString::number(r + 1)));
    m_viewer->update();
}

void TbxRawDebugPage::on_btnClearAll_clicked()
{
    TbxRAWAgent::GetInstance()->GetRoiResults().clear();
    // Removing rows one by one keeps the columns and their headers for the next region.
    while (m_table->rowCount() > 0)
        m_table->removeRow(0);
    m_viewer->update();
}

void TbxRawDebugPage::on_btnCreateChart_clicked()
{
    if (!TbxRAWAgent::GetInstance()->HasCoefficients()) {
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("Online debug data is not ready, please check again!"));
        return;
    }
    // Built only after the check, because the graph inside takes its variance range from the fit
    // as it is constructed; each click gets a new chart.
    TbxRawDebugChartDlg dialog;
    TbxDialogSeam::RunModal(dialog);
}

} // namespace TbxFrame
