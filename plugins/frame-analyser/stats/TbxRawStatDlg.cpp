/*
 * Counts the pixels of a region of the current RAW frame into five histograms and shows the chosen
 * one as bars and as a table. Calculate clears, counts and summarises in that order, because the
 * summaries come from the finished bins, and then has ShowHistogram fill both views. A change of
 * the combo box runs ShowHistogram alone, over the numbers already counted. The graph gets a
 * pointer into the dialog's array, so a later Calculate changes the data it draws from.
 */
#include "stats/TbxRawStatDlg.h"

#include "agent/TbxRAWAgent.h"
#include "stats/TbxRawStatGraph.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace TbxFrame {

TbxRawStatDlg::TbxRawStatDlg(QWidget *parent)
    : QDialog(parent)
    , m_histograms(new RawHistogramS[HISTOGRAMS])
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The array new leaves the plain numbers of the structs unset, so they are cleared before a
    // view can read them.
    for (int i = 0; i < HISTOGRAMS; ++i)
        m_histograms[i].Clear(0);
    SetupUi();
    m_graph->setFont(font());
    // Connected only after SetupUi: filling the combo box already changes its index, and the slot
    // would then run while m_table is still null.
    QMetaObject::connectSlotsByName(this);
}

TbxRawStatDlg::~TbxRawStatDlg() = default;

void TbxRawStatDlg::SetupUi()
{
    setObjectName(QStringLiteral("TbxRawStatDlg"));
    setWindowTitle(QStringLiteral("RAW Statistics"));
    resize(794, 454);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_graph = new TbxRawStatGraph();
    m_graph->setObjectName(QStringLiteral("widgetGraphStat"));
    m_graph->setMinimumSize(561, 421);
    grid->addWidget(m_graph, 0, 0);
    auto *column = new QVBoxLayout();
    column->setObjectName(QStringLiteral("verticalLayout"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("cbRawStat"));
    m_combo->addItems({QStringLiteral("ALL"), QStringLiteral("R"), QStringLiteral("Gr"), QStringLiteral("Gb"),
                       QStringLiteral("B")});
    m_combo->setMinimumSize(181, 21);
    column->addWidget(m_combo);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("rawStatList"));
    m_table->setColumnCount(2);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Brightness"), QStringLiteral("Count")});
    m_table->setMinimumSize(199, 391);
    m_table->setMaximumWidth(199);
    m_table->verticalHeader()->setVisible(false);
    column->addWidget(m_table);
    grid->addLayout(column, 0, 1);
}

void TbxRawStatDlg::Calculate(int left, int top, int right, int bottom)
{
    const unsigned int bits = TbxRAWAgent::GetInstance()->GetCurrentInfo().bits;
    for (int i = 0; i < HISTOGRAMS; ++i)
        m_histograms[i].Clear(bits);
    Accumulate(left, top, right, bottom);
    for (int i = 0; i < HISTOGRAMS; ++i)
        m_histograms[i].Summarise();
    ShowHistogram();
}

void TbxRawStatDlg::Accumulate(int left, int top, int right, int bottom)
{
    const TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    const RawFrameInfoS &info = agent->GetCurrentInfo();
    // Only the part inside the frame holds pixels.
    const int rowEnd = std::min(bottom, info.height);
    const int columnEnd = std::min(right, info.width);
    // With left = -5 and right = 200 on a frame 160 wide, columns 0 to 159 are counted. A region
    // wholly outside the frame gives no pass and leaves the histograms empty.
    for (int row = std::max(top, 0); row < rowEnd; ++row) {
        for (int column = std::max(left, 0); column < columnEnd; ++column) {
            int value = 0;
            int channel = -1;
            agent->GetPixel(column, row, value, channel);
            if (channel < 0 || channel > 3)
                continue;
            // Each counted pixel goes in twice, so histogram 0 holds the total of the other four.
            // Channel 2 goes to histogram 3, the combo's "Gb".
            m_histograms[0].Add(quint32(value));
            m_histograms[channel + 1].Add(quint32(value));
        }
    }
}

void TbxRawStatDlg::ShowHistogram()
{
    const int index = m_combo->currentIndex();
    if (index < 0)
        return;
    const RawHistogramS &h = m_histograms[index];
    m_table->setRowCount(0);
    // The second condition keeps the index inside bins whatever the maximum is. Values that do not
    // occur get no row.
    for (quint64 v = h.minValue; v <= h.maxValue && v < quint64(RawHistogramS::BINS); ++v) {
        if (h.bins[v] == 0)
            continue;
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem(QString::number(v)));
        m_table->setItem(row, 1, new QTableWidgetItem(QString::number(h.bins[v])));
    }
    // Needed even when the pointer is unchanged, since this call is what asks for the repaint.
    m_graph->SetHistogram(&h);
}

void TbxRawStatDlg::on_cbRawStat_currentIndexChanged(int index)
{
    Q_UNUSED(index);
    ShowHistogram();
}

} // namespace TbxFrame
