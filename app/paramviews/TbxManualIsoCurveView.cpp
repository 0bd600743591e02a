/*
 * Shows and edits curves whose points are stored in a manual item and an ISO item of a register
 * page. The constructor builds the selector rows, SetRegPage then finds the items and creates the
 * panels, and InitConnections must come after that because it connects those panels and items.
 * Values travel from the shown item into the curve's points through ShowItemValues, and back
 * through WriteShownItem after an edit. Reset and import write to the items directly and may cover
 * both of them. The selector's index decides which item is shown, and that choice steers loading,
 * editing and undo records.
 */
#include "paramviews/TbxManualIsoCurveView.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveModel.h"
#include "curves/TbxCurveModelDefs.h"
#include "curves/TbxCurveSet.h"
#include "curves/TbxCurveText.h"
#include "curves/TextTypeDlg.h"
#include "regview/TbxRWPanelHost.h"

#include "model/ModifyRecorder.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "util/QFileDialogEx.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxMessageBox.h"
#include "util/TbxFiniteNumber.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSpacerItem>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The page's switch parameter: a decimal integer or a finite real, by the view; on when not 0.
bool ReadSwitch(const QString &text, const QString &key, bool integer, bool &on, QString &error)
{
    // The field carries the parameter's name into the error text, which SetRegPage shows to the
    // user. On failure the caller's switch value is left as it was.
    const TbxFiniteNumber::Field field(QStringLiteral("The page parameter %1").arg(key));
    if (integer) {
        int value = 0;
        if (!TbxFiniteNumber::ReadIntIn(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), field,
                                        value, error))
            return false;
        on = value != 0;
        return true;
    }
    double value = 0.0;
    if (!TbxFiniteNumber::ReadDoubleIn(text, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                                       field, value, error))
        return false;
    on = value != 0;
    return true;
}

// Compares exactly, without a tolerance. The array must hold at least as many values as the item
// has elements.
bool SameValues(const TbxRegItem &item, const double *values)
{
    for (quint32 i = 0; i < item.GetElementCount(); ++i) {
        if (item.GetValue(i) != values[i])
            return false;
    }
    return true;
}

// Moves the view's binding from one item to the other; either may be null.
void Rebind(QWidget &view, TbxRegItem *from, TbxRegItem *to)
{
    if (from)
        from->UnbindWindow(view);
    if (to)
        to->BindWindow(view);
}

} // namespace

// Leaves the gain fields at 0, which means no gain list; WithGains adds one.
TbxManualIsoCurveSpec TbxManualIsoCurveSpec::Make(const QString &keyName, const QString &manualKey,
                                                  const QString &isoKey, const QString &coordinateKey,
                                                  const char *rowName, const char *layoutName, const char *labelName,
                                                  const char *selectorName, const QString &panelMode)
{
    TbxManualIsoCurveSpec curve;
    curve.keyName = keyName;
    curve.manualKey = manualKey;
    curve.isoKey = isoKey;
    curve.coordinateKey = coordinateKey;
    curve.rowName = QLatin1String(rowName);
    curve.layoutName = QLatin1String(layoutName);
    curve.labelName = QLatin1String(labelName);
    curve.selectorName = QLatin1String(selectorName);
    curve.panelMode = panelMode;
    return curve;
}

// Returns the object itself, so it can be chained onto Make. In that case the reference points to
// a temporary, and the result has to be copied within the same expression.
TbxManualIsoCurveSpec &TbxManualIsoCurveSpec::WithGains(int count, int index, int base)
{
    gainCount = count;
    gainIndex = index;
    gainBase = base;
    return *this;
}

// The view keeps a reference to the spec, not a copy, so the spec must outlive the view. m_curves
// gets one entry per spec curve, and the same index is used for both lists everywhere.
TbxManualIsoCurveView::TbxManualIsoCurveView(const TbxManualIsoViewSpec &spec, QWidget *parent)
    : TbxScrollParamView(parent)
    , m_spec(spec)
    , m_curveModel(std::make_unique<TbxCurveModel>())
{
    m_curves.resize(spec.curves.size());
    m_used = int(m_curves.size());
    for (Curve &curve : m_curves)
        curve.coordinates = std::make_unique<TbxCoordinateModel>();
    BuildForm();
}

