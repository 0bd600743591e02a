/*
 * Runs the panel beside a curve chart and keeps three things in step: its input boxes, the points
 * of the chart's curves and the register items bound to it. Edits change a curve first and then go
 * through OnValueModify, which fills the item of the current line, or emits a signal for the owner
 * when no items are bound. Changes coming from an item return through OnDataItemChanged into the
 * curve. Item n belongs to curve n, so items must be bound in curve order. The chart with its
 * curves and coordinate model, the mode text and the gain list have to be in place before
 * ConnectSignals.
 */
#include "curves/TbxCurveSet.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveModel.h"
#include "curves/TbxCurveModelDefs.h"
#include "curves/TbxCurvePageDefs.h"
#include "curves/TbxCurveText.h"
#include "curves/TextTypeDlg.h"
#include "regview/TbxRWPanelHost.h"
#include "regview/TbxRegFieldView.h"

#include "model/ModifyRecorder.h"
#include "model/TbxRegItem.h"
#include "util/QFileDialogEx.h"
#include "util/QStringUtils.h"
#include "util/TbxMessageBox.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxLogger.h"
#include "util/TbxWholeNumber.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A switch of the curve mode text, a whole number: on when not 0.
bool ReadSwitch(const QString &piece, bool &on)
{
    // On failure the caller's value is left as it was.
    int value = 0;
    if (!TbxFiniteNumber::ReadInt(piece, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value))
        return false;
    on = value != 0;
    return true;
}

// Nine digits fit an int and bound both the spin boxes and the values TruncToInt hands to them.
constexpr int SPIN_LIMIT = 999999999;
const QString INFORMATION_TITLE = QStringLiteral("Information");

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <typename T>
T *Named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QPushButton *NewButton(const char *name, const QString &text, QWidget *parent)
{
    return Named(new QPushButton(text, parent), name);
}

QLabel *NewLabel(const char *name, const QString &text, QWidget *parent)
{
    return Named(new QLabel(text, parent), name);
}

QSpinBox *NewSpin(const char *name, QWidget *parent)
{
    auto *spin = Named(new QSpinBox(parent), name);
    spin->setRange(-SPIN_LIMIT, SPIN_LIMIT);
    // Without tracking, a spin box emits no change signals while digits are being typed, so the
    // slots see the finished number and not each prefix of it.
    spin->setKeyboardTracking(false);
    return spin;
}

int TruncToInt(double value)
{
    // NaN and the infinities show as 0, since they have no whole-number form.
    if (!std::isfinite(value))
        return 0;
    return TbxWholeNumber::TruncIn(value, -SPIN_LIMIT, SPIN_LIMIT);
}

// Exact comparison, with no tolerance. The array must hold at least as many values as the item has
// elements.
bool SameValues(const TbxRegItem &item, const double *values)
{
    for (quint32 i = 0; i < item.GetElementCount(); ++i) {
        if (item.GetValue(i) != values[i])
            return false;
    }
    return true;
}

} // namespace

TbxCurveSet::TbxCurveSet(QWidget *parent)
    : QWidget(parent)
{
    // Everything is switched on until SetCurveMode says otherwise, so switches absent from a mode
    // text stay on.
    std::fill(std::begin(m_switches), std::end(m_switches), true);
    BuildForm();
    installEventFilter(this);
    // Has to follow BuildForm, because findChildren sees just the widgets that exist by now. The
    // filter on these inputs is what lets eventFilter swallow their wheel events.
    for (QWidget *child : findChildren<QWidget *>()) {
        if (qobject_cast<QSpinBox *>(child) || qobject_cast<QComboBox *>(child) || qobject_cast<QSlider *>(child))
            child->installEventFilter(this);
    }
}

TbxCurveSet::~TbxCurveSet()
{
    // The items outlive this call, so they must give up their binding to the panel before it goes.
    UnbindAllItems();
}

