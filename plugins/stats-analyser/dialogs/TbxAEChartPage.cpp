/*
 * Makes a chart for each histogram of the statistics model except the one with the MG index, and
 * keeps them in model order in m_histograms. A click reaches OnClickBinWin, which stores the
 * position in m_selected, emits RefreshAeAvg and then calls Refresh to recolor and redraw the
 * charts. RefreshPlain redraws them without a highlight, so a later Refresh brings the same choice
 * back.
 */
#include "dialogs/TbxAEChartPage.h"

#include "dialogs/Tbx3AHistogram.h"
#include "manager/Tbx3AAnalyzeManager.h"

#include <QGridLayout>

namespace TUNEBENCH {

namespace {

constexpr int MG_INDEX = 7;
constexpr int LAID_OUT = 6; // the after-DRC chart stays out of the layout
const QColor kSelected(255, 255, 255);
const QColor kOther(220, 220, 220);

} // namespace

TbxAEChartPage::TbxAEChartPage(QWidget *parent)
    : QWidget(parent)
{
    int position = 0;
    for (const auto &entry : Tbx3AAnalyzeManager::GetInstance()->GetStatModel()->Histograms()) {
        if (entry->GetIndex() == MG_INDEX)
            continue;
        auto *chart = new Tbx3AHistogram(this);
        chart->Init(entry.get());
        chart->CreateBars();
        chart->SetBackground(kOther);
        // position counts only the charts made, so the skipped MG entry leaves no gap and the id
        // equals the chart's index in m_histograms, which Refresh compares with m_selected.
        chart->SetBinId(position++);
        m_histograms.push_back(chart);
        connect(chart, SIGNAL(ClickAeBin(int)), this, SLOT(OnClickBinWin(int)));
    }
    if (!m_histograms.empty())
        m_histograms.front()->SetBackground(kSelected);
    BuildLayout();
    QPalette palette = this->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(240, 240, 240)));
    setPalette(palette);
    setAutoFillBackground(true);
}

TbxAEChartPage::~TbxAEChartPage() = default;

void TbxAEChartPage::BuildLayout()
{
    auto *outer = new QGridLayout(this);
    outer->setSpacing(6);
    outer->setContentsMargins(11, 11, 11, 11);
    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    outer->addLayout(grid, 0, 0);
    for (size_t i = 0; i < m_histograms.size(); ++i) {
        // Three charts go in a row: i = 4 lands in row 1, column 1. A further chart stays a child
        // of the page without a grid cell, so it is hidden here instead of lying over the others.
        if (int(i) < LAID_OUT)
            grid->addWidget(m_histograms[i], int(i) / 3, int(i) % 3);
        else
            m_histograms[i]->hide();
    }
}

void TbxAEChartPage::OnClickBinWin(int index)
{
    m_selected = index;
    emit RefreshAeAvg(index);
    Refresh();
}

void TbxAEChartPage::Refresh()
{
    for (size_t i = 0; i < m_histograms.size(); ++i) {
        m_histograms[i]->SetBackground(int(i) == m_selected ? kSelected : kOther);
        m_histograms[i]->Refresh();
    }
}

void TbxAEChartPage::RefreshPlain()
{
    for (Tbx3AHistogram *chart : m_histograms) {
        chart->SetBackground(kOther);
        chart->Refresh();
    }
}

void TbxAEChartPage::ShowAfterDrcHistogram(bool show)
{
    if (m_histograms.size() >= 7)
        m_histograms[6]->setVisible(show);
}

} // namespace TUNEBENCH