// Unbinds both items, since either can be the bound one depending on the selector. The panels are
// deleted here by hand because their charts hold raw pointers to the curves and coordinate models
// owned by m_curves. Left to the parent widget, they would be destroyed only after those objects
// were gone.
TbxManualIsoCurveView::~TbxManualIsoCurveView()
{
    for (const Curve &curve : m_curves) {
        if (curve.manual)
            curve.manual->UnbindWindow(*this);
        if (curve.iso)
            curve.iso->UnbindWindow(*this);
        delete curve.panel;
    }
}

// Creates a selector row for every curve of the spec, before it is known how many the page uses.
// The rows get their grid places later, in PlaceSelectors.
void TbxManualIsoCurveView::BuildForm()
{
    m_form.Build(*this, m_spec.objectName, m_spec.form);
    for (size_t k = 0; k < m_curves.size(); ++k) {
        const TbxManualIsoCurveSpec &spec = m_spec.curves[k];
        auto *row = new QWidget(m_form.inner);
        row->setObjectName(spec.rowName);
        auto *layout = new QHBoxLayout(row);
        layout->setObjectName(spec.layoutName);
        auto *label = new QLabel(m_spec.selectorLabel, row);
        label->setObjectName(spec.labelName);
        auto *selector = new QComboBox(row);
        selector->setObjectName(spec.selectorName);
        layout->addWidget(label);
        layout->addWidget(selector);
        // The expanding spacer takes up the spare width, keeping label and selector at the left.
        layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        row->setFocusPolicy(Qt::ClickFocus);
        m_curves[k].row = row;
        m_curves[k].selector = selector;
    }
}

// Like the other indexed getters, gives null for an index out of range, and also for a curve the
// page has not filled. The sign is tested before the cast, as -1 would become a huge size_t.
TbxRegItem *TbxManualIsoCurveView::GetManualItem(int k) const
{
    return k >= 0 && size_t(k) < m_curves.size() ? m_curves[size_t(k)].manual : nullptr;
}

TbxRegItem *TbxManualIsoCurveView::GetIsoItem(int k) const
{
    return k >= 0 && size_t(k) < m_curves.size() ? m_curves[size_t(k)].iso : nullptr;
}

TbxCurveSet *TbxManualIsoCurveView::GetPanel(int k) const
{
    return k >= 0 && size_t(k) < m_curves.size() ? m_curves[size_t(k)].panel : nullptr;
}

TbxCurveCtrl *TbxManualIsoCurveView::GetChart(int k) const
{
    return k >= 0 && size_t(k) < m_curves.size() ? m_curves[size_t(k)].chart : nullptr;
}

TbxCurve *TbxManualIsoCurveView::GetCurve(int k) const
{
    return k >= 0 && size_t(k) < m_curves.size() ? m_curves[size_t(k)].curve.get() : nullptr;
}

QComboBox *TbxManualIsoCurveView::GetSelector(int k) const
{
    return k >= 0 && size_t(k) < m_curves.size() ? m_curves[size_t(k)].selector : nullptr;
}

QWidget *TbxManualIsoCurveView::GetSelectorRow(int k) const
{
    return k >= 0 && size_t(k) < m_curves.size() ? m_curves[size_t(k)].row : nullptr;
}

// Only the switched curve depends on the switch. With switchedCurve 2 and the switch off, curves 0
// and 1 give true and curve 2 gives false; with the default of -1 every curve gives true.
bool TbxManualIsoCurveView::IsIsoIncluded(int k) const
{
    return k != m_spec.switchedCurve || m_switchOn;
}

// An empty combo box reports index -1, which the clamp turns into the manual row 0. The index k is
// not checked here, unlike in the public getters.
int TbxManualIsoCurveView::SelectedRow(int k) const
{
    const QComboBox *selector = m_curves[size_t(k)].selector;
    return selector ? std::clamp(selector->currentIndex(), 0, ISO_LEVELS) : 0;
}

// Follows the selector, not the current binding: index 0 or -1 means the manual item, anything
// higher the ISO item.
TbxRegItem *TbxManualIsoCurveView::GetShownItem(int k) const
{
    if (k < 0 || size_t(k) >= m_curves.size())
        return nullptr;
    const Curve &curve = m_curves[size_t(k)];
    return curve.selector && curve.selector->currentIndex() > 0 ? curve.iso : curve.manual;
}

// Falls back to 0 when no panel matches, so the slots can index m_curves with the result directly,
// provided there is at least one curve.
int TbxManualIsoCurveView::PanelIndex(const TbxCurveSet &panel) const
{
    for (size_t k = 0; k < m_curves.size(); ++k) {
        if (m_curves[k].panel == &panel)
            return int(k);
    }
    return 0;
}

