/*
 * Builds the 3DNR curve page, binds its panels to one row of register items at a time, and moves
 * the item table to and from text files. SetRegPage reads the page parameters, fills the table,
 * then creates panels, charts and curves from it. Row 0 holds the manual items and the later rows
 * the ISO levels; a column is line index times panel count plus panel index. Entry e of the curve
 * type list stands for row e: choosing it rebinds the panels, and its text heads that row in a
 * file.
 */
#include "paramviews/Tbx3DNRView.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveModel.h"
#include "curves/TbxCurveModelDefs.h"
#include "curves/TbxCurveSet.h"
#include "curves/TbxValueTextReader.h"
#include "curves/TextTypeDlg.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "util/QFileDialogEx.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxMessageBox.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxLogger.h"
#include "util/TbxWholeNumber.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Page parameters of the 3DNR curve page and of its data page.
const QString NR3D_PAGE_KEY = QStringLiteral("page_3DNR");
const QString NR3D_COUNT_ITEM_KEY = QStringLiteral("item_ParamNum");
const QString NR3D_ISO_ITEM_KEY = QStringLiteral("item_ISO");
// The number put into this key and the next is 0 or 1, chosen by chip in BuildItemTable.
const QString NR3D_MANUAL_PREFIX_KEY = QStringLiteral("single_id%1");
const QString NR3D_ISO_PREFIX_KEY = QStringLiteral("multi_id%1");
const QString NR3D_SET_KEY = QStringLiteral("3dnr_set%1");
const QString CURVE_COUNT_KEY = QStringLiteral("Curve_num");
const QString LINE_COUNT_KEY = QStringLiteral("line_num_per_set");
// The number is the panel index; the value holds a title and, after a comma, an optional model
// number.
const QString CURVE_NAME_KEY = QStringLiteral("Curve_name0.%1");

const QString ERROR_TITLE = QStringLiteral("ERROR");
const QString APP_TITLE = QStringLiteral("Tunebench");
const QString BIND_FAILED = QStringLiteral("Create 3DNR curve failed,cannot indexOf %1!");
const QString MANUAL_TEXT = QStringLiteral("Manual");
const QString ISO_TEXT = QStringLiteral("ISO %1");

// The chips whose data pages name their prefixes with 1.
bool UsesSecondPrefix(const QString &chip)
{
    return chip == QLatin1String("CHIP3") || chip == QLatin1String("CHIP4") || chip == QLatin1String("CHIP5");
}

// An item's value (a NaN of a float register reads 0).
int RoundHalfAway(double value)
{
    // Half is added away from zero before the fraction is dropped, so 2.5 gives 3 and -2.5 gives
    // -3.
    return TbxWholeNumber::Trunc(value > 0 ? value + 0.5 : value - 0.5);
}

// A decimal integer, or nothing.
bool Decimal(const QString &text, int &value)
{
    return TbxFiniteNumber::ReadInt(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
}

} // namespace

Tbx3DNRView::Tbx3DNRView(QWidget *parent)
    : TbxScrollParamView(parent)
    , m_platform(TbxDebugManager::getInstance()->GetDevicePlatform())
{
    BuildForm();
}

// The panels are deleted here, while the curves and models still exist, because their charts were
// given raw pointers to objects that members of this view own. Left to the parent widget's
// destructor, they would outlive those members. The null checks cover a page whose binding stopped
// early.
Tbx3DNRView::~Tbx3DNRView()
{
    if (m_isoItem)
        m_isoItem->UnbindWindow(*this);
    if (m_countItem)
        m_countItem->UnbindWindow(*this);
    for (TbxCurveSet *panel : m_panels)
        delete panel;
}

