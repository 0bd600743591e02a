#include "paramviews/TbxDRCUserView.h"

#include "paramviews/TbxSamplePositions.h"
#include "paramviews/TbxToneCurveExport.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveModel.h"
#include "curves/TbxCurveSet.h"
#include "curves/TbxCurveText.h"
#include "regview/TbxRWPanelHost.h"

#include "model/ModifyRecorder.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "util/TbxMessageBox.h"

#include <QComboBox>
#include <QGridLayout>

#include <algorithm>
#include <cmath>

namespace {

const char *const PANEL_MODES[2] = {"1,0,0,1,1,1,0,0", "0,0,0,1,0,0,0,1"};
constexpr int KEY_LEVELS = 4;
constexpr int LOG_LOG = 0;

} // namespace

TbxDRCUserView::TbxDRCUserView(QWidget *parent)
    : TbxScrollParamView(parent)
    , m_coordinates(std::make_unique<TbxCoordinateModel>())
    , m_curveModel(std::make_unique<TbxCurveModel>())
{
    TbxScrollFormNames names;
    names.outerLayout = QStringLiteral("gridLayout_3");
    m_form.Build(*this, QStringLiteral("TbxDRCUserView"), names);
}

TbxDRCUserView::~TbxDRCUserView()
{
    if (m_item)
        m_item->UnbindWindow(*this);
    // The panels (with their charts) go before the curves and models they show.
    for (TbxCurveSet *panel : m_panels)
        delete panel;
}

TbxCurveSet *TbxDRCUserView::GetPanel(int k) const
{
    return k == 0 || k == 1 ? m_panels[k] : nullptr;
}

TbxCurveCtrl *TbxDRCUserView::GetChart(int k) const
{
    return k == 0 || k == 1 ? m_charts[k] : nullptr;
}

TbxCurve *TbxDRCUserView::GetCurve(int k) const
{
    return k == 0 || k == 1 ? m_curves[k].get() : nullptr;
}

bool TbxDRCUserView::SetRegPage(TbxRegPage *page)
{
    m_page = page;
    if (!m_page || !InitCurves())
        return false;
    InitLayout();
    return true;
}

bool TbxDRCUserView::InitCurves()
{
    m_item = m_page->QueryItem(m_page->QueryParameter(QStringLiteral("ToneMappingValue")));
    if (!m_item)
        return false;
    m_item->BindWindow(*this);
    if (!m_coordinates->FromString(m_page->QueryParameter(QStringLiteral("coordinate_model2")))
        || !m_curveModel->FromString(m_page->QueryParameter(QStringLiteral("curve_model2"))))
        return false;
    for (int k = 0; k < 2; ++k) {
        CreateCurveSet(k);
        CreateChart(k);
        CreateCurve(k);
        m_charts[k]->AddCurve(m_curves[k].get());
        m_panels[k]->SetCurveCtrl(m_charts[k]);
        m_panels[k]->ConnectSignals();
    }
    OnDataItemChanged();
    return true;
}

void TbxDRCUserView::CreateCurveSet(int k)
{
    m_panels[k] = new TbxCurveSet();
    m_panels[k]->SetCurveMode(QLatin1String(PANEL_MODES[k]));
}

void TbxDRCUserView::CreateChart(int k)
{
    m_charts[k] = new TbxCurveCtrl(m_panels[k]);
    m_charts[k]->title = m_page->QueryParameter(QStringLiteral("Curve_name1.%1").arg(k));
    m_charts[k]->coordinateModel = m_coordinates.get();
}

void TbxDRCUserView::CreateCurve(int k)
{
    const double *positions = TbxSamplePositions::Row(TbxSamplePositions::CurrentChipRow());
    auto curve = std::make_unique<TbxCurve>();
    curve->SetModel(m_curveModel.get());
    curve->interpolation = TbxCurve::FOLLOW_HERMITE;
    curve->constraints = TbxCurve::KEEP_Y_BETWEEN_KEYS | TbxCurve::NON_DECREASING;
    // The positions read from the smallest upwards; a longer model uses the first of them.
    const int count = std::min(m_curveModel->pointCount, TbxSamplePositions::COUNT);
    for (int i = 0; i < count; ++i) {
        TbxCurvePoint point;
        const double x = positions[TbxSamplePositions::COUNT - 1 - i];
        point.x = k == 1 ? TbxSamplePositions::LogScale(x) : x;
        point.y = i == count - 1 ? point.x : 0.0;
        curve->points.push_back(point);
    }
    curve->AddFixedPoint(count - 1);
    curve->SetKeyPoints(KEY_LEVELS, false, true);
    m_curves[k] = std::move(curve);
}

void TbxDRCUserView::InitLayout()
{
    for (int k = 0; k < 2; ++k) {
        m_form.grid->addWidget(m_panels[k], k, 0);
        m_charts[k]->ResetChartRect();
    }
}