// Creates all widgets but connects nothing and fills in no data; InitControls, LayoutGroups and
// MakeConnections do that later. The chart's place, column 0 of the outer grid, stays free until
// LayoutGroups.
void TbxCurveSet::BuildForm()
{
    setObjectName(QStringLiteral("TbxCurveSet"));
    setWindowTitle(QStringLiteral("Form"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    setFont(font);

    m_outer = Named(new QGridLayout(this), "gridLayoutCurve");
    m_column = Named(new QWidget(this), "widget");
    m_column->setFixedSize(340, 480);
    m_outer->addWidget(m_column, 0, 1);
    m_columnLayout = Named(new QGridLayout(m_column), "gridLayout");
    m_columnLayout->setHorizontalSpacing(0);
    m_columnLayout->setVerticalSpacing(2);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);

    m_groupLoadSave = Named(new QGroupBox(QStringLiteral("Import &Export"), m_column), "groupLoadSave");
    auto *loadSave = new QHBoxLayout(m_groupLoadSave);
    m_btnLoad = NewButton("btnLoad", QStringLiteral("Load Data File"), m_groupLoadSave);
    m_btnSave = NewButton("btnSave", QStringLiteral("Save Data File"), m_groupLoadSave);
    loadSave->addWidget(m_btnLoad);
    loadSave->addWidget(m_btnSave);

    m_groupSwitch = Named(new QGroupBox(QStringLiteral("Switch"), m_column), "groupSwitch");
    auto *switches = new QGridLayout(m_groupSwitch);
    m_labelGain = NewLabel("labelGain", QStringLiteral("Gain:"), m_groupSwitch);
    m_comGain = Named(new QComboBox(m_groupSwitch), "comGain");
    m_labelLine = NewLabel("labelLine", QStringLiteral("Line:"), m_groupSwitch);
    m_comLine = Named(new QComboBox(m_groupSwitch), "comLine");
    switches->addWidget(m_labelGain, 0, 0);
    switches->addWidget(m_comGain, 0, 1);
    switches->addWidget(m_labelLine, 1, 0);
    switches->addWidget(m_comLine, 1, 1);

    m_groupAdjust = Named(new QGroupBox(QStringLiteral("Adjust"), m_column), "groupAdjust");
    auto *adjust = new QGridLayout(m_groupAdjust);
    m_spinX = NewSpin("spinX", m_groupAdjust);
    m_btnAddCtrlPt = NewButton("btnAddCtrlPt", QStringLiteral("Add CtrlPt"), m_groupAdjust);
    m_spinY = NewSpin("spinY", m_groupAdjust);
    m_btnSet = NewButton("btnSet", QStringLiteral("Set"), m_groupAdjust);
    m_labelPosition = NewLabel("labelPosition", QStringLiteral("Position: Out of chart"), m_groupAdjust);
    adjust->addWidget(NewLabel("labelX", QStringLiteral("X:"), m_groupAdjust), 0, 0);
    adjust->addWidget(m_spinX, 0, 1);
    adjust->addWidget(m_btnAddCtrlPt, 0, 2);
    adjust->addWidget(NewLabel("labelY", QStringLiteral("Y:"), m_groupAdjust), 1, 0);
    adjust->addWidget(m_spinY, 1, 1);
    adjust->addWidget(m_btnSet, 1, 2);
    adjust->addWidget(m_labelPosition, 2, 0, 1, 3);

    m_groupCtrlPt = Named(new QGroupBox(QStringLiteral("Control Points"), m_column), "groupCtrlPt");
    auto *ctrlPoints = new QVBoxLayout(m_groupCtrlPt);
    m_labelNumber = NewLabel("labelNumber", CONTROL_POINT_COUNT_LABEL, m_groupCtrlPt);
    m_sliderNum = Named(new QSlider(Qt::Horizontal, m_groupCtrlPt), "sliderNum");
    m_sliderNum->setPageStep(1);
    ctrlPoints->addWidget(m_labelNumber);
    ctrlPoints->addWidget(m_sliderNum);

    m_groupRefSet = Named(new QGroupBox(QStringLiteral("Reference Set"), m_column), "groupRefSet");
    auto *refSets = new QHBoxLayout(m_groupRefSet);
    m_comSets = Named(new QComboBox(m_groupRefSet), "comSets");
    m_btnSetsSave = NewButton("btnSetsSave", QStringLiteral("Save"), m_groupRefSet);
    m_btnSetsUse = NewButton("btnSetsUse", QStringLiteral("Use"), m_groupRefSet);
    // Stays disabled until the chosen set holds a saved curve for the current line.
    m_btnSetsUse->setEnabled(false);
    refSets->addWidget(m_comSets);
    refSets->addWidget(m_btnSetsSave);
    refSets->addWidget(m_btnSetsUse);

    m_groupReset = Named(new QGroupBox(QStringLiteral("Reset"), m_column), "groupReset");
    auto *reset = new QHBoxLayout(m_groupReset);
    m_btnReset = NewButton("btnReset", QStringLiteral("   Reset All Curves    "), m_groupReset);
    reset->addWidget(m_btnReset);

    m_groupMode = Named(new QGroupBox(QStringLiteral("Mode"), m_column), "groupMode");
    auto *mode = new QHBoxLayout(m_groupMode);
    m_comMode = Named(new QComboBox(m_groupMode), "comMode");
    mode->addWidget(NewLabel("labelMode", QStringLiteral("Curve Mode:"), m_groupMode));
    mode->addWidget(m_comMode);

    // The seven groups take rows 0 to 6. LayoutGroups counts on 6 being the last one when it
    // places the field row below them.
    int row = 0;
    for (QWidget *group : {static_cast<QWidget *>(m_groupLoadSave), static_cast<QWidget *>(m_groupSwitch),
                           static_cast<QWidget *>(m_groupAdjust), static_cast<QWidget *>(m_groupCtrlPt),
                           static_cast<QWidget *>(m_groupRefSet), static_cast<QWidget *>(m_groupReset),
                           static_cast<QWidget *>(m_groupMode)})
        m_columnLayout->addWidget(group, row++, 0);
}

// Switch i is read from piece i - 1, as the switches count from 1. All are numbers but the
// selector switch, whose piece is searched for the words Gain and Line. A shorter text leaves the
// remaining switches as they are.
bool TbxCurveSet::SetCurveMode(const QString &mode)
{
    std::vector<QString> pieces;
    if (!QStringUtils::StringSplit(mode, QStringLiteral(","), pieces))
        return false;
    // The switches are read in full first: a text with a switch that is no whole number changes none.
    bool on[SWITCH_MODE + 1] = {};
    // The selector piece is skipped here because it holds words, which ReadSwitch would refuse.
    for (int i = 1; i <= SWITCH_MODE && size_t(i) <= pieces.size(); ++i) {
        if (i != SWITCH_SELECTORS && !ReadSwitch(pieces[size_t(i - 1)], on[i])) {
            TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR,
                                             QStringLiteral("The curve mode \"%1\": switch %2 \"%3\" is not a whole number.\n")
                                                 .arg(mode)
                                                 .arg(i)
                                                 .arg(pieces[size_t(i - 1)]));
            return false;
        }
    }
    for (int i = 1; i <= SWITCH_MODE && size_t(i) <= pieces.size(); ++i) {
        const QString &piece = pieces[size_t(i - 1)];
        if (i == SWITCH_SELECTORS) {
            // The words are matched with regard to case and add to what is shown already: a later
            // text without Gain does not hide the gain selector again.
            m_gainShown = m_gainShown || piece.contains(QLatin1String("Gain"));
            m_lineShown = m_lineShown || piece.contains(QLatin1String("Line"));
            m_switches[i] = m_gainShown || m_lineShown;
        } else if (i == SWITCH_FIELD_ROW) {
            // The field row has a flag of its own, since it is a widget built on demand in
            // InitControls and not one of the ready-made groups.
            m_fieldRowShown = on[i];
        } else {
            m_switches[i] = on[i];
        }
    }
    return true;
}

