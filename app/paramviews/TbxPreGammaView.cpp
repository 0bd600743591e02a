/*
 * Edits one register table as two curves over the same nodes, chart 0 on a linear scale and chart
 * 1 on a logarithmic one. The register item is the shared store: an edit, reset or import writes
 * rounded values into it and commits them, and OnDataItemChanged fills both curves from it again.
 * The x positions are fixed when the curves are built and depend on the chip. SetRegPage must
 * succeed before InitConnections, which uses the item and both panels unchecked.
 */
#include "paramviews/TbxPreGammaView.h"

#include "paramviews/TbxParamGroup.h"
#include "paramviews/TbxToneCurveExport.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveModel.h"
#include "curves/TbxCurveModelDefs.h"
#include "curves/TbxCurveSet.h"
#include "curves/TbxCurveText.h"
#include "regview/TbxRWPanelHost.h"
#include "regview/TbxRegFieldView.h"

#include "model/ModifyRecorder.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "util/TbxMessageBox.h"

#include <QGridLayout>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString PRE_GAMMA_ENABLE_ITEM_KEY = QStringLiteral("Enable");
const QString PRE_GAMMA_CURVE_ITEM_KEY = QStringLiteral("PreGammaCurve");
const QString PRE_GAMMA_TITLE_KEY = QStringLiteral("Curve_name0.%1");
// Indexed by curve: the first text is for the linear panel, the second for the logarithmic one.
const char *const PANEL_MODES[2] = {"1,0,0,1,1,1,0,0", "0,0,0,1,0,0,0,0"};
constexpr int KEY_LEVELS = 4;
// The powers of two that the logarithmic axis covers below full scale; 2^-20 of the maximum lands
// on 0.
constexpr int LOG_STOPS = 20;

// Runs of (count, step) from 0 by row.
using Runs = std::vector<std::pair<int, qint32>>;
// Each row adds up to 256 steps and ends at 1048576, so it yields 257 positions with the leading
// 0. A changed run has to keep enough positions for NODE_COUNT, since BuildCurve indexes them up
// to that bound.
const Runs NODE_RUNS[3] = {
    {{256, 4096}},
    {{64, 256}, {32, 512}, {32, 1024}, {32, 2048}, {32, 4096}, {32, 8192}, {32, 16384}},
    {{8, 16},
     {12, 32},
     {16, 64},
     {16, 128},
     {16, 256},
     {33, 512},
     {32, 1024},
     {32, 2048},
     {36, 4096},
     {31, 8192},
     {16, 16384},
     {8, 32768}},
};

// Adds up the steps: {8, 16}, {12, 32} gives 0, 16 and so on to 128, then 160 and so on to 512.
std::vector<qint32> PositionsOf(const Runs &runs)
{
    std::vector<qint32> positions{0};
    for (const auto &run : runs) {
        for (int i = 0; i < run.first; ++i)
            positions.push_back(positions.back() + run.second);
    }
    return positions;
}

} // namespace

TbxPreGammaView::TbxPreGammaView(QWidget *parent)
    : TbxScrollParamView(parent)
    , m_coordinates(std::make_unique<TbxCoordinateModel>())
    , m_curveModel(std::make_unique<TbxCurveModel>())
{
    m_form.Build(*this, QStringLiteral("TbxPreGammaView"), TbxScrollFormNames());
    resize(400, 300);
    m_form.grid->setHorizontalSpacing(6);
    m_form.grid->setContentsMargins(9, 9, 9, 9);
}

TbxPreGammaView::~TbxPreGammaView()
{
    // The item may outlive the view, so the binding made in InitItems is undone here.
    if (m_item)
        m_item->UnbindWindow(*this);
    // The panels (with their charts) go before the curves and models they show.
    for (TbxCurveSet *panel : m_panels)
        delete panel;
}