void Tbx3DNRView::BuildForm()
{
    TbxScrollFormNames names;
    names.outerLayout = QStringLiteral("gridLayout_3");
    names.contents = QStringLiteral("scrollAreaWidgetContents_2");
    names.inner = QStringLiteral("widget_2");
    m_form.Build(*this, QStringLiteral("Tbx3DNRView"), names);

    auto *row = new QWidget(m_form.inner);
    row->setObjectName(QStringLiteral("widget"));
    auto *outer = new QHBoxLayout(row);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    outer->addLayout(buttons);
    m_btnImportAll = new QPushButton(QStringLiteral("Import All"), row);
    m_btnImportAll->setObjectName(QStringLiteral("btnImportAll"));
    m_btnExportAll = new QPushButton(QStringLiteral("Export All"), row);
    m_btnExportAll->setObjectName(QStringLiteral("btnExportAll"));
    m_label = new QLabel(QStringLiteral("Curve Type:"), row);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setFocusPolicy(Qt::ClickFocus);
    m_comCurveType = new QComboBox(row);
    m_comCurveType->setObjectName(QStringLiteral("comCurveType"));
    buttons->addWidget(m_btnImportAll);
    buttons->addWidget(m_btnExportAll);
    buttons->addWidget(m_label);
    buttons->addWidget(m_comCurveType);
    outer->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_form.grid->addWidget(row, 0, 0);
}

TbxCurveSet *Tbx3DNRView::GetPanel(int panel) const
{
    return panel >= 0 && size_t(panel) < m_panels.size() ? m_panels[size_t(panel)] : nullptr;
}

TbxCurveCtrl *Tbx3DNRView::GetChart(int panel) const
{
    return panel >= 0 && size_t(panel) < m_charts.size() ? m_charts[size_t(panel)] : nullptr;
}

// Shows which key or item could not be resolved and returns false, so that a caller can report and
// leave in one statement.
bool Tbx3DNRView::Fail(const QString &name)
{
    TbxMessageBox::Error(ERROR_TITLE, BIND_FAILED.arg(name));
    return false;
}

// Binds the view to a page; the steps depend on each other. The panel and line counts size the
// item table, the curves take their points from that table, and the text labels need the models
// that CreateCurves has accepted. The first step that fails ends the method with false, and what
// was created until then stays with the view until its destructor runs.
bool Tbx3DNRView::SetRegPage(TbxRegPage *page)
{
    m_page = page;
    if (!m_page)
        return false;
    if (!Decimal(m_page->QueryParameter(CURVE_COUNT_KEY), m_panelCount) || m_panelCount < 0) {
        m_panelCount = 0;
        return Fail(CURVE_COUNT_KEY);
    }
    // Without a line count the panels keep theirs; one that is no whole number is logged.
    int lines = 0;
    const QString lineText = m_page->QueryParameter(LINE_COUNT_KEY);
    if (Decimal(lineText, lines) && lines >= 0)
        m_lineCount = lines;
    else if (!lineText.isEmpty())
        TbxLogger::getInstance()->AddLog(
            ORB_LOG_ERROR, QStringLiteral("The page parameter %1 \"%2\" is not a whole number of at least 0; the panels keep %3 lines.\n")
                               .arg(LINE_COUNT_KEY, lineText)
                               .arg(m_lineCount));

    m_dataPage = TbxDebugManager::getInstance()->QueryPage(m_page->QueryParameter(NR3D_PAGE_KEY));
    if (!m_dataPage)
        return Fail(NR3D_PAGE_KEY);
    m_page->linkedPage = m_dataPage;
    if (!BindLevelItems())
        return false;
    const QString error = BuildItemTable();
    if (!error.isEmpty()) {
        TbxMessageBox::Error(ERROR_TITLE, error);
        return false;
    }
    RefreshCurveTypes(true);
    if (!CreateCurves())
        return false;
    PlaceCurveSets();
    BuildTextLabels();
    return true;
}

// Looks up the items that hold the number of ISO levels and their values. Each is bound as soon as
// it is found, so if the second lookup fails the first stays bound and the destructor releases it.
bool Tbx3DNRView::BindLevelItems()
{
    m_countItem = m_dataPage->QueryItem(m_dataPage->QueryParameter(NR3D_COUNT_ITEM_KEY));
    if (!m_countItem)
        return Fail(NR3D_COUNT_ITEM_KEY);
    m_countItem->BindWindow(*this);
    m_isoItem = m_dataPage->QueryItem(m_dataPage->QueryParameter(NR3D_ISO_ITEM_KEY));
    if (!m_isoItem)
        return Fail(NR3D_ISO_ITEM_KEY);
    m_isoItem->BindWindow(*this);
    return true;
}