// Just stores the values; InitControls builds the list from them, so a call after ConnectSignals
// does not change the entries.
void TbxCurveSet::SetGainList(int count, int current, int base)
{
    m_gainCount = count;
    m_gainIndex = current;
    m_gainBase = base;
}

void TbxCurveSet::BindItem(TbxRegItem *item)
{
    if (!item)
        return;
    // BindWindow is called even for an item that is in the list already. The connection and the
    // list entry are made once, as a second connection would run OnDataItemChanged twice per
    // change.
    item->BindWindow(*this);
    if (std::find(m_items.begin(), m_items.end(), item) != m_items.end())
        return;
    connect(item, SIGNAL(ItemChangeNotify(TbxRegItem *)), this, SLOT(OnDataItemChanged(TbxRegItem *)));
    // The position in this list is the index of the curve the item feeds.
    m_items.push_back(item);
}

// Undoes BindItem. Erasing moves the later items down by one, and with them the curves they are
// paired with.
void TbxCurveSet::UnbindItem(TbxRegItem *item)
{
    if (!item)
        return;
    item->UnbindWindow(*this);
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    if (found == m_items.end())
        return;
    disconnect(item, SIGNAL(ItemChangeNotify(TbxRegItem *)), this, SLOT(OnDataItemChanged(TbxRegItem *)));
    m_items.erase(found);
}

void TbxCurveSet::UnbindAllItems()
{
    // Does not go through UnbindItem, which erases from the list and would invalidate this loop's
    // iterator.
    for (TbxRegItem *item : m_items) {
        disconnect(item, SIGNAL(ItemChangeNotify(TbxRegItem *)), this, SLOT(OnDataItemChanged(TbxRegItem *)));
        item->UnbindWindow(*this);
    }
    m_items.clear();
}

// The order matters: values are filled in while no slot is connected, so setting up the boxes
// neither edits a curve nor writes an item. Meant to run once per panel, since a second run would
// append the line, mode and set entries again and double the connections.
void TbxCurveSet::ConnectSignals()
{
    if (!InitControls())
        return;
    if (m_chart)
        LayoutGroups();
    MakeConnections();
}

bool TbxCurveSet::InitControls()
{
    // Done ahead of the chart check, so the row exists even when this returns false. It shows the
    // first bound item and is built at most once.
    if (m_fieldRowShown && !m_items.empty() && !m_fieldRow) {
        m_fieldRow = new TbxRegFieldView();
        m_fieldRow->SetRegItem(m_items.front());
        m_fieldRow->InitField();
    }
    if (!m_chart || m_chart->GetCurves().empty() || !m_chart->coordinateModel)
        return false;
    const TbxCoordinateModel &model = *m_chart->coordinateModel;

    m_comGain->clear();
    // Entry i is the base times 2^i: base 1024 and count 3 list 1024, 2048 and 4096. The limit of
    // 62 keeps the shift inside a signed 64-bit number. OnCbnSelchangeComboCurveGain reads the
    // entry's text back as the upper y limit.
    for (int i = 0; i < m_gainCount; ++i)
        m_comGain->addItem(QString::number(qint64(m_gainBase) * (qint64(1) << std::clamp(i, 0, 62))));
    if (m_gainCount != 0)
        m_comGain->setCurrentIndex(m_gainIndex);

    TbxCurve *first = m_chart->GetCurves().front();
    // The first curve starts as the current one, matching index 0 of the line selector.
    first->current = true;
    for (const TbxCurve *curve : m_chart->GetCurves())
        m_comLine->addItem(curve->name);
    m_comLine->setCurrentIndex(0);

    m_spinX->setValue(TruncToInt(model.xMin));
    m_spinY->setValue(TruncToInt(model.yMin));

    if (first->model)
        m_sliderNum->setRange(first->model->minLevel, first->model->maxLevel);
    const int keys = first->KeyPointCount();
    // The slider holds a halving level and not a count: 9 key points give log2 of about 3.17,
    // hence level 3. The guard above avoids the logarithm of 0.
    if (keys > 0)
        m_sliderNum->setValue(int(std::log2(double(keys))));
    ShowControlPointCount(keys);

    // Indexed by set and then by curve, with empty vectors meaning nothing saved. The second size
    // is fixed here, so curves added to the chart afterwards have no place in the sets.
    m_referenceSets.assign(REFERENCE_SETS,
                           std::vector<std::vector<TbxCurvePoint>>(m_chart->GetCurves().size()));
    m_comMode->addItems({QStringLiteral("Log-Log"), QStringLiteral("Linear-Log")});
    m_comMode->setCurrentIndex(0);
    for (int s = 1; s <= REFERENCE_SETS; ++s)
        m_comSets->addItem(QStringLiteral("Set%1").arg(s));
    return true;
}