// Gives the row of NODE_RUNS for a chip, ignoring case; a name not listed here gets the evenly
// spaced row 0.
int TbxPreGammaView::NodeRow(const QString &chip)
{
    if (chip.compare(QLatin1String("CHIP3"), Qt::CaseInsensitive) == 0)
        return 1;
    for (const char *name : {"CHIP7", "KV530", "CHIP14"}) {
        if (chip.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return 2;
    }
    return 0;
}

// The rows are computed once, on the first call, so the returned reference stays valid. A row
// outside 0 to 2 falls back to row 0.
const std::vector<qint32> &TbxPreGammaView::NodePositions(int row)
{
    static const std::vector<qint32> rows[3] = {PositionsOf(NODE_RUNS[0]), PositionsOf(NODE_RUNS[1]),
                                                PositionsOf(NODE_RUNS[2])};
    return rows[row == 1 || row == 2 ? row : 0];
}

// Maps a share of the maximum onto the logarithmic axis: 1 gives 1, 0.5 gives 0.95, and 2^-20 or
// less gives 0. Values within 1e-9 of zero skip the logarithm, which would be minus infinity at 0,
// and a negative share ends as 0 through the NaN test.
double TbxPreGammaView::LogScale(double t)
{
    const double u = std::fabs(t) > 1e-9 ? 1 + std::log2(t) / LOG_STOPS : t;
    return std::isnan(u) || u < 0 ? 0.0 : u;
}

// Undoes LogScale above its lower end: 0.95 gives 0.5 again. The clipped end does not come back
// exactly, as 0 gives 2^-20 and not 0.
double TbxPreGammaView::InverseLogScale(double u)
{
    return std::exp2((u - 1) * LOG_STOPS);
}

TbxCurveSet *TbxPreGammaView::GetPanel(int k) const
{
    return k == 0 || k == 1 ? m_panels[k] : nullptr;
}

TbxCurveCtrl *TbxPreGammaView::GetChart(int k) const
{
    return k == 0 || k == 1 ? m_charts[k] : nullptr;
}

TbxCurve *TbxPreGammaView::GetCurve(int k) const
{
    return k == 0 || k == 1 ? m_curves[k].get() : nullptr;
}

// The order counts: the items come first because BuildCurve scales by the item's maximum, the
// models before the curves that use them, and the values last, once both curves have points to
// take them.
bool TbxPreGammaView::SetRegPage(TbxRegPage *page)
{
    m_page = page;
    if (!m_page || !InitItems())
        return false;
    if (!m_coordinates->FromString(m_page->QueryParameter(COORDINATE_MODEL_KEYS[0]))
        || !m_curveModel->FromString(m_page->QueryParameter(CURVE_MODEL_KEYS[0])))
        return false;
    for (int k = 0; k < 2; ++k)
        BuildCurve(k);
    OnDataItemChanged();
    PlaceControls();
    return true;
}

bool TbxPreGammaView::InitItems()
{
    // Each lookup takes two steps: the page parameter names the item, and that name then finds it.
    TbxRegItem *enable = m_page->QueryItem(m_page->QueryParameter(PRE_GAMMA_ENABLE_ITEM_KEY));
    if (!enable)
        return false;
    m_enableRow = TbxParamGroup::MakeRow(enable, m_form.inner);
    m_item = m_page->QueryItem(m_page->QueryParameter(PRE_GAMMA_CURVE_ITEM_KEY));
    if (!m_item)
        return false;
    m_item->BindWindow(*this);
    m_tableRow = TbxParamGroup::MakeRow(m_item, m_form.inner);
    return true;
}

void TbxPreGammaView::BuildCurve(int k)
{
    m_panels[k] = new TbxCurveSet(m_form.inner);
    m_panels[k]->hide();
    m_panels[k]->SetCurveMode(QLatin1String(PANEL_MODES[k]));
    m_charts[k] = new TbxCurveCtrl(m_panels[k]);
    m_charts[k]->title = m_page->QueryParameter(PRE_GAMMA_TITLE_KEY.arg(k));
    m_charts[k]->coordinateModel = m_coordinates.get();

    auto curve = std::make_unique<TbxCurve>();
    curve->SetModel(m_curveModel.get());
    curve->interpolation = TbxCurve::FOLLOW_HERMITE;
    const std::vector<qint32> &nodes = NodePositions(NodeRow(TbxDebugManager::getInstance()->GetDeviceCodeName()));
    const double max = Max();
    // The model's point count comes from page text, so it is limited to the nodes that exist.
    const int count = std::clamp(m_curveModel->pointCount, 0, NODE_COUNT);
    for (int i = 0; i < count; ++i) {
        TbxCurvePoint point;
        // With a maximum of 1048576, node 4096 lies at x = 0.00390625 on the linear chart and at 1
        // - 8 / 20 = 0.6 on the logarithmic one. Only x is set here; y follows in
        // OnDataItemChanged.
        const double x = nodes[size_t(i)] / max;
        point.x = k == 1 ? LogScale(x) : x;
        curve->points.push_back(point);
    }
    curve->SetKeyPoints(KEY_LEVELS, false, true);
    m_charts[k]->AddCurve(curve.get());
    // The chart already holds the raw pointer; moving the unique_ptr leaves the curve at the same
    // address.
    m_curves[k] = std::move(curve);
    m_panels[k]->SetCurveCtrl(m_charts[k]);
    m_panels[k]->ConnectSignals();
    m_charts[k]->ResetChartRect();
}

void TbxPreGammaView::PlaceControls()
{
    m_form.grid->setRowMinimumHeight(0, 5);
    m_form.grid->addWidget(m_enableRow, 1, 0);
    m_form.grid->addWidget(m_tableRow, 2, 0);
    m_form.grid->addWidget(m_panels[0], 3, 0, 1, 3);
    m_form.grid->addWidget(m_panels[1], 4, 0, 1, 3);
    for (QWidget *widget : {static_cast<QWidget *>(m_enableRow), static_cast<QWidget *>(m_tableRow),
                            static_cast<QWidget *>(m_panels[0]), static_cast<QWidget *>(m_panels[1])})
        widget->show();
}

void TbxPreGammaView::InitConnections()
{
    for (TbxCurveSet *panel : m_panels) {
        // These connections match by signature text at run time, so a renamed slot or changed
        // parameter still compiles but no longer connects.
        connect(panel, SIGNAL(CurveValueModify(bool, TbxCurveSet &)), this,
                SLOT(OnValueModify(bool, TbxCurveSet &)));
        connect(panel, SIGNAL(CurveImport(TbxCurveSet &)), this, SLOT(OnImport(TbxCurveSet &)));
        connect(panel, SIGNAL(CurveExport(TbxCurveSet &)), this, SLOT(OnExport(TbxCurveSet &)));
        connect(panel, SIGNAL(CurveResetAll(TbxCurveSet &)), this, SLOT(OnResetAll(TbxCurveSet &)));
    }
    connect(m_item, SIGNAL(ItemChangeNotify()), this, SLOT(OnDataItemChanged()));
    connect(ModifyRecorder::getInstance(), SIGNAL(ModifyRec(TbxRegItem &, const double *)), this,
            SLOT(OnModifyRecord(TbxRegItem &, const double *)));
}

void TbxPreGammaView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_charts[0])
        m_charts[0]->setFocus(Qt::OtherFocusReason);
}