// Fills the item table and returns an empty string, or the message for the first key or item that
// is missing. An item's name is the row's prefix, a dot and the set name: with the prefix P and
// the set S, row 0 would ask for P.S if P is the manual prefix, and row 3 for P[2].S if P is the
// ISO prefix.
QString Tbx3DNRView::BuildItemTable()
{
    const int selector = UsesSecondPrefix(TbxDebugManager::getInstance()->GetDeviceCodeName()) ? 1 : 0;
    const QString manualKey = NR3D_MANUAL_PREFIX_KEY.arg(selector);
    const QString manual = m_dataPage->QueryParameter(manualKey);
    if (manual.isEmpty())
        return BIND_FAILED.arg(manualKey);
    const QString isoKey = NR3D_ISO_PREFIX_KEY.arg(selector);
    const QString iso = m_dataPage->QueryParameter(isoKey);
    if (iso.isEmpty())
        return BIND_FAILED.arg(isoKey);

    // The product is taken in 64 bits, since two large page parameters could overflow an int. With
    // 3 panels and 2 lines there are 6 columns: 0 to 2 are the first line of each panel, 3 to 5
    // the second.
    const qint64 columns = qint64(m_panelCount) * m_lineCount;
    m_setNames.clear();
    for (qint64 k = 0; k < columns; ++k) {
        const QString key = NR3D_SET_KEY.arg(k);
        const QString name = m_page->QueryParameter(key);
        if (name.isEmpty())
            return BIND_FAILED.arg(key);
        m_setNames.push_back(name);
    }
    m_items.assign(ROWS, {});
    for (int r = 0; r < ROWS; ++r) {
        const QString prefix = r == 0 ? manual : iso + QStringLiteral("[%1]").arg(r - 1);
        for (const QString &set : m_setNames) {
            const QString name = QStringLiteral("%1.%2").arg(prefix, set);
            TbxRegItem *item = m_dataPage->QueryItem(name);
            if (!item)
                return BIND_FAILED.arg(name);
            m_items[size_t(r)].push_back(item);
        }
    }
    return QString();
}

// Reads numbered model texts from 0 up to the first empty one, so a gap in the numbering hides the
// models behind it. A text that does not parse still takes its place in the list, which keeps the
// list index equal to the model number; CreateCurves reports it only if a panel refers to it.
void Tbx3DNRView::ReadModels()
{
    for (int n = 0;; ++n) {
        const QString text = m_page->QueryParameter(CURVE_MODEL_KEY_FORMAT.arg(n));
        if (text.isEmpty())
            break;
        m_curveModels.push_back(std::make_unique<TbxCurveModel>());
        m_curveModelsParsed.push_back(m_curveModels.back()->FromString(text));
    }
    for (int n = 0;; ++n) {
        const QString text = m_page->QueryParameter(COORDINATE_MODEL_KEY_FORMAT.arg(n));
        if (text.isEmpty())
            break;
        m_coordinates.push_back(std::make_unique<TbxCoordinateModel>());
        m_coordinatesParsed.push_back(m_coordinates.back()->FromString(text));
    }
}

// Splits a value such as "Noise,2" into the title "Noise" and model 2. "Noise" and "Noise," both
// give model 0, pieces after the second are ignored, and an empty title is refused.
bool Tbx3DNRView::ParseCurveName(const QString &value, QString &title, int &model) const
{
    const QStringList pieces = value.split(QLatin1Char(','));
    title = pieces.value(0);
    model = 0;
    if (title.isEmpty())
        return false;
    // No model number (none or an empty one) is model 0; one that is no whole number is refused
    // with a message, not taken as model 0.
    QString error;
    if (pieces.size() > 1 && !pieces[1].isEmpty()
        && !TbxFiniteNumber::ReadIntIn(pieces[1], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                       {QStringLiteral("The curve model number of \"%1\"").arg(value)}, model, error)) {
        TbxMessageBox::Error(ERROR_TITLE, error);
        return false;
    }
    return true;
}