void TbxDRCUserView::InitConnections()
{
    for (TbxCurveSet *panel : m_panels) {
        connect(panel, SIGNAL(CurveValueModify(bool, TbxCurveSet &)), this,
                SLOT(OnValueModify(bool, TbxCurveSet &)));
        connect(panel, SIGNAL(CurveImport(TbxCurveSet &)), this, SLOT(OnImport(TbxCurveSet &)));
        connect(panel, SIGNAL(CurveExport(TbxCurveSet &)), this, SLOT(OnExport(TbxCurveSet &)));
        connect(panel, SIGNAL(CurveResetAll(TbxCurveSet &)), this, SLOT(OnResetAll(TbxCurveSet &)));
    }
    connect(m_item, SIGNAL(ItemChangeNotify()), this, SLOT(OnDataItemChanged()));
    connect(ModifyRecorder::getInstance(), SIGNAL(ModifyRec(TbxRegItem &, const double *)), this,
            SLOT(OnModifyRecord(TbxRegItem &, const double *)));
    // The panel tells its mode only to bound items; the view listens to the selector itself.
    if (auto *mode = m_panels[1]->findChild<QComboBox *>(QStringLiteral("comMode")))
        connect(mode, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCurveModeChanged(int)));
}

int TbxDRCUserView::PanelIndex(const TbxCurveSet &panel) const
{
    if (&panel == m_panels[0])
        return 0;
    return &panel == m_panels[1] ? 1 : -1;
}

bool TbxDRCUserView::LogLog() const
{
    return m_panels[1] && m_panels[1]->GetCurveModeIndex() == LOG_LOG;
}

double TbxDRCUserView::Scale() const
{
    const double max = m_item ? m_item->GetMaxValue(0).value : 0.0;
    return std::fabs(max) <= 1e-9 ? 1.0 : max;
}

void TbxDRCUserView::OnDataItemChanged()
{
    if (!m_item)
        return;
    const double scale = Scale();
    const bool logLog = LogLog();
    const quint32 n = m_item->GetElementCount();
    for (int k = 0; k < 2; ++k) {
        if (!m_curves[k])
            continue;
        std::vector<TbxCurvePoint> &points = m_curves[k]->points;
        for (quint32 i = 0; i < n && i < points.size(); ++i) {
            const double y = m_item->GetValue(i) / scale;
            points[i].y = k == 1 && logLog ? TbxSamplePositions::LogScale(y) : y;
        }
        m_charts[k]->update();
    }
}

void TbxDRCUserView::OnCurveModeChanged(int)
{
    OnDataItemChanged();
}

void TbxDRCUserView::Commit(bool autoWrite)
{
    m_item->OnValueChange(autoWrite, this);
    m_item->NotifyChange();
}

void TbxDRCUserView::OnValueModify(bool autoWrite, TbxCurveSet &curveSets)
{
    const int k = PanelIndex(curveSets) == 1 ? 1 : 0;
    if (!m_item || !m_curves[k])
        return;
    const double scale = Scale();
    const bool logLog = k == 1 && LogLog();
    const std::vector<TbxCurvePoint> &points = m_curves[k]->points;
    for (size_t i = 0; i < points.size() && i < m_item->GetElementCount(); ++i) {
        const double y = logLog ? TbxSamplePositions::InverseLogScale(points[i].y) : points[i].y;
        m_item->SetValue(std::floor(y * scale + 0.5), int(i), false);
    }
    Commit(autoWrite);
}

void TbxDRCUserView::OnResetAll(TbxCurveSet &curSets)
{
    const int k = PanelIndex(curSets) == 1 ? 1 : 0;
    if (!m_item || !m_curves[k])
        return;
    const double scale = Scale();
    const double width = m_coordinates->xMax - m_coordinates->xMin;
    const double slope = width != 0 ? (m_coordinates->yMax - m_coordinates->yMin) / width : 0.0;
    const std::vector<TbxCurvePoint> &points = m_curves[k]->points;
    for (size_t i = 0; i < points.size() && i < m_item->GetElementCount(); ++i) {
        const double x = k == 1 ? TbxSamplePositions::InverseLogScale(points[i].x) : points[i].x;
        m_item->SetValue(std::floor(slope * x * scale + 0.5), int(i), false);
    }
    Commit(TbxRWPanelHost::IsAutoWrite());
}

void TbxDRCUserView::OnModifyRecord(TbxRegItem &item, const double *value)
{
    TbxToneCurveExport::ApplyRecord(m_item, item, value);
}

bool TbxDRCUserView::ParseText(std::vector<double> &values)
{
    return TbxCurveText::ImportCurveText(int(m_item->GetElementCount()), Scale(), values);
}

void TbxDRCUserView::OnImport(TbxCurveSet &sets)
{
    std::vector<double> values;
    if (PanelIndex(sets) < 0 || !m_item || !ParseText(values))
        return;
    for (size_t i = 0; i < values.size() && i < m_item->GetElementCount(); ++i)
        m_item->SetValue(std::floor(values[i] + 0.5), int(i), false);
    Commit(true);
    TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Load Success!"));
}

QString TbxDRCUserView::FormatText(const std::vector<double> &values, double scale, int saveType)
{
    return TbxToneCurveExport::FormatValues(values, scale, saveType, {"%10.6f", "%5lld", "0x%04llX"});
}

bool TbxDRCUserView::WriteText(const QString &path, int saveType) const
{
    return TbxToneCurveExport::WriteFile(path, FormatText(TbxToneCurveExport::ItemValues(*m_item), Scale(), saveType),
                                         QStringLiteral("Cannot save User Tone Mapping to the selected file!"));
}

void TbxDRCUserView::OnExport(TbxCurveSet &sets)
{
    if (PanelIndex(sets) < 0 || !m_item)
        return;
    TbxToneCurveExport::Run(QStringLiteral("User_Tone_Mapping_Data"), true,
                            [this](const QString &path, int type) { return WriteText(path, type); });
}