// Places the chart and the optional field row, then removes what the mode text switched off. All
// groups exist already; hiding them keeps their pointers valid for the slots.
void TbxCurveSet::LayoutGroups()
{
    int lastRow = 6;
    if (m_fieldRowShown && m_fieldRow)
        m_columnLayout->addWidget(m_fieldRow, ++lastRow, 0);
    m_outer->addWidget(m_chart, 0, 0);
    m_outer->addWidget(m_column, 0, 1);

    const std::pair<int, QWidget *> groups[] = {
        {SWITCH_IMPORT_EXPORT, m_groupLoadSave}, {SWITCH_CTRL_POINTS, m_groupCtrlPt},
        {SWITCH_REFERENCE_SETS, m_groupRefSet}, {SWITCH_RESET, m_groupReset}, {SWITCH_MODE, m_groupMode}};
    for (const auto &group : groups) {
        if (!m_switches[group.first])
            HideGroup(group.second);
    }
    if (m_switches[SWITCH_SELECTORS]) {
        // Gain and line share one group, so each pair of label and box is hidden by itself.
        if (!m_gainShown) {
            m_labelGain->hide();
            m_comGain->hide();
        }
        if (!m_lineShown) {
            m_labelLine->hide();
            m_comLine->hide();
        }
    } else {
        HideGroup(m_groupSwitch);
    }
    if (m_switches[SWITCH_ADJUST])
        OnEnChangeEditCh1X(QString());
    else
        HideGroup(m_groupAdjust);
    // The stretching spacer below the last row takes up spare height, which keeps the groups
    // together at the top.
    m_columnLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), lastRow + 2, 0);
}

void TbxCurveSet::HideGroup(QWidget *group)
{
    // The zero maximum stays in force after hide(), so show() alone would not bring the group back
    // to a visible size.
    group->setMaximumSize(0, 0);
    group->hide();
}

// These connections are matched by text at run time. Renaming a slot or changing its parameters
// still compiles, but the connection then fails with no more than a warning. The chart must be set
// by now.
void TbxCurveSet::MakeConnections()
{
    connect(m_btnLoad, SIGNAL(released()), this, SLOT(OnBnClickedButtonCurveImport()));
    connect(m_btnSave, SIGNAL(released()), this, SLOT(OnBnClickedButtonCurveExport()));
    connect(m_btnAddCtrlPt, SIGNAL(released()), this, SLOT(OnBnClickedButtonCh1Add()));
    connect(m_btnSet, SIGNAL(released()), this, SLOT(OnBnClickedButtonCh1Set()));
    connect(m_btnSetsSave, SIGNAL(released()), this, SLOT(OnBnClickedButtonCurveRefSave()));
    connect(m_btnSetsUse, SIGNAL(released()), this, SLOT(OnBnClickedButtonCurveRefUse()));
    connect(m_btnReset, SIGNAL(released()), this, SLOT(OnBnClickedButtonCurveReset()));
    connect(m_comGain, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboCurveGain(int)));
    connect(m_comLine, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboCurveSwitch(int)));
    connect(m_comSets, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboCurveRefSet(int)));
    connect(m_comMode, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboCurveMode(int)));
    connect(m_spinX, SIGNAL(textChanged(QString)), this, SLOT(OnEnChangeEditCh1X(QString)));
    // Fires for setValue from code as well as for typing. Slots that show a value without meaning
    // an edit therefore have to block the box's signals.
    connect(m_spinY, SIGNAL(textChanged(QString)), this, SLOT(OnEnChangeEditCh1Y(QString)));
    connect(m_sliderNum, SIGNAL(valueChanged(int)), this, SLOT(OnHScroll(int)));
    connect(m_chart, SIGNAL(CurveCtrlPtMove(double, double)), this, SLOT(OnCtrlPtMove(double, double)));
    connect(m_chart, SIGNAL(CurveCtrlPtModify(int, int)), this, SLOT(OnCtrlPtModify(int, int)));
    connect(m_chart, SIGNAL(CurveSelectChange(int, int)), this, SLOT(OnSelectChange(int, int)));
    connect(m_chart, SIGNAL(CurveMouseMove(double, double)), this, SLOT(OnMouseMove(double, double)));
    connect(m_chart, SIGNAL(CurveMouseOutOfChart()), this, SLOT(OnMouseOutOfChart()));
    connect(m_chart, SIGNAL(CurveValueModify(bool)), this, SLOT(OnValueModify(bool)));
    // The recorder is a single shared object, so a record reaches every connected panel, whichever
    // item it is about.
    connect(ModifyRecorder::getInstance(), SIGNAL(ModifyRec(TbxRegItem &, const double *)), this,
            SLOT(OnModifyRecord(TbxRegItem &, const double *)));
}