// The order matters: the count sets m_used, which the later steps loop over, and BindItems already
// reads the switch. Curves need their items for the first load, and placing needs the panels. A
// false return can leave some items bound; the destructor releases them.
bool TbxManualIsoCurveView::SetRegPage(TbxRegPage *page)
{
    m_page = page;
    if (!m_page || m_curves.empty() || !ReadCurveCount())
        return false;
    if (!m_spec.switchKey.isEmpty()) {
        const QString value = m_page->QueryParameter(m_spec.switchKey);
        QString error;
        // An empty parameter is no error; it leaves the switch at its current state, which is off
        // at first.
        if (!value.isEmpty() && !ReadSwitch(value, m_spec.switchKey, m_spec.switchAsInteger, m_switchOn, error)) {
            TbxMessageBox::Error(m_spec.text.errorTitle, error);
            return false;
        }
    }
    if (!BindItems() || !CreateCurves())
        return false;
    PlaceSelectors();
    return true;
}

bool TbxManualIsoCurveView::ReadCurveCount()
{
    if (m_spec.countKey.isEmpty())
        return true;
    int count = 0;
    // With four curves in the spec, "3" uses the first three, while 0 and 5 are out of range and
    // make SetRegPage fail.
    if (!TbxFiniteNumber::ReadInt(m_page->QueryParameter(m_spec.countKey), 1, int(m_curves.size()), count))
        return false;
    m_used = count;
    return true;
}

bool TbxManualIsoCurveView::BindItems()
{
    QStringList entries;
    // Each level doubles the one before: level 0 gives 100, level 3 gives 800 and level 15 gives
    // 3276800. The "%.0f" format keeps the large values free of an exponent.
    for (int level = 0; level < ISO_LEVELS; ++level)
        entries << m_spec.isoEntryPrefix + QString::asprintf("%.0f", 100.0 * std::ldexp(1.0, level));
    for (size_t k = 0; k < size_t(m_used); ++k) {
        Curve &curve = m_curves[k];
        const TbxManualIsoCurveSpec &spec = m_spec.curves[k];
        // The lookup takes two steps: the spec's key names a page parameter, and that parameter's
        // text names the item.
        curve.manual = m_page->QueryItem(m_page->QueryParameter(spec.manualKey));
        curve.iso = m_page->QueryItem(m_page->QueryParameter(spec.isoKey));
        if (!curve.manual || !curve.iso)
            return false;
        // Only the manual item is bound, matching the selector's starting index 0. ShowItemValues
        // moves the binding when another row is chosen.
        curve.manual->BindWindow(*this);
        // The manual entry must come first, so that selector index 0 is the manual set and index n
        // is ISO level n - 1. The index arithmetic for the ISO item relies on this.
        curve.selector->addItem(QStringLiteral("Manual"));
        curve.selector->addItems(entries);
        curve.selector->setCurrentIndex(0);
    }
    if (m_spec.switchedCurve >= 0 && m_spec.switchedCurve < m_used && m_switchOn)
        m_curves[size_t(m_spec.switchedCurve)].row->show();
    return true;
}

bool TbxManualIsoCurveView::CreateCurves()
{
    // One curve model is read once and shared by all the curves, whereas each curve reads its own
    // coordinate model.
    if (!m_curveModel->FromString(m_page->QueryParameter(m_spec.curveModelKey)))
        return false;
    for (size_t k = 0; k < size_t(m_used); ++k) {
        Curve &curve = m_curves[k];
        const TbxManualIsoCurveSpec &spec = m_spec.curves[k];
        if (!curve.coordinates->FromString(m_page->QueryParameter(spec.coordinateKey)))
            return false;
        // Stays hidden until PlaceSelectors has put it into the grid.
        curve.panel = new TbxCurveSet(m_form.inner);
        curve.panel->hide();
        curve.chart = new TbxCurveCtrl(curve.panel);
        curve.chart->title = m_page->QueryParameter(m_spec.titleKeyFormat.arg(k));
        // The chart only borrows the coordinate model, and below the curve; m_curves keeps owning
        // both.
        curve.chart->coordinateModel = curve.coordinates.get();

        curve.curve = std::make_unique<TbxCurve>();
        curve.curve->SetModel(m_curveModel.get());
        // Needs the coordinate model already parsed, as the points are laid out between its x
        // limits.
        curve.curve->InitPoints(curve.coordinates->xMin, curve.coordinates->xMax);
        curve.curve->SetKeyPoints(m_spec.keyLevels, false, true);
        curve.curve->interpolation = m_spec.interpolation;
        curve.chart->AddCurve(curve.curve.get());

        curve.panel->SetCurveMode(spec.panelMode);
        if (spec.gainCount > 0)
            curve.panel->SetGainList(spec.gainCount, spec.gainIndex, spec.gainBase);
        curve.panel->SetCurveCtrl(curve.chart);
        curve.panel->ConnectSignals();
    }
    // Loads the first values. This waits until every used curve exists, because OnDataItemChanged
    // visits all curves that show the given item.
    for (size_t k = 0; k < size_t(m_used); ++k)
        OnDataItemChanged(m_curves[k].manual);
    return true;
}

