/*
 * Lets the user bend the page's dehaze curve with one coefficient, typed in an edit or set on a
 * slider. SetRegPage has to find the curve item and build the panel under the coefficient row
 * first; until then ApplyCoefficient returns at once. InitConnections presets the two controls and
 * links them. Both controls end in ApplyCoefficient, which recomputes each curve point, brings
 * edit and slider into line and passes the result to the panel.
 */
#include "paramviews/TbxDehazeView.h"

#include "paramviews/TbxCoefficientEdit.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveModel.h"
#include "curves/TbxCurveModelDefs.h"
#include "curves/TbxCurveSet.h"
#include "widgets/SliderSp.h"

#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpacerItem>

#include <algorithm>
#include <cmath>

namespace {

const QString DEHAZE_CURVE_ITEM_KEY = QStringLiteral("DehazeCurve");
const QString DEHAZE_TITLE_KEY = QStringLiteral("Curve_name0.0");
const QString PANEL_MODE = QStringLiteral("1,0,1,1,1,1,1,0");
// These bounds equal the slider range 1..2000 divided by 100, so a clamped coefficient has a
// slider position.
constexpr double MIN_COEFFICIENT = 0.01;
constexpr double MAX_COEFFICIENT = 20;

} // namespace

TbxDehazeView::TbxDehazeView(QWidget *parent)
    : TbxScrollParamView(parent)
{
    BuildForm();
}

TbxDehazeView::~TbxDehazeView() = default;

void TbxDehazeView::BuildForm()
{
    TbxScrollFormNames names;
    names.contentsLayout = QStringLiteral("gridLayout_3");
    names.inner = QStringLiteral("widget_2");
    m_form.Build(*this, QStringLiteral("TbxDehazeView"), names);
    resize(965, 575);

    auto *widget = new QWidget(m_form.inner);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setFixedHeight(24);
    auto *row = new QHBoxLayout(widget);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(5, 0, 5, 0);
    auto *label = new QLabel(QStringLiteral("Dahaze COEFFI:"), widget);
    label->setObjectName(QStringLiteral("label"));
    label->setFixedSize(100, 22);
    row->addWidget(label);
    m_editCoeffi = new QLineEdit(widget);
    m_editCoeffi->setObjectName(QStringLiteral("editCoeffi"));
    m_editCoeffi->setFixedSize(110, 22);
    row->addWidget(m_editCoeffi);
    m_sliderCoeffi = new SliderSp(widget);
    m_sliderCoeffi->setObjectName(QStringLiteral("sliderCoeffi"));
    m_sliderCoeffi->setOrientation(Qt::Horizontal);
    m_sliderCoeffi->setFixedSize(160, 22);
    row->addWidget(m_sliderCoeffi);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_form.grid->addWidget(widget, 0, 0);
}

bool TbxDehazeView::SetRegPage(TbxRegPage *page)
{
    m_page = page;
    if (!m_page || !BuildCurvePanel())
        return false;
    m_form.grid->addWidget(m_curve.panel, 1, 0);
    m_curve.panel->show();
    return true;
}

bool TbxDehazeView::BuildCurvePanel()
{
    TbxRegItem *item = m_page->QueryItem(m_page->QueryParameter(DEHAZE_CURVE_ITEM_KEY));
    // Build and Connect run only when the item exists and the models could be read; otherwise
    // SetRegPage returns false and places no panel.
    if (!item || !m_curve.ReadModels(*m_page, TbxPanelCurve::Setup::FirstModels(TbxCurve::FOLLOW_CATMULL_ROM, PANEL_MODE)))
        return false;
    m_curve.Build(*m_page, TbxPanelCurve::Setup::FirstModels(TbxCurve::FOLLOW_CATMULL_ROM, PANEL_MODE), item, m_form.inner);
    m_curve.Connect();
    return true;
}

void TbxDehazeView::InitConnections()
{
    // Range and value are set before the connects: valueChanged from these calls would otherwise
    // run ApplyCoefficient and replace the item's curve with the power curve for 0.45.
    m_sliderCoeffi->setRange(1, 2000);
    m_sliderCoeffi->setValue(45);
    m_editCoeffi->setText(QStringLiteral("0.45"));
    connect(m_editCoeffi, SIGNAL(editingFinished()), this, SLOT(OnEndEditCurveCoeffi()));
    connect(m_sliderCoeffi, SIGNAL(valueChanged(int)), this, SLOT(OnEndSliderCurveCoeffi(int)));
}

void TbxDehazeView::ApplyCoefficient(double c)
{
    if (!m_curve.curve)
        return;
    // A coefficient that moves the slider ends at the slider's resolution.
    const int position = int(std::lround(100 * c));
    // With the slider at 45, a typed 0.456 gives position 46, so the slider moves and c becomes
    // 0.46. A typed 0.452 gives 45 again: the slider stays and the curve is computed with 0.452.
    if (m_sliderCoeffi->value() != position) {
        // Unblocked, setValue would emit valueChanged and enter this method again through
        // OnEndSliderCurveCoeffi.
        const QSignalBlocker blocker(m_sliderCoeffi);
        m_sliderCoeffi->setValue(position);
        c = m_sliderCoeffi->value() / 100.0;
    }
    m_sliderCoeffi->repaint();
    const double width = m_curve.coordinates->xMax - m_curve.coordinates->xMin;
    const double height = m_curve.coordinates->yMax - m_curve.coordinates->yMin;
    for (TbxCurvePoint &point : m_curve.curve->points) {
        // With a width of 256 and c = 0.5, x = 64 gives (64 / 256)^0.5 = 0.5, half the height. A
        // zero width or a negative x can make the result NaN or infinite; such a point goes to 0.
        const double y = std::pow(point.x / width, c) * height;
        point.y = std::isfinite(y) ? y : 0.0;
    }
    m_editCoeffi->setText(QString::asprintf("%.2lf", c));
    m_curve.chart->update();
    m_curve.panel->OnCtrlPtModify(0, 0);
    m_curve.panel->OnValueModify(false);
}

void TbxDehazeView::OnEndEditCurveCoeffi()
{
    double typed = 0.0;
    if (!TbxCoefficientEdit::Read(m_editCoeffi, QStringLiteral("Coefficient"), typed)) {
        // Text that could not be read is replaced by the slider's coefficient.
        m_editCoeffi->setText(QString::asprintf("%.2lf", m_sliderCoeffi->value() / 100.0));
        return;
    }
    if (!std::isfinite(typed))
        return;
    ApplyCoefficient(std::clamp(typed, MIN_COEFFICIENT, MAX_COEFFICIENT));
}

void TbxDehazeView::OnEndSliderCurveCoeffi(int pos)
{
    ApplyCoefficient(pos / 100.0);
}