int TbxPreGammaView::CurveIndex(const TbxCurveSet &set) const
{
    // Any set other than the second panel counts as curve 0.
    return &set == m_panels[1] ? 1 : 0;
}

double TbxPreGammaView::Max() const
{
    const double max = m_item ? m_item->GetMaxValue(0).value : 0.0;
    // Callers divide by this, so a missing item or a maximum of about zero gives 1.
    return std::fabs(max) <= 1e-9 ? 1.0 : max;
}

// Ends a batch of SetValue calls, so a whole table is handed on once and not per element. The
// caller must have checked m_item.
void TbxPreGammaView::Commit(bool autoWrite)
{
    m_item->OnValueChange(autoWrite, this);
    m_item->NotifyChange();
}

void TbxPreGammaView::OnValueModify(bool autoWrite, TbxCurveSet &set)
{
    const int k = CurveIndex(set);
    if (!m_item || !m_curves[k])
        return;
    const double max = Max();
    const std::vector<TbxCurvePoint> &points = m_curves[k]->points;
    for (size_t i = 0; i < points.size(); ++i) {
        // Points of the logarithmic chart go back to a linear share first. With a maximum of 1000,
        // y = 0.95 there means 0.5 and is stored as 500.
        const double t = k == 1 ? InverseLogScale(points[i].y) : points[i].y;
        m_item->SetValue(std::floor(t * max + 0.5), int(i), false);
    }
    Commit(autoWrite);
}