// Creates one panel with its chart and curves for each panel index. Panel and chart are recorded
// before the parameters are checked, so an early return leaves nothing that the destructor would
// miss. Panels stay hidden until PlaceCurveSets puts them into the grid.
bool Tbx3DNRView::CreateCurves()
{
    ReadModels();
    const QString mode =
        m_platform == 0 ? QStringLiteral("0,Gain|Line,1,1,1,1,0,0") : QStringLiteral("0,Line,1,1,1,1,0,0");
    for (int i = 0; i < m_panelCount; ++i) {
        auto *panel = new TbxCurveSet(m_form.inner);
        panel->hide();
        m_panels.push_back(panel);
        auto *chart = new TbxCurveCtrl(panel);
        m_charts.push_back(chart);
        m_curves.emplace_back();

        QString title;
        int model = 0;
        if (!ParseCurveName(m_page->QueryParameter(CURVE_NAME_KEY.arg(i)), title, model))
            return false;
        // A model number must name a curve model and a coordinate model that parse.
        if (model < 0 || size_t(model) >= m_curveModels.size() || !m_curveModelsParsed[size_t(model)])
            return Fail(CURVE_MODEL_KEY_FORMAT.arg(model));
        if (size_t(model) >= m_coordinates.size() || !m_coordinatesParsed[size_t(model)])
            return Fail(COORDINATE_MODEL_KEY_FORMAT.arg(model));
        // Only a number that passed both checks is stored, so BuildTextLabels can index the curve
        // models with it directly.
        m_panelModels.push_back(model);
        TbxCoordinateModel &coordinates = *m_coordinates[size_t(model)];
        TbxCurveModel &look = *m_curveModels[size_t(model)];
        chart->title = title;
        chart->coordinateModel = &coordinates;

        for (int j = 0; j < m_lineCount; ++j) {
            const size_t k = size_t(j) * size_t(m_panelCount) + size_t(i);
            auto curve = std::make_unique<TbxCurve>();
            curve->name = m_setNames[k];
            curve->SetModel(&look);
            curve->InitPointsFromItem(coordinates.xMin, coordinates.xMax, m_items[0][k]);
            curve->interpolation = TbxCurve::FOLLOW_HERMITE;
            curve->SetKeyPoints(look.maxLevel, false, true);
            // The chart gets a plain pointer while m_curves keeps the ownership. Moving the
            // unique_ptr afterwards does not move the curve itself, so the pointer stays valid.
            chart->AddCurve(curve.get());
            m_curves.back().push_back(std::move(curve));
        }
        panel->SetCurveMode(mode);
        panel->SetCurveCtrl(chart);
        // The last argument is a quarter of the axis maximum without its fraction: 1023 gives 255.
        panel->SetGainList(3, 2, TbxWholeNumber::Trunc(0.25 * coordinates.yMax));
        for (int j = 0; j < m_lineCount; ++j)
            panel->BindItem(m_items[0][size_t(j) * size_t(m_panelCount) + size_t(i)]);
        panel->ConnectSignals();
    }
    return true;
}

void Tbx3DNRView::PlaceCurveSets()
{
    for (size_t i = 0; i < m_panels.size(); ++i) {
        // Grid row 0 holds the buttons and the curve type list, so panel i goes to row i + 1.
        m_form.grid->addWidget(m_panels[i], int(i) + 1, 0);
        m_panels[i]->show();
    }
}