// Sees events of the panel itself and of its spin boxes, combo boxes and sliders. Apart from the
// wheel events it swallows, events go on to their target.
bool TbxCurveSet::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Return ends typing in a coordinate box: moving the focus to the chart makes the spin box
        // take over the typed text.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return && m_chart &&
            (m_spinX->hasFocus() || m_spinY->hasFocus()))
            m_chart->setFocus(Qt::OtherFocusReason);
        break;
    case QEvent::Wheel:
        // Keeps scrolling with the pointer over an input from changing its value, and through it
        // the curve.
        if (qobject_cast<QSpinBox *>(watched) || qobject_cast<QComboBox *>(watched) || qobject_cast<QSlider *>(watched))
            return true;
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_chart)
            m_chart->setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Null when there is no chart or when the index matches no curve, including the -1 of an empty
// line selector. The slots use this as their check, so a result other than null also proves that
// m_chart is set.
TbxCurve *TbxCurveSet::GetCurrentCurve() const
{
    const int line = GetCurrentLineIndex();
    if (!m_chart || line < 0 || size_t(line) >= m_chart->GetCurves().size())
        return nullptr;
    return m_chart->GetCurves()[size_t(line)];
}

int TbxCurveSet::GetCurrentLineIndex() const
{
    return m_lineShown ? m_comLine->currentIndex() : 0;
}

double TbxCurveSet::KeyStep() const
{
    const double unit = m_chart && m_chart->coordinateModel ? m_chart->coordinateModel->unit : 1.0;
    // Must not be 0, as OnEnChangeEditCh1X divides by it.
    return unit == 0 ? 1.0 : unit;
}

void TbxCurveSet::ShowControlPointCount(int count)
{
    m_labelNumber->setText(QStringLiteral("%1 %2").arg(CONTROL_POINT_COUNT_LABEL).arg(count));
}

// Null before InitControls has sized the sets and for a set or line out of range. The pointer
// refers into m_referenceSets itself, so writing through it changes the saved set.
std::vector<TbxCurvePoint> *TbxCurveSet::ReferenceVector(int s)
{
    const int line = GetCurrentLineIndex();
    if (s < 0 || size_t(s) >= m_referenceSets.size() || line < 0 || size_t(line) >= m_referenceSets[size_t(s)].size())
        return nullptr;
    return &m_referenceSets[size_t(s)][size_t(line)];
}

void TbxCurveSet::OnCbnSelchangeComboCurveSwitch(int cur)
{
    if (!m_chart)
        return;
    const std::vector<TbxCurve *> &curves = m_chart->GetCurves();
    // Leaves one curve marked as current, or none for an index of -1.
    for (size_t i = 0; i < curves.size(); ++i)
        curves[i]->current = int(i) == cur;
    m_chart->repaint();
    OnEnChangeEditCh1X(QString());
    // What is saved depends on set and line together, so the button is updated here as well as
    // when another set is chosen.
    if (const std::vector<TbxCurvePoint> *saved = ReferenceVector(m_comSets->currentIndex()))
        m_btnSetsUse->setEnabled(!saved->empty());
}

// The lower limit is scaled relative to the previous gain, while the upper one is read from the
// entry and held to homeYMax. Going from index 1 to 3 multiplies yMin by 2^2 = 4.
void TbxCurveSet::OnCbnSelchangeComboCurveGain(int cur)
{
    if (!m_chart || !m_chart->coordinateModel || cur < 0)
        return;
    TbxCoordinateModel &model = *m_chart->coordinateModel;
    model.yMin *= std::ldexp(1.0, cur - m_gainIndex);
    double gain = 0.0;
    if (TbxFiniteNumber::ReadDouble(m_comGain->itemText(cur), gain) == TbxFiniteNumber::NUMBER)
        model.yMax = std::min(gain, model.homeYMax);
    // Narrowing the range can change the shown value, which then runs OnEnChangeEditCh1Y; hence
    // the model's limits are set before this.
    m_spinY->setRange(TruncToInt(model.yMin), TruncToInt(model.yMax));
    m_chart->repaint();
    // Updated last, because the scaling above needs the old index.
    m_gainIndex = cur;
}

