#include "paramviews/TbxThermoView.h"

#include "paramviews/TbxParamGroup.h"
#include "paramviews/TbxSamplePositions.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveSet.h"
#include "regview/TbxRegFieldView.h"

#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "util/TbxMessageBox.h"
#include "util/TbxFiniteNumber.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString THERMO_ROW_ITEM_KEYS[2] = {QStringLiteral("Clip"), QStringLiteral("FusionRtio")};
const QString THERMO_CURVE_ITEM_KEY = QStringLiteral("ThermoCurve");
const QString THERMO_KEY_POINT_FLAGS_KEY = QStringLiteral("CtrlPointsXY");
const QString THERMO_CURVE_MODE_KEY = QStringLiteral("ShowGroup");
const QString THERMO_INFO_PAGE_ID = QStringLiteral("Thermo Info");

// A field of the key point flags, a decimal integer: set when not 0. False, with the message,
// for a field that is none.
bool ReadFlagField(const QString &field, bool &flag, QString &error)
{
    int value = 0;
    if (!TbxFiniteNumber::ReadIntIn(field, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                    {QStringLiteral("The page parameter %1").arg(THERMO_KEY_POINT_FLAGS_KEY)}, value,
                                    error))
        return false;
    flag = value != 0;
    return true;
}

} // namespace

TbxThermoView::TbxThermoView(QWidget *parent)
    : TbxScrollParamView(parent)
{
    BuildForm();
}

TbxThermoView::~TbxThermoView() = default;

void TbxThermoView::BuildForm()
{
    TbxScrollFormNames names;
    names.inner = QStringLiteral("widget_2");
    m_form.Build(*this, QStringLiteral("TbxThermoView"), names);
    resize(1124, 514);
    m_params.Build(m_form.inner, m_form.grid);
    m_params.Finish();
}

bool TbxThermoView::SetRegPage(TbxRegPage *page)
{
    m_page = page;
    if (!m_page)
        return false;
    InitFieldViews();
    if (!InitView())
        return false;
    PlaceControls();
    m_curve.chart->setFocus(Qt::OtherFocusReason);
    return true;
}

void TbxThermoView::InitFieldViews()
{
    for (int k = 0; k < 2; ++k) {
        TbxRegItem *item = m_page->QueryItem(m_page->QueryParameter(THERMO_ROW_ITEM_KEYS[k]));
        if (!item)
            continue;
        m_rows[k] = TbxParamGroup::MakeRow(item, m_params.group);
    }
}

bool TbxThermoView::InitView()
{
    m_item = m_page->QueryItem(m_page->QueryParameter(THERMO_CURVE_ITEM_KEY));
    TbxPanelCurve::Setup setup =
        TbxPanelCurve::Setup::FirstModels(TbxCurve::FOLLOW_HERMITE, m_page->QueryParameter(THERMO_CURVE_MODE_KEY));
    if (!m_item || !m_curve.ReadModels(*m_page, setup))
        return false;

    // Two fields give the x and y flags; with fewer, only y moves.
    const QStringList flags = m_page->QueryParameter(THERMO_KEY_POINT_FLAGS_KEY).split(QLatin1Char(','));
    const bool twoFields = flags.size() >= 2;
    QString error;
    if (twoFields && (!ReadFlagField(flags[0], setup.keyX, error) || !ReadFlagField(flags[1], setup.keyY, error))) {
        TbxMessageBox::Error(QStringLiteral("Error"), error);
        return false;
    }
    m_curve.Build(*m_page, setup, m_item, m_form.inner);
    if (twoFields && !setup.keyX && !setup.keyY)
        m_curve.curve->SetKeyPointRange(0, 0);
    m_curve.Connect();
    if (m_page->GetID() == THERMO_INFO_PAGE_ID)
        InitThermoInfo();
    return true;
}

void TbxThermoView::InitThermoInfo()
{
    m_thermoInfo = true;
    m_curve.panel->UnbindItem(m_item);
    // Point i stands at position 200 - i; points beyond the table keep their x.
    const double *positions = TbxSamplePositions::Row(TbxSamplePositions::CurrentChipRow());
    std::vector<TbxCurvePoint> &points = m_curve.curve->points;
    for (size_t i = 0; i < points.size() && i < size_t(TbxSamplePositions::COUNT); ++i)
        points[i].x = positions[TbxSamplePositions::COUNT - 1 - int(i)];
    connect(m_item, SIGNAL(ItemChangeNotify()), this, SLOT(OnDataItemChanged()));
    connect(m_curve.panel, SIGNAL(CurveImport(TbxCurveSet &)), this, SLOT(OnThermoInfoImport(TbxCurveSet &)));
    connect(m_curve.panel, SIGNAL(CurveExport(TbxCurveSet &)), this, SLOT(OnThermoInfoExport(TbxCurveSet &)));
}

void TbxThermoView::PlaceControls()
{
    m_form.grid->addWidget(m_curve.panel, 1, 0);
    m_curve.panel->show();
    for (int k = 0; k < 2; ++k) {
        if (m_rows[k])
            m_params.Place(m_rows[k], k);
    }
}

void TbxThermoView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_curve.chart)
        m_curve.chart->setFocus(Qt::OtherFocusReason);
}

void TbxThermoView::OnDataItemChanged()
{
    if (!m_item || !m_curve.curve)
        return;
    const double max = m_item->GetMaxValue(0).value;
    const double yMax = m_curve.coordinates->yMax;
    const double scale = std::fabs(max - yMax) <= 1e-9 || std::fabs(max) <= 1e-9 ? 1.0 : yMax / max;
    std::vector<TbxCurvePoint> &points = m_curve.curve->points;
    for (quint32 i = 0; i < m_item->GetElementCount() && i < points.size(); ++i)
        points[i].y = m_item->GetValue(i) * scale;
    m_curve.chart->update();
}

void TbxThermoView::OnThermoInfoImport(TbxCurveSet &)
{
    if (!m_item)
        return;
    std::vector<double> values;
    if (!m_curve.panel->ImportCurveText(int(m_item->GetElementCount()), m_item->GetMaxValue(0).value, values))
        return;
    for (size_t i = 0; i < values.size() && i < m_item->GetElementCount(); ++i)
        m_item->SetValue(std::floor(values[i] + 0.5), int(i), false);
    m_item->NotifyChange();
    TbxMessageBox::Information(QStringLiteral("Information"), QStringLiteral("Load successfully!"));
}

void TbxThermoView::OnThermoInfoExport(TbxCurveSet &)
{
    if (m_item)
        m_curve.panel->ExportCurveText({m_item});
}
