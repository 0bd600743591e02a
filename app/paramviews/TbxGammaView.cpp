/*
 * Shapes the page's gamma table from a coefficient and a slope at zero, and shows the enable and
 * curve type fields beside the controls. SetRegPage finds the items and builds the panel, and has
 * to run before InitConnections, which links the type item only if it was found. Edits call
 * ApplyGamma at once, while slider moves go through a timer that waits until the sliders rest. A
 * second timer does the same for changes of the curve type and ends in a new read of the page.
 */
#include "paramviews/TbxGammaView.h"

#include "paramviews/TbxCoefficientEdit.h"
#include "paramviews/TbxParamGroup.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveGenerators.h"
#include "curves/TbxCurveModel.h"
#include "curves/TbxCurveModelDefs.h"
#include "curves/TbxCurveSet.h"
#include "regview/TbxRegFieldView.h"
#include "widgets/SliderSp.h"

#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

const QString GAMMA_CURVE_ITEM_KEY = QStringLiteral("GammaCurve");
const QString GAMMA_ENABLE_ITEM_KEY = QStringLiteral("Enable");
const QString GAMMA_CURVE_TYPE_ITEM_KEY = QStringLiteral("CurveType");
const QString PANEL_MODE = QStringLiteral("1,0,1,1,1,1,1,0");
constexpr int FULL_SCALE = 4095;

// Both pairs of bounds match the slider ranges: 1..2000 divided by 100 for the coefficient and
// 1..20000 divided by 1000 for the slope.
constexpr double MIN_COEFFICIENT = 0.01;
constexpr double MAX_COEFFICIENT = 20;
constexpr double MIN_SLOPE = 0.001;
constexpr double MAX_SLOPE = 20;


// The table input of a curve point: x * 4, at most 4095.
uint16_t TableInput(double x)
{
    // x = 100 gives 400, x = 0.3 gives 1 because the fraction is cut, and x = 1024 gives 4096,
    // which is limited to 4095.
    const double input = x * 4;
    // Tested before isfinite so that positive infinity gives the full scale; a NaN fails this
    // comparison and becomes 0 below.
    if (input > FULL_SCALE)
        return FULL_SCALE;
    if (!std::isfinite(input))
        return 0;
    return uint16_t(static_cast<long long>(input));
}

SliderSp *Slider(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *slider = new SliderSp(parent);
    slider->setObjectName(QLatin1String(name));
    slider->setGeometry(geometry);
    slider->setOrientation(Qt::Horizontal);
    slider->setPageStep(1);
    slider->setFocusPolicy(Qt::StrongFocus);
    return slider;
}