void TbxManualIsoCurveView::PlaceSelectors()
{
    for (size_t k = 0; k < m_curves.size(); ++k) {
        // Each curve takes two grid rows, the selector above its panel: with firstRow 1, curve 2
        // gets rows 5 and 6.
        const int row = m_spec.firstRow + int(2 * k);
        m_form.grid->addWidget(m_curves[k].row, row, 0);
        // Curves beyond the page's count have a selector row but no panel, so the row is hidden
        // and the rest skipped.
        if (k >= size_t(m_used)) {
            m_curves[k].row->hide();
            continue;
        }
        m_form.grid->addWidget(m_curves[k].panel, row + 1, 0);
        m_curves[k].panel->show();
    }
    // Hides only the selector row; the panel stays visible and keeps showing the manual values.
    if (m_spec.switchHidesRow && m_spec.switchedCurve >= 0 && m_spec.switchedCurve < m_used && !m_switchOn)
        m_curves[size_t(m_spec.switchedCurve)].row->hide();
}

void TbxManualIsoCurveView::InitConnections()
{
    for (size_t k = 0; k < size_t(m_used); ++k) {
        const Curve &curve = m_curves[k];
        // These connections are matched by signature text at run time, so a renamed slot or
        // changed parameter still compiles but no longer connects.
        connect(curve.panel, SIGNAL(CurveValueModify(bool, TbxCurveSet &)), this,
                SLOT(OnValueModify(bool, TbxCurveSet &)));
        connect(curve.panel, SIGNAL(CurveImport(TbxCurveSet &)), this, SLOT(OnImport(TbxCurveSet &)));
        connect(curve.panel, SIGNAL(CurveExport(TbxCurveSet &)), this, SLOT(OnExport(TbxCurveSet &)));
        connect(curve.panel, SIGNAL(CurveResetAll(TbxCurveSet &)), this, SLOT(OnResetAll(TbxCurveSet &)));
        connect(curve.manual, SIGNAL(ItemChangeNotify(TbxRegItem *)), this, SLOT(OnDataItemChanged(TbxRegItem *)));
        connect(curve.iso, SIGNAL(ItemChangeNotify(TbxRegItem *)), this, SLOT(OnDataItemChanged(TbxRegItem *)));
    }
    // One connection serves the whole view, since OnModifyRecord itself looks for the curve
    // concerned.
    connect(ModifyRecorder::getInstance(), SIGNAL(ModifyRec(TbxRegItem &, const double *)), this,
            SLOT(OnModifyRecord(TbxRegItem &, const double *)));
}

// The clamp matters for -1, the index of a combo box without a selection: passed on unchanged, it
// would tell ShowItemValues to ask the selector instead of showing the manual row.
void TbxManualIsoCurveView::SelectRow(int k, int cur)
{
    ShowItemValues(k, std::clamp(cur, 0, ISO_LEVELS));
}

void TbxManualIsoCurveView::ShowItemValues(int k, int row)
{
    if (k < 0 || size_t(k) >= m_curves.size())
        return;
    Curve &curve = m_curves[size_t(k)];
    // A curve object exists only after CreateCurves reached this entry, by which time both items
    // are known to be non-null.
    if (!curve.curve)
        return;
    if (row == -1)
        row = curve.selector->currentIndex();
    // Caps the row at the last ISO level. Low values need no cap, as everything below 1 counts as
    // manual.
    row = std::min(row, ISO_LEVELS);
    std::vector<TbxCurvePoint> &points = curve.curve->points;
    if (row < 1) {
        // Keeps the view bound to the item it displays and releases the other one.
        Rebind(*this, curve.iso, curve.manual);
        for (size_t i = 0; i < points.size(); ++i)
            points[i].y = curve.manual->GetValue(quint32(i));
    } else {
        Rebind(*this, curve.manual, curve.iso);
        // The ISO item stores all levels of point 0, then all of point 1, and so on. Row 3
        // (ISO400) at point 2 reads element 16 * 2 + 2 = 34.
        for (size_t i = 0; i < points.size(); ++i)
            points[i].y = curve.iso->GetValue(quint32(ISO_LEVELS * i + size_t(row - 1)));
    }
    if (curve.chart)
        curve.chart->repaint();
}