// Rebuilds the curve type list from the level items and keeps the selected position where it still
// exists. Once the combo box is connected, clearing and refilling it also emits index changes, so
// the panels may be bound to row 0 for a moment before the remembered position is set again.
void Tbx3DNRView::RefreshCurveTypes(bool first)
{
    const int remembered = first ? 0 : m_comCurveType->currentIndex();
    m_comCurveType->clear();
    m_comCurveType->addItem(MANUAL_TEXT);
    int levels = 0;
    if (m_countItem && m_isoItem) {
        // The item table has rows for sixteen levels.
        const double count = m_countItem->GetValue(0);
        // The count is limited before it becomes an int, so a huge value cannot overflow the
        // conversion. 3.7 gives 3 levels, and a NaN, zero or negative count gives none, which
        // leaves just the manual entry.
        levels = count > 0 ? int(std::min<double>(std::trunc(count), ISO_LEVELS)) : 0;
        for (int k = 0; k < levels; ++k)
            m_comCurveType->addItem(ISO_TEXT.arg(RoundHalfAway(m_isoItem->GetValue(quint32(k)))));
    }
    // With position 5 remembered and only 3 levels left, the last level is selected. The handler
    // is also called directly, because setCurrentIndex emits nothing when the index is already the
    // current one, as with 0 levels.
    if (remembered > levels) {
        m_comCurveType->setCurrentIndex(levels);
        OnCbnSelchangeComboCurveType(levels);
    } else {
        m_comCurveType->setCurrentIndex(std::max(0, remembered));
    }
}

// Connects the items found in the table at the time of the call, so the table must be filled
// before. The string form of connect matches signatures at run time: renaming a slot or changing
// its parameters still compiles, but the connection then fails.
void Tbx3DNRView::InitConnections()
{
    connect(m_btnExportAll, SIGNAL(released()), this, SLOT(OnBnClickedButtonCurveExport()));
    connect(m_btnImportAll, SIGNAL(released()), this, SLOT(OnBnClickedButtonCurveImport()));
    connect(m_comCurveType, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbnSelchangeComboCurveType(int)));
    for (const std::vector<TbxRegItem *> &row : m_items) {
        for (TbxRegItem *item : row)
            connect(item, SIGNAL(ItemChangeNotify(TbxRegItem *)), this, SLOT(OnDataItemChanged(TbxRegItem *)));
    }
    if (m_countItem)
        connect(m_countItem, SIGNAL(ItemChangeNotify(TbxRegItem *)), this, SLOT(OnDataItemChanged(TbxRegItem *)));
}

// Points every panel at the items of one table row. The row must lie within the table; with an
// empty table nothing happens.
void Tbx3DNRView::BindRow(int row)
{
    if (m_items.empty())
        return;
    const std::vector<TbxRegItem *> &items = m_items[size_t(row)];
    for (size_t i = 0; i < m_panels.size(); ++i) {
        TbxCurveSet *panel = m_panels[i];
        if (!panel)
            continue;
        panel->UnbindAllItems();
        for (int j = 0; j < m_lineCount; ++j)
            panel->BindItem(items[i + size_t(j) * size_t(m_panelCount)]);
        // The notifications go out in a second loop, after all lines of the panel are bound, so
        // none is sent while the panel holds only part of the new row.
        for (int j = 0; j < m_lineCount; ++j)
            items[i + size_t(j) * size_t(m_panelCount)]->NotifyChange();
    }
}

void Tbx3DNRView::OnCbnSelchangeComboCurveType(int cur)
{
    // Clearing the combo box reports index -1, which the clamp turns into the manual row instead
    // of an invalid table index.
    BindRow(std::clamp(cur, 0, ROWS - 1));
}

void Tbx3DNRView::OnDataItemChanged(TbxRegItem *item)
{
    // Most connected items are curve data and need nothing here; a change of the level items
    // alters the entries of the list.
    if (item && (item == m_countItem || item == m_isoItem))
        RefreshCurveTypes(false);
}

void Tbx3DNRView::mousePressEvent(QMouseEvent *event)
{
    // A left click that reaches the page itself moves the keyboard focus to the label, so the
    // child widget that had it loses it.
    if (event->button() == Qt::LeftButton)
        m_label->setFocus(Qt::OtherFocusReason);
}