QLabel *FixedLabel(QWidget *parent, const char *name, const char *text)
{
    auto *label = new QLabel(QLatin1String(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedWidth(100);
    return label;
}

} // namespace

TbxGammaView::TbxGammaView(QWidget *parent)
    : TbxScrollParamView(parent)
{
    BuildForm();
    // Both timers are single shot and started again on each change, so a burst of changes leads to
    // one timeout, a full interval after the last of them.
    m_sliderTimer = new QTimer(this);
    m_sliderTimer->setSingleShot(true);
    m_sliderTimer->setInterval(SLIDER_DELAY_MS);
    m_sliderTimer->setTimerType(Qt::PreciseTimer);
    m_typeTimer = new QTimer(this);
    m_typeTimer->setSingleShot(true);
    m_typeTimer->setInterval(CURVE_TYPE_DELAY_MS);
    m_typeTimer->setTimerType(Qt::PreciseTimer);
}

TbxGammaView::~TbxGammaView()
{
    // Undoes the BindWindow of InitFieldViews, so the item does not stay bound to a destroyed
    // view.
    if (m_typeItem)
        m_typeItem->UnbindWindow(*this);
}

void TbxGammaView::BuildForm()
{
    TbxScrollFormNames names;
    names.inner = QStringLiteral("widget_2");
    m_form.Build(*this, QStringLiteral("TbxGammaView"), names);
    resize(1124, 514);

    // The parameter area has to exist first because the controls are created as children of its
    // widget; they are handed over before Finish.
    m_params.Build(m_form.inner, m_form.grid);
    auto *controls = new QWidget(m_params.widget);
    controls->setObjectName(QStringLiteral("widget_3"));
    controls->setFixedSize(410, 95);
    m_sliderCoeffi = Slider(controls, "sliderCoeffi", QRect(9, 37, 171, 22));
    m_sliderSlope = Slider(controls, "sliderSlope", QRect(200, 37, 201, 22));
    m_force = new QCheckBox(QStringLiteral("ForceCorrectness on Drag"), controls);
    m_force->setObjectName(QStringLiteral("cbForce"));
    m_force->setGeometry(75, 66, 167, 16);
    auto *edits = new QWidget(controls);
    edits->setObjectName(QStringLiteral("widget1"));
    edits->setGeometry(9, 10, 391, 22);
    auto *editRow = new QHBoxLayout(edits);
    editRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    editRow->setContentsMargins(0, 0, 0, 0);
    editRow->addWidget(FixedLabel(edits, "label", "Gamma COEFFI:"));
    m_editCoeffi = new QLineEdit(edits);
    m_editCoeffi->setObjectName(QStringLiteral("editCoeffi"));
    editRow->addWidget(m_editCoeffi);
    editRow->addWidget(FixedLabel(edits, "label_2", "Slope at zero:"));
    m_editSlope = new QLineEdit(edits);
    m_editSlope->setObjectName(QStringLiteral("editSlope"));
    editRow->addWidget(m_editSlope);
    m_params.AddControls(controls);
    m_params.Finish();
}

bool TbxGammaView::SetRegPage(TbxRegPage *page)
{
    m_page = page;
    // The order matters: PlaceControls uses the row and the panel that these two calls create, and
    // the chart takes the focus only once it is in place.
    if (!m_page || !InitFieldViews() || !InitCurve())
        return false;
    PlaceControls();
    m_curve.chart->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TbxGammaView::InitFieldViews()
{
    TbxRegItem *enable = m_page->QueryItem(m_page->QueryParameter(GAMMA_ENABLE_ITEM_KEY));
    // The enable item is required, while a page without a curve type item is accepted and simply
    // gets no type row.
    if (!enable)
        return false;
    m_enableRow = TbxParamGroup::MakeRow(enable, m_params.group);
    m_typeItem = m_page->QueryItem(m_page->QueryParameter(GAMMA_CURVE_TYPE_ITEM_KEY));
    if (m_typeItem) {
        m_typeRow = TbxParamGroup::MakeRow(m_typeItem, m_params.group);
        m_typeItem->BindWindow(*this);
        // The starting value is remembered so that OnDataItemChanged reacts only to a type that
        // differs from it.
        m_lastType = m_typeItem->GetValue(0);
    }
    return true;
}

bool TbxGammaView::InitCurve()
{
    TbxRegItem *table = m_page->QueryItem(m_page->QueryParameter(GAMMA_CURVE_ITEM_KEY));
    if (!table || !m_curve.ReadModels(*m_page, TbxPanelCurve::Setup::FirstModels(TbxCurve::FOLLOW_CATMULL_ROM, PANEL_MODE)))
        return false;
    m_curve.Build(*m_page, TbxPanelCurve::Setup::FirstModels(TbxCurve::FOLLOW_CATMULL_ROM, PANEL_MODE), table, m_form.inner);
    m_curve.Connect();
    return true;
}

void TbxGammaView::PlaceControls()
{
    m_form.grid->addWidget(m_curve.panel, 1, 0);
    m_curve.panel->show();
    m_params.Place(m_enableRow, 0);
    if (m_typeRow)
        m_params.Place(m_typeRow, 1);
}

void TbxGammaView::InitConnections()
{
    // Presets come before the connects; otherwise they would start the slider timer and the table
    // would be overwritten with this default curve. Position 100 stands for 1.00 and 4500 for
    // 4.500.
    m_sliderCoeffi->setRange(1, 2000);
    m_sliderCoeffi->setValue(100);
    m_sliderSlope->setRange(1, 20000);
    m_sliderSlope->setValue(4500);
    m_editCoeffi->setText(QStringLiteral("1.00"));
    m_editSlope->setText(QStringLiteral("4.500"));
    connect(m_editCoeffi, SIGNAL(editingFinished()), this, SLOT(OnEndEditCurveCoeffi()));
    connect(m_sliderCoeffi, SIGNAL(valueChanged(int)), this, SLOT(OnSliderChangeCurveCoeffi(int)));
    connect(m_editSlope, SIGNAL(editingFinished()), this, SLOT(OnEndEditCurveSlopezero()));
    connect(m_sliderSlope, SIGNAL(valueChanged(int)), this, SLOT(OnSliderChangeCurveSlopezero(int)));
    connect(m_force, SIGNAL(clicked(bool)), this, SLOT(OnClickedCheckCurveForceCorrert(bool)));
    connect(m_sliderTimer, SIGNAL(timeout()), this, SLOT(OnSliderSettled()));
    connect(m_typeTimer, SIGNAL(timeout()), this, SLOT(OnCurveTypeSettled()));
    if (m_typeItem)
        connect(m_typeItem, SIGNAL(ItemChangeNotify()), this, SLOT(OnDataItemChanged()));
}

void TbxGammaView::mousePressEvent(QMouseEvent *event)
{
    // A left click on the view's free area gives the focus back to the chart.
    if (event->button() == Qt::LeftButton && m_curve.chart)
        m_curve.chart->setFocus(Qt::OtherFocusReason);
}

double TbxGammaView::SliderSlope() const
{
    return m_sliderSlope->value() / 1000.0;
}

double TbxGammaView::SliderCoefficient() const
{
    return m_sliderCoeffi->value() / 100.0;
}

void TbxGammaView::ApplyGamma(double slope, double coefficient)
{
    if (!m_curve.curve)
        return;
    // A pending slider move is superseded by this curve.
    m_sliderTimer->stop();
    double scale = 0;
    double knee = 0;
    // The scale and knee depend only on slope and coefficient, so they are computed once and used
    // for all points.
    CalcGammaKneePoint(&scale, &knee, slope, coefficient);
    for (TbxCurvePoint &point : m_curve.curve->points)
        point.y = CalcGammaCurveValue(TableInput(point.x), slope, coefficient, scale, knee);

    {
        // Unblocked, the setValue calls would start the slider timer again, and its timeout would
        // compute the curve a second time from the rounded slider positions.
        const QSignalBlocker slopeBlocker(m_sliderSlope);
        const QSignalBlocker coefficientBlocker(m_sliderCoeffi);
        m_sliderSlope->setValue(int(std::lround(slope * 1000)));
        m_sliderSlope->repaint();
        m_editSlope->setText(QString::asprintf("%.3lf", slope));
        // A typed coefficient of 0.456 shapes the curve as it is, while the slider goes to 46 and
        // the edit shows 0.46. A later slope edit reads the slider and so continues with 0.46.
        m_sliderCoeffi->setValue(int(std::lround(coefficient * 100)));
        m_sliderCoeffi->repaint();
        m_editCoeffi->setText(QString::asprintf("%.2lf", coefficient));
    }
    m_curve.chart->update();
    m_curve.panel->OnCtrlPtModify(0, 0);
    m_curve.panel->OnValueModify(false);
}

void TbxGammaView::OnSliderChangeCurveCoeffi(int)
{
    // The position is not used here; OnSliderSettled reads both sliders when the timer ends, so
    // moves of both within the delay give one curve.
    m_sliderTimer->start();
}

void TbxGammaView::OnSliderChangeCurveSlopezero(int)
{
    m_sliderTimer->start();
}

void TbxGammaView::OnSliderSettled()
{
    ApplyGamma(SliderSlope(), SliderCoefficient());
}

void TbxGammaView::OnEndEditCurveCoeffi()
{
    double typed = 0.0;
    if (!TbxCoefficientEdit::Read(m_editCoeffi, QStringLiteral("Coefficient"), typed)) {
        m_editCoeffi->setText(QString::asprintf("%.2lf", SliderCoefficient()));
        return;
    }
    if (!std::isfinite(typed))
        return;
    // The slope comes from its slider, including a move that is still waiting for the timer, so
    // ApplyGamma can stop that timer without losing the move. A typed 25 is limited to 20, slider
    // position 2000.
    ApplyGamma(SliderSlope(), std::clamp(typed, MIN_COEFFICIENT, MAX_COEFFICIENT));
}

void TbxGammaView::OnEndEditCurveSlopezero()
{
    double typed = 0.0;
    if (!TbxCoefficientEdit::Read(m_editSlope, QStringLiteral("Slope"), typed)) {
        m_editSlope->setText(QString::asprintf("%.3lf", SliderSlope()));
        return;
    }
    if (!std::isfinite(typed))
        return;
    // A typed 0 becomes 0.001, the slider's lowest position.
    ApplyGamma(std::clamp(typed, MIN_SLOPE, MAX_SLOPE), SliderCoefficient());
}

void TbxGammaView::OnClickedCheckCurveForceCorrert(bool click)
{
    if (m_curve.curve)
        m_curve.curve->constraints = click ? TbxCurve::KEEP_Y_BETWEEN_KEYS : 0;
}

void TbxGammaView::OnDataItemChanged()
{
    if (!m_typeItem)
        return;
    const double type = m_typeItem->GetValue(0);
    // A NaN on either side counts as a change.
    if (type == m_lastType)
        return;
    // Stored before the delay, so further notifications with the same type, such as one raised by
    // the page read itself, do not start another read.
    m_lastType = type;
    m_typeTimer->start();
}

void TbxGammaView::OnCurveTypeSettled()
{
    // Runs once after the type has stopped changing, so stepping quickly through several types
    // causes one page read.
    if (m_page)
        m_page->ReadPage(false);
}
