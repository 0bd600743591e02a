#include "paramviews/TbxToneCurveView.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveModel.h"
#include "regview/TbxRegFieldView.h"

#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"

#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr int CHART_MIN_WIDTH = 420;
constexpr int CHART_MIN_HEIGHT = 300;

} // namespace

TbxToneCurveView::TbxToneCurveView(QWidget *parent)
    : TbxScrollParamView(parent)
    , m_coordinates(std::make_unique<TbxCoordinateModel>())
    , m_curveModel(std::make_unique<TbxCurveModel>())
{
}

TbxToneCurveView::~TbxToneCurveView()
{
    for (TbxRegItem *item : m_items)
        item->UnbindWindow(*this);
    // Rows and charts go before the items' curves and models they show.
    for (TbxRegFieldView *row : m_fieldRows)
        delete row;
    for (TbxCurveCtrl *chart : m_charts)
        delete chart;
}

TbxCurveCtrl *TbxToneCurveView::GetChart(int k) const
{
    return k == 0 || k == 1 ? m_charts[k] : nullptr;
}

TbxCurve *TbxToneCurveView::GetCurve(int k) const
{
    return k == 0 || k == 1 ? m_curves[k].get() : nullptr;
}

void TbxToneCurveView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (QWidget *target = FocusTarget())
        target->setFocus(Qt::OtherFocusReason);
}

void TbxToneCurveView::AddItem(TbxRegItem *item)
{
    item->BindWindow(*this);
    m_items.push_back(item);
    auto *row = new TbxRegFieldView();
    row->SetRegItem(item);
    row->InitField();
    row->UpdateSelection();
    m_fieldRows.push_back(row);
}

bool TbxToneCurveView::ReadModels(const QString &coordinateKey, const QString &curveModelKey)
{
    return m_coordinates->FromString(m_page->QueryParameter(coordinateKey))
           && m_curveModel->FromString(m_page->QueryParameter(curveModelKey));
}

void TbxToneCurveView::BuildCharts(const QString &titleKeyPattern)
{
    for (int k = 0; k < 2; ++k) {
        auto *chart = new TbxCurveCtrl();
        chart->setMinimumSize(CHART_MIN_WIDTH, CHART_MIN_HEIGHT);
        chart->title = m_page->QueryParameter(titleKeyPattern.arg(k));
        chart->coordinateModel = m_coordinates.get();
        auto curve = std::make_unique<TbxCurve>();
        curve->SetModel(m_curveModel.get());
        curve->InitPoints(m_coordinates->xMin, m_coordinates->xMax);
        curve->current = true;
        curve->SetKeyPointRange(0, 0);
        chart->AddCurve(curve.get());
        m_charts[k] = chart;
        m_curves[k] = std::move(curve);
    }
}

int TbxToneCurveView::PointCount() const
{
    if (!m_curves[0] || !m_curves[1])
        return 0;
    return int(std::min(m_curves[0]->points.size(), m_curves[1]->points.size()));
}

void TbxToneCurveView::SetPoint(int k, int i, double x, double y)
{
    TbxCurvePoint &point = m_curves[k]->points[size_t(i)];
    point.x = x;
    point.y = y;
}

void TbxToneCurveView::RepaintCharts()
{
    for (TbxCurveCtrl *chart : m_charts) {
        if (chart)
            chart->update();
    }
}

void TbxToneCurveView::SaveBank(int bank, bool wholeNumbers)
{
    std::vector<double> &values = m_banks[bank == 0 ? 0 : 1];
    values.clear();
    for (TbxRegItem *item : m_items) {
        const double value = item->GetValue(0);
        values.push_back(wholeNumbers && std::isfinite(value) ? std::trunc(value) : value);
    }
    if (QPushButton *load = GetLoadButton(bank))
        load->setEnabled(true);
}

void TbxToneCurveView::LoadBank(int bank)
{
    const std::vector<double> &values = m_banks[bank == 0 ? 0 : 1];
    size_t n = 0;
    for (; n < m_items.size() && n < values.size(); ++n) {
        m_items[n]->SetValue(values[n], 0, false);
        m_items[n]->NotifyChange();
    }
    if (!m_items.empty() && n == m_items.size())
        m_items.back()->OnValueChange(true, this);
}

void TbxToneCurveView::SetLoadButtons(QPushButton *first, QPushButton *second)
{
    m_loadButtons[0] = first;
    m_loadButtons[1] = second;
    first->setEnabled(false);
    second->setEnabled(false);
}