void TbxManualIsoCurveView::OnDataItemChanged(TbxRegItem *item)
{
    for (size_t k = 0; k < m_curves.size(); ++k) {
        // The null test is needed because unused curves have a null shown item, which a null
        // argument would match. A change to an item that is not on display is ignored; its values
        // are read when it is selected.
        if (item && GetShownItem(int(k)) == item)
            ShowItemValues(int(k), -1);
    }
}

// Writes just the selected set: the manual values, or one ISO level while the other fifteen stay
// as they are.
void TbxManualIsoCurveView::WriteShownItem(int k, bool autoWrite)
{
    Curve &curve = m_curves[size_t(k)];
    const int row = SelectedRow(k);
    TbxRegItem *item = row < 1 ? curve.manual : curve.iso;
    const std::vector<TbxCurvePoint> &points = curve.curve->points;
    for (size_t i = 0; i < points.size(); ++i) {
        const size_t index = row < 1 ? i : ISO_LEVELS * i + size_t(row - 1);
        // Values are rounded to the nearest integer, halves upwards: 10.5 becomes 11 and -2.5
        // becomes -2. The test above keeps the cast of the index to int from overflowing.
        if (index <= size_t(INT_MAX))
            item->SetValue(std::floor(points[i].y + 0.5), int(index), false);
    }
    // Called once after the loop, so the change is reported with all points in place rather than
    // point by point.
    item->OnValueChange(autoWrite, this);
    item->NotifyChange();
}

void TbxManualIsoCurveView::OnValueModify(bool autoWrite, TbxCurveSet &curveSets)
{
    const int k = PanelIndex(curveSets);
    if (m_curves[size_t(k)].curve)
        WriteShownItem(k, autoWrite);
}

// Replaces the values with a straight line, in the manual item and, where included, in all ISO
// levels, whichever row is selected.
void TbxManualIsoCurveView::OnResetAll(TbxCurveSet &curveSets)
{
    const int k = PanelIndex(curveSets);
    Curve &curve = m_curves[size_t(k)];
    if (!curve.curve)
        return;
    const TbxCoordinateModel &model = *curve.coordinates;
    // With x from 0 to 255 and y from 0 to 1023 the slope is about 4.012, so a point at x = 128
    // gets 514. The line passes through the origin, as no minimum is added.
    const double slope = (model.yMax - model.yMin) / (model.xMax - model.xMin);
    const bool withIso = IsIsoIncluded(k);
    const std::vector<TbxCurvePoint> &points = curve.curve->points;
    // The bound on i keeps 16 * i + l within int for every level.
    for (size_t i = 0; i < points.size() && i <= size_t(INT_MAX / (ISO_LEVELS + 1)); ++i) {
        const double value = std::floor(points[i].x * slope + 0.5);
        curve.manual->SetValue(value, int(i), false);
        for (int l = 0; withIso && l < ISO_LEVELS; ++l)
            curve.iso->SetValue(value, int(ISO_LEVELS * i) + l, false);
    }
    const bool autoWrite = TbxRWPanelHost::IsAutoWrite();
    // Both items are complete before either is reported. The auto-write flag goes only with the
    // last OnValueChange, so the manual item gets false when the ISO item follows.
    if (withIso) {
        curve.manual->OnValueChange(false, this);
        curve.iso->OnValueChange(autoWrite, this);
        curve.iso->NotifyChange();
    } else {
        curve.manual->OnValueChange(autoWrite, this);
    }
    curve.manual->NotifyChange();
}

// Applies a record only if its item is on display, and stops at the first curve that shows it.
void TbxManualIsoCurveView::OnModifyRecord(TbxRegItem &item, const double *value)
{
    if (!value)
        return;
    for (size_t k = 0; k < m_curves.size(); ++k) {
        if (GetShownItem(int(k)) != &item)
            continue;
        // A panel may have applied the record already; it is written once.
        if (!SameValues(item, value)) {
            item.FromRecord(value);
            if (TbxRWPanelHost::IsAutoWrite())
                item.TriggerAutoWrite();
        }
        return;
    }
}

