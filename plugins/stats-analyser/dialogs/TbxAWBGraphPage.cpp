/*
 * Creates one graph per AWB bin of the statistics model, in BuildGraphs and not in the
 * constructor, so the bin count is the one the model holds at that call. RefreshHighlight and the
 * three setters walk the graphs made so far. Before BuildGraphs they have no effect, and a setting
 * passed then is not kept for graphs made later.
 */
#include "dialogs/TbxAWBGraphPage.h"

#include "dialogs/Tbx3AWBGraph.h"
#include "manager/Tbx3AAnalyzeManager.h"

#include <QGridLayout>

namespace TUNEBENCH {

namespace {

const QColor kSelected(255, 255, 255);
const QColor kOther(220, 220, 220);
constexpr int GRID_COLUMNS = 2;

} // namespace

TbxAWBGraphPage::TbxAWBGraphPage(QWidget *parent)
    : QWidget(parent)
{
}

TbxAWBGraphPage::~TbxAWBGraphPage() = default;

void TbxAWBGraphPage::BuildGraphs()
{
    // Once graphs exist, another call changes nothing, even if the model's bin count has changed.
    // A widget takes only one layout, so building twice would not work.
    if (!m_graphs.empty())
        return;
    const int bins = Tbx3AAnalyzeManager::GetInstance()->GetStatModel()->AwbInfo().bins;
    auto *outer = new QGridLayout(this);
    outer->setSpacing(6);
    outer->setContentsMargins(11, 11, 11, 11);
    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    outer->addLayout(grid, 0, 0);
    for (int bin = 0; bin < bins; ++bin) {
        auto *graph = new Tbx3AWBGraph(bin, this);
        graph->SetBackground(bin == m_selected ? kSelected : kOther);
        grid->addWidget(graph, bin / GRID_COLUMNS, bin % GRID_COLUMNS);
        m_graphs.push_back(graph);
    }
}

void TbxAWBGraphPage::RefreshHighlight()
{
    for (Tbx3AWBGraph *graph : m_graphs)
        graph->SetBackground(graph->Bin() == m_selected ? kSelected : kOther);
}

void TbxAWBGraphPage::SetShowStatistics(bool show)
{
    for (Tbx3AWBGraph *graph : m_graphs)
        graph->SetShowStatistics(show);
}

void TbxAWBGraphPage::SetShowCurve(bool show)
{
    for (Tbx3AWBGraph *graph : m_graphs)
        graph->SetShowCurve(show);
}

void TbxAWBGraphPage::SetShowWhiteZone(bool show)
{
    for (Tbx3AWBGraph *graph : m_graphs)
        graph->SetShowWhiteZone(show);
}

} // namespace TUNEBENCH