// Treats the number as a point index, limits it to the first curve's points and moves on to the
// point that FindNearestPoint gives. Typing 300 with 257 points asks for the point nearest to 256.
// It then updates both buttons and the y box for that point.
void TbxCurveSet::OnEnChangeEditCh1X(const QString &str)
{
    TbxCurve *curve = GetCurrentCurve();
    if (!curve || !m_chart->coordinateModel)
        return;
    const TbxCurve *first = m_chart->GetCurves().front();
    const int n = first->model ? first->model->pointCount : int(first->points.size());
    int typed = 0;
    if (!TbxFiniteNumber::ReadInt(str, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), typed))
        return; // not a point number (yet): the selection stays
    const int a = std::clamp(typed, 0, std::max(0, n - 1));
    const int index = curve->FindNearestPoint(a);
    const TbxCurvePoint *point = curve->GetPoint(index);
    if (!point)
        return;
    const bool key = point->IsKey();
    // A point can be added if it is no key point yet and the curve has not reached its limit of
    // key points. Set needs the opposite, an existing key point.
    m_btnAddCtrlPt->setEnabled(curve->KeyPointCount() == curve->maxKeyPoints ? false : !key);
    m_btnSet->setEnabled(key);
    {
        // Writing the corrected index back would otherwise enter this slot again.
        const QSignalBlocker silence(m_spinX);
        m_spinX->setValue(index);
    }
    // Shows y as steps above yMin: with yMin 0 and a unit of 4, y = 100 shows as 25. The box is
    // not blocked, so a changed text runs OnEnChangeEditCh1Y next.
    m_spinY->setValue(TruncToInt((point->y - m_chart->coordinateModel->yMin) / KeyStep()));
}

// Ignores its argument and reads the box's value, turns the steps back into a y within the model's
// limits and gives it to the selected point. OnValueModify then carries the curve to the item.
void TbxCurveSet::OnEnChangeEditCh1Y(const QString &)
{
    if (!m_chart || !m_chart->coordinateModel)
        return;
    const TbxCoordinateModel &model = *m_chart->coordinateModel;
    const double y = std::clamp(m_spinY->value() * KeyStep() + model.yMin, model.yMin, model.yMax);
    {
        // The slot is connected to this very box, so setting it unblocked would call the slot
        // again.
        const QSignalBlocker silence(m_spinY);
        m_spinY->setValue(TruncToInt(y));
    }
    TbxCurve *curve = GetCurrentCurve();
    if (!curve)
        return;
    curve->UpdateKeyPoint(m_spinX->value(), QPointF(0, y), model.yMin, model.yMax);
    m_chart->repaint();
    OnValueModify(false);
}

void TbxCurveSet::OnBnClickedButtonCh1Set()
{
    if (!m_chart || !m_chart->coordinateModel)
        return;
    const TbxCoordinateModel &model = *m_chart->coordinateModel;
    const double y = m_spinY->value() * KeyStep() + model.yMin;
    TbxCurve *curve = GetCurrentCurve();
    if (curve) {
        curve->UpdateKeyPoint(m_spinX->value(), QPointF(0, y), model.yMin, model.yMax);
        // The curve may settle on another y than the one asked for, so the point is read back and
        // the box shows what was really stored.
        if (const TbxCurvePoint *point = curve->GetPoint(m_spinX->value()); point && point->y != y)
            m_spinY->setValue(TruncToInt(point->y));
    }
    m_chart->repaint();
    OnValueModify(false);
}

void TbxCurveSet::OnBnClickedButtonCh1Add()
{
    TbxCurve *curve = GetCurrentCurve();
    const int index = m_spinX->value();
    // Asked before the point is touched, so a refused point keeps its state.
    if (!curve || !curve->CanChangeKeyPoints(TbxCurve::ADD_KEY, index))
        return;
    TbxCurvePoint *point = curve->GetPoint(index);
    if (!point)
        return;
    // Just the flag changes; the point keeps its y, and so the curve does not jump when a key
    // point is added.
    point->yMovable = 1;
    m_chart->repaint();
    OnCtrlPtModify(GetCurrentLineIndex(), index);
}

void TbxCurveSet::OnCtrlPtModify(int lineIndex, int pointIndex)
{
    // An index of -1 stands for no point, which leaves nothing to refresh.
    if (lineIndex == -1 || pointIndex == -1)
        return;
    // Runs the index slot again with the unchanged text to update the Add and Set buttons, since
    // the point may have become a key point or ceased to be one.
    OnEnChangeEditCh1X(m_spinX->text());
    emit CurveCtrlPtModify(TbxRWPanelHost::IsAutoWrite(), GetCurrentLineIndex());
}

void TbxCurveSet::OnSelectChange(int lineIndex, int pointIndex)
{
    if (!m_chart || lineIndex < 0 || size_t(lineIndex) >= m_chart->GetCurves().size())
        return;
    const TbxCurvePoint *point = m_chart->GetCurves()[size_t(lineIndex)]->GetPoint(pointIndex);
    if (!point)
        return;
    // Selecting a point is no edit. Without the blockers the new y would run OnEnChangeEditCh1Y,
    // which writes to the curve and the item.
    const QSignalBlocker silenceX(m_spinX);
    const QSignalBlocker silenceY(m_spinY);
    m_spinX->setValue(TruncToInt(point->x));
    m_spinY->setValue(TruncToInt(point->y));
}

void TbxCurveSet::OnCtrlPtMove(double, double y)
{
    // Deliberately left unblocked: the changed text runs OnEnChangeEditCh1Y, and by that way the
    // moved point reaches OnValueModify.
    m_spinY->setValue(TruncToInt(y));
}