// Takes the largest point count among the panels' models, so that models of 17 and 33 points both
// fit into 5 lines per item. Names come from the manual row in column order, the order in which
// FormatItemLines looks up its labels. If Build refuses a name, the tables stay empty and
// ReadDataFile stops at once.
bool Tbx3DNRView::BuildTextLabels()
{
    int points = 0;
    for (int model : m_panelModels)
        points = std::max(points, m_curveModels[size_t(model)]->pointCount);
    std::vector<QString> names;
    if (!m_items.empty()) {
        for (const TbxRegItem *item : m_items[0])
            names.push_back(item->GetName());
    }
    return m_text.Build(names, points);
}

// These texts head the rows on export and are what the headers of a file are compared with on
// import. A file written under other ISO values therefore no longer matches the list.
QStringList Tbx3DNRView::SelectorTexts() const
{
    QStringList texts;
    for (int e = 0; e < m_comCurveType->count(); ++e)
        texts << m_comCurveType->itemText(e);
    return texts;
}

QString Tbx3DNRView::FormatTable(int type) const
{
    return m_text.FormatTable(type, SelectorTexts(), m_items);
}

void Tbx3DNRView::OnBnClickedButtonCurveExport()
{
    TextTypeDlg dialog;
    dialog.floatEnabled = false;
    dialog.InitDialog();
    if (!dialog.Run())
        return;
    // Whatever the dialog returns is forced to one of the two formats, as real numbers are
    // switched off for this text.
    const int type = std::clamp(dialog.saveType, int(Tbx3DNRDataText::TYPE_DEC), int(Tbx3DNRDataText::TYPE_HEX));
    QString id = m_page ? m_page->GetID() : QString();
    id.remove(QLatin1Char(' '));
    // Proposes a file name: the page ID "A B" in hex gives AB_Data_HEX_ followed by the current
    // time. All three parts are filled in by one arg call, so a percent sign in the ID is not
    // taken for a place marker.
    QString path = QStringLiteral("%1_Data_%2_%3.txt")
                       .arg(id, type == Tbx3DNRDataText::TYPE_HEX ? QStringLiteral("HEX") : QStringLiteral("DEC"),
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    QFileDialogEx::CallSave(TEXT_FILE_SUFFIX, TEXT_FILE_FILTER, path);
    if (path.isEmpty())
        return;
    TbxAtomicWriter file(path);
    if (!file.Open() || !file.Commit(FormatTable(type).toUtf8())) {
        TbxMessageBox::Error(ERROR_TITLE, QStringLiteral("Cannot save  data to the selected file!"));
        return;
    }
    TbxMessageBox::Information(APP_TITLE, QStringLiteral("The data of this 3DNR is exported successfully."));
}

bool Tbx3DNRView::ReadDataFile(const QString &path, QString &data, QStringList &headers) const
{
    // Without the strip list, label text would stay among the numbers, so nothing is read.
    if (!m_text.HasLabels())
        return false;
    QByteArray bytes;
    QString reason;
    if (TbxBoundedRead::ReadText(path, Tbx3DNRDataText::MAX_FILE_BYTES, bytes, &reason) != TbxBoundedRead::READ) {
        TbxMessageBox::Error(
            ERROR_TITLE,
            TbxBoundedRead::NamingFile(QStringLiteral("Cannot load 3DNR data from the selected file!"), path, reason));
        return false;
    }
    // The size is passed along so that a zero byte within the file does not cut the text short.
    m_text.SplitFile(QString::fromUtf8(bytes.constData(), bytes.size()), SelectorTexts(), headers, data);
    if (data.isEmpty()) {
        TbxMessageBox::Error(ERROR_TITLE, TbxBoundedRead::NamingFile(QStringLiteral("Imported file is empty!"), path));
        return false;
    }
    return true;
}

qint64 Tbx3DNRView::RowValueCount(int row) const
{
    qint64 count = 0;
    for (const TbxRegItem *item : m_items[size_t(row)])
        count += item->GetElementCount();
    return count;
}

// Checks a file before any item is changed and collects its numbers as text. Rows count towards
// the expected total only up to the first header that differs from the list, so numbers for later
// rows are not collected. A bad number ends the import; a mere mismatch is left to the user.
bool Tbx3DNRView::ParseDataFile(const QString &path, const QString &data, const QStringList &headers,
                                QStringList &numbers)
{
    const QStringList selectors = SelectorTexts();
    bool headersMatch = headers.size() == selectors.size();
    qint64 expected = 0;
    for (int e = 0; e < selectors.size() && e < ROWS; ++e) {
        if (e >= headers.size() || headers[e] != selectors[e]) {
            headersMatch = false;
            break;
        }
        expected += RowValueCount(e);
    }
    bool allUsed = true;
    for (const QString &piece : data.split(QLatin1Char(' '))) {
        if (piece.isEmpty())
            continue;
        // With 66 values expected, a 67th piece ends the loop and marks the file as having too
        // many. It and the pieces after it are neither kept nor checked.
        if (numbers.size() >= expected) {
            allUsed = false;
            break;
        }
        numbers << piece;
    }
    // Every number is checked before any item changes.
    TbxValueTextRules rules;
    rules.acceptReals = false;
    for (int i = 0; i < numbers.size(); ++i) {
        double value = 0;
        if (!TbxValueTextReader::ReadPiece(numbers[i], i, rules, value)) {
            TbxMessageBox::Error(ERROR_TITLE,
                                 TbxBoundedRead::NamingFile(QStringLiteral("The text file contains invalid string!"), path));
            return false;
        }
    }
    if (headersMatch && allUsed && numbers.size() == expected)
        return true;
    // An answer other than Yes gives false, and the import stops with all items unchanged.
    return TbxMessageBox::Question(ERROR_TITLE,
                                   TbxBoundedRead::NamingFile(QStringLiteral("The imported file's number count is not "
                                                                             "match with exported file, Do you want to "
                                                                             "continue?"),
                                                              path),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                                   this) == QMessageBox::Yes;
}

// Writes consecutive numbers, starting at offset, into the elements of one item. If the list ends
// early, the remaining elements keep their values. The reading rules are those of ParseDataFile,
// and announcing the change is left to the caller.
void Tbx3DNRView::SetItemFromTokens(int row, int item, qint64 offset, const QStringList &numbers) const
{
    TbxRegItem *target = m_items[size_t(row)][size_t(item)];
    TbxValueTextRules rules;
    rules.acceptReals = false;
    for (quint32 t = 0; t < target->GetElementCount(); ++t) {
        const qint64 at = offset + t;
        if (at >= numbers.size())
            break;
        double value = 0;
        if (TbxValueTextReader::ReadPiece(numbers[int(at)], int(at), rules, value))
            target->SetValue(value, int(t), false);
    }
}

void Tbx3DNRView::OnBnClickedButtonCurveImport()
{
    QString path;
    QFileDialogEx::CallOpen(TEXT_FILE_SUFFIX, TEXT_FILE_FILTER, path, QFileDialog::ExistingFile);
    if (path.isEmpty())
        return;
    QString data;
    QStringList headers;
    if (!ReadDataFile(path, data, headers))
        return;
    QStringList numbers;
    if (!ParseDataFile(path, data, headers, numbers))
        return;
    // The position in the number list runs on over all rows: items of 33 elements start at 0, 33,
    // 66 and so on. It advances by the full element count even when the numbers have run out, so
    // later items then find nothing to read and keep their values.
    qint64 offset = 0;
    for (int b = 0; b < headers.size() && b < ROWS; ++b) {
        const int columns = int(m_items[size_t(b)].size());
        for (int i = 0; i < columns; ++i) {
            TbxRegItem *item = m_items[size_t(b)][size_t(i)];
            SetItemFromTokens(b, i, offset, numbers);
            offset += item->GetElementCount();
            // The first argument is true just for the last column of a row. Both calls follow the
            // writing of the item's elements, so listeners see the new values.
            item->OnValueChange(i + 1 == columns, this);
            item->NotifyChange();
        }
    }
    TbxMessageBox::Information(APP_TITLE, QStringLiteral("Successfully import the 3DNR text file."));
}
