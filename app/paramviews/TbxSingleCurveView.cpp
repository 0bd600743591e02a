#include "paramviews/TbxSingleCurveView.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveModel.h"
#include "curves/TbxCurveSet.h"

#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "util/TbxFiniteNumber.h"

#include <QGridLayout>
#include <QScrollArea>

namespace {

const QString CURVE_COUNT_KEY = QStringLiteral("Curve_num");
constexpr int KEY_LEVELS = 4;

} // namespace

TbxSingleCurveView::TbxSingleCurveView(const TbxSingleCurveFamily &family, QWidget *parent)
    : TbxScrollParamView(parent)
    , m_family(family)
{
    m_form.Build(*this, family.objectName, family.form);
}

TbxSingleCurveView::~TbxSingleCurveView()
{
    for (TbxRegItem *item : m_boundItems)
        item->UnbindWindow(*this);
    // The panels (with their charts) go before the curves and models they show.
    for (TbxCurveSet *panel : m_panels)
        delete panel;
}

TbxRegItem *TbxSingleCurveView::GetItem(int curve) const
{
    return curve >= 0 && size_t(curve) < m_items.size() ? m_items[size_t(curve)] : nullptr;
}

TbxCurveSet *TbxSingleCurveView::GetPanel(int curve) const
{
    return curve >= 0 && size_t(curve) < m_panels.size() ? m_panels[size_t(curve)] : nullptr;
}

TbxCurveCtrl *TbxSingleCurveView::GetChart(int curve) const
{
    return curve >= 0 && size_t(curve) < m_charts.size() ? m_charts[size_t(curve)] : nullptr;
}

TbxCurve *TbxSingleCurveView::GetCurve(int curve) const
{
    return curve >= 0 && size_t(curve) < m_curves.size() ? m_curves[size_t(curve)].get() : nullptr;
}

bool TbxSingleCurveView::ReadCount()
{
    if (!m_family.countFromPage) {
        m_count = m_family.maxCurves;
        return true;
    }
    int count = 0;
    const bool read = TbxFiniteNumber::ReadInt(m_page->QueryParameter(CURVE_COUNT_KEY), m_family.minCurves,
                                               m_family.maxCurves, count);
    m_count = read ? count : 0;
    return read;
}

bool TbxSingleCurveView::SetRegPage(TbxRegPage *page)
{
    m_page = page;
    if (!m_page || !ReadCount())
        return false;
    m_items.assign(size_t(m_count), nullptr);
    m_coordinates.clear();
    m_curveModels.clear();
    for (int i = 0; i < (m_family.sharedCoordinateModel ? 1 : m_count); ++i)
        m_coordinates.push_back(std::make_unique<TbxCoordinateModel>());
    for (int i = 0; i < (m_family.sharedCurveModel ? 1 : m_count); ++i)
        m_curveModels.push_back(std::make_unique<TbxCurveModel>());

    if (m_family.resolveItemsFirst) {
        for (int i = 0; i < m_count; ++i) {
            if (!ResolveItem(i))
                return false;
        }
    }
    if (m_family.curveModelFirst && !CurveModel(0).FromString(m_page->QueryParameter(m_family.curveModelKeys[0])))
        return false;
    for (int i = 0; i < m_count; ++i) {
        if (!BuildCurve(i))
            return false;
    }
    PlacePanels();
    return true;
}

bool TbxSingleCurveView::ResolveItem(int curve)
{
    TbxRegItem *item = m_page->QueryItem(m_page->QueryParameter(m_family.itemKeys[curve]));
    if (!item)
        return false;
    m_items[size_t(curve)] = item;
    if (m_family.bindItems) {
        item->BindWindow(*this);
        m_boundItems.push_back(item);
    }
    return true;
}

TbxCoordinateModel &TbxSingleCurveView::CoordinateModel(int curve)
{
    return *m_coordinates[m_family.sharedCoordinateModel ? 0 : size_t(curve)];
}

TbxCurveModel &TbxSingleCurveView::CurveModel(int curve)
{
    return *m_curveModels[m_family.sharedCurveModel ? 0 : size_t(curve)];
}

bool TbxSingleCurveView::BuildCurve(int curve)
{
    if (!m_family.resolveItemsFirst && !ResolveItem(curve))
        return false;
    TbxRegItem *item = m_items[size_t(curve)];
    TbxCoordinateModel &coordinates = CoordinateModel(curve);
    TbxCurveModel &look = CurveModel(curve);
    if (!coordinates.FromString(m_page->QueryParameter(m_family.coordinateKeys[curve])))
        return false;
    if (!m_family.curveModelFirst && !look.FromString(m_page->QueryParameter(m_family.curveModelKeys[curve])))
        return false;

    auto *panel = new TbxCurveSet(m_form.inner);
    panel->hide();
    m_panels.push_back(panel);
    auto *chart = new TbxCurveCtrl(panel);
    m_charts.push_back(chart);
    chart->title = m_page->QueryParameter(m_family.titleKeys[curve]);
    chart->coordinateModel = &coordinates;

    auto points = std::make_unique<TbxCurve>();
    points->SetModel(&look);
    points->InitPointsFromItem(coordinates.xMin, coordinates.xMax, item);
    points->SetKeyPoints(KEY_LEVELS, false, true);
    points->interpolation = m_family.interpolation;
    chart->AddCurve(points.get());
    m_curves.push_back(std::move(points));

    panel->SetCurveMode(m_family.panelMode);
    panel->SetCurveCtrl(chart);
    panel->BindItem(item);
    panel->ConnectSignals();
    chart->ResetChartRect();
    return true;
}

void TbxSingleCurveView::PlacePanels()
{
    for (size_t i = 0; i < m_panels.size(); ++i) {
        m_form.grid->addWidget(m_panels[i], int(i), 0, 1, m_family.panelColumns);
        m_panels[i]->show();
    }
}