// Level val stands for 2^val + 1 standard key points, limited to the points there are. Level 4
// shows 17; level 8 on a curve of 256 points shows 256 and not 257.
void TbxCurveSet::OnHScroll(int val)
{
    TbxCurve *curve = GetCurrentCurve();
    if (!curve)
        return;
    curve->SetKeyPoints(val, false, true);
    m_chart->repaint();
    const int count = curve->model ? curve->model->pointCount : int(curve->points.size());
    // Levels that do not fit the shift count as all points.
    const qint64 standard = val >= 0 && val < 31 ? (qint64(1) << val) + 1 : qint64(count);
    ShowControlPointCount(int(std::min<qint64>(count, standard)));
}

void TbxCurveSet::OnMouseMove(double x, double y)
{
    // Rounds to the nearest whole number, so 12.6 shows as 13. Values that are not finite show as
    // 0, as converting them would be undefined.
    const auto whole = [](double v) { return std::isfinite(v) ? quint32(qint64(std::trunc(v + 0.5))) : 0u; };
    m_labelPosition->setText(QStringLiteral("Position: X = %1, Y = %2").arg(whole(x)).arg(whole(y)));
}

void TbxCurveSet::OnMouseOutOfChart()
{
    m_labelPosition->setText(QStringLiteral("Position: Out of chart"));
}

// The end of most edits. True asks for a board write in any case, while false leaves it to the
// auto-write setting.
void TbxCurveSet::OnValueModify(bool autoWrite)
{
    if (!autoWrite)
        autoWrite = TbxRWPanelHost::IsAutoWrite();
    const int line = GetCurrentLineIndex();
    if (m_items.empty()) {
        // With one curve the owner is told which panel changed, otherwise which line did.
        if (m_chart && m_chart->GetCurves().size() < 2)
            emit CurveValueModify(autoWrite, *this);
        else
            emit CurveValueModify(autoWrite, line);
        return;
    }
    TbxCurve *curve = GetCurrentCurve();
    if (!curve || line < 0 || size_t(line) >= m_items.size())
        return;
    TbxRegItem *item = m_items[size_t(line)];
    // All values are set first and announced once below, so listeners do not see a half-updated
    // item. Rounding is half up: 10.5 becomes 11 and -2.5 becomes -2.
    for (size_t j = 0; j < curve->points.size() && j <= size_t(INT_MAX); ++j)
        item->SetValue(std::floor(curve->points[j].y + 0.5), int(j), false);
    item->OnValueChange(autoWrite, this);
    item->NotifyChange();
}

// Copies an item's values into the y of its curve. Points beyond the item's length keep their y,
// and x is not touched. It does not call OnValueModify, so a change coming from an item is not
// sent back to it.
void TbxCurveSet::OnDataItemChanged(TbxRegItem *item)
{
    if (!m_chart)
        return;
    const std::vector<TbxCurve *> &curves = m_chart->GetCurves();
    for (size_t i = 0; i < m_items.size() && i < curves.size(); ++i) {
        if (m_items[i] != item)
            continue;
        std::vector<TbxCurvePoint> &points = curves[i]->points;
        const size_t count = std::min<size_t>(points.size(), item->GetValueNum());
        for (size_t j = 0; j < count; ++j)
            points[j].y = item->GetValue(quint32(j));
    }
    m_chart->repaint();
}

// The item need not be bound to this panel, as no membership is checked. Comparing first is what
// limits the change and its auto-write to one panel.
void TbxCurveSet::OnModifyRecord(TbxRegItem &item, const double *value)
{
    // Every panel sees every record; the first applies it, the others find it applied.
    if (!value || SameValues(item, value))
        return;
    item.FromRecord(value);
    if (TbxRWPanelHost::IsAutoWrite())
        item.TriggerAutoWrite();
}

void TbxCurveSet::OnCbnSelchangeComboCurveRefSet(int cur)
{
    if (const std::vector<TbxCurvePoint> *saved = ReferenceVector(cur))
        m_btnSetsUse->setEnabled(!saved->empty());
}

// The first save copies the whole curve. Later ones overwrite in place, so the set keeps its first
// length: saving 17 points over 33 replaces the first 17 and keeps the other 16.
void TbxCurveSet::OnBnClickedButtonCurveRefSave()
{
    std::vector<TbxCurvePoint> *saved = ReferenceVector(m_comSets->currentIndex());
    TbxCurve *curve = GetCurrentCurve();
    if (!saved || !curve)
        return;
    if (saved->empty())
        *saved = curve->points;
    else
        std::copy_n(curve->points.begin(), std::min(saved->size(), curve->points.size()), saved->begin());
    m_btnSetsUse->setEnabled(true);
}

void TbxCurveSet::OnBnClickedButtonCurveRefUse()
{
    const std::vector<TbxCurvePoint> *saved = ReferenceVector(m_comSets->currentIndex());
    TbxCurve *curve = GetCurrentCurve();
    if (!saved || !curve)
        return;
    // Whole points are copied back, key-point state included. The curve keeps its own length,
    // since just the part common to both is replaced.
    std::copy_n(saved->begin(), std::min(saved->size(), curve->points.size()), curve->points.begin());
    m_chart->repaint();
    // True sends the restored curve to the board even with auto-write off.
    OnValueModify(true);
}