void TbxManualIsoCurveView::OnExport(TbxCurveSet &curveSets)
{
    const int k = PanelIndex(curveSets);
    const Curve &curve = m_curves[size_t(k)];
    if (!curve.manual)
        return;
    const int type = TextTypeDlg::AskSaveType();
    if (type == TextTypeDlg::SAVE_NONE)
        return;
    // The four texts are inserted in one pass, so a "%1" inside the page ID or key name is not
    // replaced again.
    QString path = QStringLiteral("%1_Data_%2_%3_%4.txt")
                       .arg(m_page->GetID(), m_spec.curves[size_t(k)].keyName, TbxCurveText::TypeName(type),
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    // Done before the dialog, so only the proposed name changes and not the path the user picks.
    if (m_spec.underscoreFileName)
        path.replace(QLatin1Char(' '), QLatin1Char('_'));
    QFileDialogEx::CallSave(TEXT_FILE_SUFFIX, TEXT_FILE_FILTER, path);
    if (path.isEmpty())
        return;
    // A null ISO item limits the text to the manual values, matching what OnImport expects for the
    // same curve.
    const QString text = TbxManualIsoText::Write(*curve.manual, IsIsoIncluded(k) ? curve.iso : nullptr, type, m_spec.text);
    TbxAtomicWriter file(path);
    if (!file.Open() || !file.Commit(text.toUtf8())) {
        TbxMessageBox::Error(m_spec.text.errorTitle, m_spec.text.saveFailed);
        return;
    }
    TbxMessageBox::Information(m_spec.text.successTitle, m_spec.text.saved);
}

// Reading, stripping and parsing all come before the first SetValue, so a file rejected on the way
// changes no element here.
void TbxManualIsoCurveView::OnImport(TbxCurveSet &curveSets)
{
    const int k = PanelIndex(curveSets);
    const Curve &curve = m_curves[size_t(k)];
    if (!curve.manual)
        return;
    QString path;
    QFileDialogEx::CallOpen(TEXT_FILE_SUFFIX, TEXT_FILE_FILTER, path, QFileDialog::ExistingFile);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QString reason;
    if (TbxBoundedRead::ReadText(path, TbxManualIsoText::MAX_FILE_BYTES, bytes, &reason) != TbxBoundedRead::READ) {
        TbxMessageBox::Error(m_spec.text.errorTitle,
                             TbxBoundedRead::NamingFile(m_spec.text.openFailed, path, reason));
        return;
    }
    const QString compact = TbxManualIsoText::Strip(QString::fromUtf8(bytes.constData(), bytes.size()));
    if (compact.isEmpty()) {
        TbxMessageBox::Error(m_spec.text.errorTitle, TbxBoundedRead::NamingFile(m_spec.text.emptyFile, path));
        return;
    }
    const bool withIso = IsIsoIncluded(k);
    TbxRegItem *iso = withIso ? curve.iso : nullptr;
    std::vector<double> values;
    if (!TbxManualIsoText::Parse(compact, *curve.manual, iso, m_spec.text, values, path))
        return;
    const size_t manualCount = curve.manual->GetElementCount();
    // The parsed list holds the manual values first and the ISO values behind them. The loop stops
    // at the shorter of list and item.
    for (size_t i = 0; i < values.size() && i < manualCount; ++i)
        curve.manual->SetValue(std::floor(values[i] + 0.5), int(i), false);
    // As in a reset, true goes only to the last item reported. Import passes it regardless of the
    // panel host's auto-write setting.
    curve.manual->OnValueChange(!withIso, this);
    curve.manual->NotifyChange();
    if (iso) {
        const size_t end = std::min(values.size(), manualCount + iso->GetElementCount());
        // Shifts the list index back to the ISO item's own numbering: with 9 manual values,
        // values[26] goes to element 17, which is point 1 at ISO200.
        for (size_t i = manualCount; i < end; ++i)
            iso->SetValue(std::floor(values[i] + 0.5), int(i - manualCount), false);
        iso->OnValueChange(true, this);
        iso->NotifyChange();
    }
    TbxMessageBox::Information(m_spec.text.successTitle, m_spec.text.loaded);
}

// A left click on the view itself moves the focus to the first selector row; other buttons do
// nothing.
void TbxManualIsoCurveView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_curves.empty() && m_curves.front().row)
        m_curves.front().row->setFocus(Qt::OtherFocusReason);
}