void TbxPreGammaView::OnResetAll(TbxCurveSet &curSets)
{
    const int k = CurveIndex(curSets);
    if (!m_item || !m_curves[k])
        return;
    const double max = Max();
    const double width = m_coordinates->xMax - m_coordinates->xMin;
    // Resets to a straight line through zero with the slope of the axis ranges; with both axes
    // from 0 to 1, a node at x = 0.25 gets a quarter of the maximum. An x range of zero width
    // gives slope 0 instead of a division by zero.
    const double slope = width != 0 ? (m_coordinates->yMax - m_coordinates->yMin) / width : 0.0;
    const std::vector<TbxCurvePoint> &points = m_curves[k]->points;
    for (size_t i = 0; i < points.size(); ++i) {
        const double t = k == 1 ? InverseLogScale(points[i].x) : points[i].x;
        m_item->SetValue(std::floor(slope * t * max + 0.5), int(i), false);
    }
    Commit(TbxRWPanelHost::IsAutoWrite());
}

void TbxPreGammaView::OnModifyRecord(TbxRegItem &item, const double *value)
{
    TbxToneCurveExport::ApplyRecord(m_item, item, value);
}

void TbxPreGammaView::OnDataItemChanged()
{
    if (!m_item)
        return;
    const double max = Max();
    for (int k = 0; k < 2; ++k) {
        if (!m_curves[k])
            continue;
        std::vector<TbxCurvePoint> &points = m_curves[k]->points;
        // Item and curve may differ in length, so only the elements both have are copied; further
        // points keep their y.
        for (quint32 i = 0; i < m_item->GetElementCount() && i < points.size(); ++i) {
            const double t = m_item->GetValue(i) / max;
            points[i].y = k == 1 ? LogScale(t) : t;
        }
        m_charts[k]->update();
    }
}

QString TbxPreGammaView::FormatText(const std::vector<double> &values, double max, int saveType)
{
    // The three formats are for fractions, decimal integers and hexadecimal; the last pads with
    // zeros to eight digits, so 4096 reads 0x00001000.
    return TbxToneCurveExport::FormatValues(values, max, saveType, {"%10.6f", "%10lld", "0x%08llX"});
}

bool TbxPreGammaView::WriteText(const QString &path, int saveType) const
{
    // Uses m_item unchecked, so callers test it first as OnExport does.
    return TbxToneCurveExport::WriteFile(path, FormatText(TbxToneCurveExport::ItemValues(*m_item), Max(), saveType),
                                         QStringLiteral("Cannot save PreGamma Data to the selected file!"));
}

void TbxPreGammaView::OnExport(TbxCurveSet &)
{
    if (!m_item)
        return;
    TbxToneCurveExport::Run(QStringLiteral("PreGamma_Data"), true,
                            [this](const QString &path, int type) { return WriteText(path, type); });
}

void TbxPreGammaView::OnImport(TbxCurveSet &)
{
    std::vector<double> values;
    // When the import yields no values, the item stays unchanged and no success message appears.
    if (!m_item || !TbxCurveText::ImportCurveText(int(m_item->GetElementCount()), Max(), values))
        return;
    for (size_t i = 0; i < values.size() && i < m_item->GetElementCount(); ++i)
        m_item->SetValue(std::floor(values[i] + 0.5), int(i), false);
    // An import passes true whatever the panel host's auto-write setting is, while OnResetAll
    // follows that setting.
    Commit(true);
    TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Load Success!"));
}