// Without items the owner does the reset. Otherwise the items receive a straight line over the
// model's range; the curves' own points are not written here and follow through OnDataItemChanged
// when an item reports its change.
void TbxCurveSet::OnBnClickedButtonCurveReset()
{
    if (m_items.empty()) {
        emit CurveResetAll(*this);
        return;
    }
    if (!m_chart || !m_chart->coordinateModel)
        return;
    const TbxCoordinateModel &model = *m_chart->coordinateModel;
    // The x range must not be empty. With a y range of 4095 over an x range of 128, the point at x
    // = 64 gets 2047.5, rounded to 2048.
    const double slope = (model.yMax - model.yMin) / (model.xMax - model.xMin);
    const std::vector<TbxCurve *> &curves = m_chart->GetCurves();
    const size_t count = std::min(m_items.size(), curves.size());
    const bool autoWrite = TbxRWPanelHost::IsAutoWrite();
    for (size_t i = 0; i < count; ++i) {
        TbxRegItem *item = m_items[i];
        const std::vector<TbxCurvePoint> &points = curves[i]->points;
        for (size_t j = 0; j < points.size(); ++j)
            item->SetValue(std::floor(points[j].x * slope + 0.5), int(j), false);
        // The board write goes out once, with the last item.
        item->OnValueChange(i + 1 == count ? autoWrite : false, this);
        item->NotifyChange();
    }
}

// Keeps the index, 0 for Log-Log and 1 for Linear-Log, and leaves the conversion to whoever
// receives the signal, sent once per bound item.
void TbxCurveSet::OnCbnSelchangeComboCurveMode(int cur)
{
    m_curveMode = cur;
    for (TbxRegItem *item : m_items)
        emit ItemChangeNotify(*item);
}

void TbxCurveSet::OnBnClickedButtonCurveExport()
{
    if (m_items.empty())
        emit CurveExport(*this);
    else
        ExportCurveText(m_items);
}

// Leaves without writing when the dialog is not confirmed. The suggested file name is built from
// the chart title, with spaces turned into underscores, the type name and the current time.
void TbxCurveSet::ExportCurveText(std::vector<TbxRegItem *> items)
{
    TextTypeDlg dialog;
    dialog.InitDialog();
    if (!dialog.Run())
        return;
    const int type = std::clamp(dialog.saveType, 0, 2);
    const QString title = m_chart ? m_chart->title : QString();
    QString name = title;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    // Passing all three texts in one arg call fills the places together, so a percent sign with a
    // digit in the title is not taken for a place.
    QString path = QStringLiteral("%1_Data_%2_%3.txt")
                       .arg(name, TbxCurveText::TypeName(type),
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    QFileDialogEx::CallSave(TEXT_FILE_SUFFIX, TEXT_FILE_FILTER, path);
    const TbxCoordinateModel *model = m_chart ? m_chart->coordinateModel : nullptr;
    const double range = model ? model->yMax - model->yMin : 0.0;
    // The chart title alone decides this, compared without regard to case.
    const bool gamma = title.compare(QLatin1String("Gamma"), Qt::CaseInsensitive) == 0;
    if (TbxCurveText::WriteCurveText(path, type, items, range, gamma))
        TbxMessageBox::Information(INFORMATION_TITLE, QStringLiteral("Successfully saved the text file."));
}

bool TbxCurveSet::ImportCurveText(int count, double scale, std::vector<double> &out)
{
    return TbxCurveText::ImportCurveText(count, scale, out);
}

void TbxCurveSet::OnBnClickedButtonCurveImport()
{
    if (m_items.empty()) {
        emit CurveImport(*this);
        return;
    }
    // Summed in 64 bits and limited afterwards, so many long items cannot overflow the int that
    // the import takes.
    qint64 total = 0;
    for (const TbxRegItem *item : m_items)
        total += item->GetValueNum();
    const TbxCoordinateModel *model = m_chart ? m_chart->coordinateModel : nullptr;
    const double scale = model ? model->yMax - model->yMin : 0.0;
    std::vector<double> values;
    // A failed import leaves here before an item has been changed.
    if (!ImportCurveText(int(std::min<qint64>(total, INT_MAX)), scale, values))
        return;
    // Runs on across the items, which share one list of values: with two items of 129 values, the
    // second starts at value 129. If the list ends early, the remaining elements keep what they
    // had.
    size_t next = 0;
    for (size_t n = 0; n < m_items.size(); ++n) {
        TbxRegItem *item = m_items[n];
        const quint32 count = item->GetValueNum();
        for (quint32 k = 0; k < count; ++k, ++next) {
            if (next < values.size())
                item->SetValue(std::floor(values[next] + 0.5), int(k), false);
        }
        // The last item's change queues the board write whatever the auto-write setting.
        item->OnValueChange(n + 1 == m_items.size(), this);
        item->NotifyChange();
    }
    TbxMessageBox::Information(INFORMATION_TITLE, QStringLiteral("Successfully imported the text file."));
}
