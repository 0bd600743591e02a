/*
 * Runs the noise calibration page. Selected RAWs become bright, dark and black units in the noise
 * manager, which pairs the flat fields; three tables show them and write edited ISO and frame
 * numbers back. Calibrate checks pairs, patches and frame counts, passes the gain settings and
 * starts the run, and the manager's CalibFinished signal then updates the buttons, the K curve and
 * the judge dialog. Units and results live in the manager singleton, so the page waits for a run
 * and clears them when it goes. Tables are rebuilt with their signals blocked, so that filling
 * them is not taken for an edit.
 */
#include "sensor/NRCalibWidget.h"

#include "dialogs/TbxCalibNumberField.h"

#include "dialogs/TbxCalibRoiRecord.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "sensor/NRCalibChart.h"
#include "sensor/NRCalibManager.h"
#include "sensor/NRCalibResultCheckDlg.h"
#include "sensor/NRCalibUnit.h"
#include "shading/ShadingPages.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxChartCurve.h"
#include "widgets/XriteViewer.h"

#include "nr_calib.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using ShadingPages::Named;

namespace {

// The cell order of the three tables. The header labels in InitTables are listed in this order,
// and COL_COUNT, being last, gives the number of columns.
enum Column { COL_DELETE, COL_NAME, COL_ISO, COL_FRAMES, COL_COUNT };

// The fewest frames a calibration RAW must have.
constexpr qint32 kMinFrames = 16;

const QString TitleWarning = QStringLiteral("Warning");
const QString TitleWaring = QStringLiteral("Waring");
const QString TitleError = QStringLiteral("Error");
const QString TitleInformation = QStringLiteral("Information");
// Shown by CheckFrames when a unit's frame number differs from that of the first bright unit.
const QString FrameRateText = QStringLiteral("Frame rate should be consistent");
const QString HeaderFilter = QStringLiteral(".h");

NRCalibManager *Manager()
{
    return NRCalibManager::GetInstance();
}

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

// Drops the message once the tool window is closed, as Fail and Inform below do, so a slot that
// runs late, such as OnCalibFinish, can report without asking first.
void Warn(const QString &text, QWidget *parent = nullptr)
{
    if (!ShadingPages::IsToolWindowClosed())
        TbxMessageBox::Warning(TitleWarning, text, QMessageBox::Ok, QMessageBox::NoButton, parent);
}

void Fail(const QString &text)
{
    if (!ShadingPages::IsToolWindowClosed())
        TbxMessageBox::Error(TitleError, text);
}

void Inform(const QString &text, QWidget *parent = nullptr)
{
    if (!ShadingPages::IsToolWindowClosed())
        TbxMessageBox::Information(TitleInformation, text, QMessageBox::Ok, QMessageBox::NoButton, parent);
}

QPushButton *Button(QWidget *parent, const char *name, const char *text)
{
    return Named(new QPushButton(QString::fromLatin1(text), parent), name);
}

// The number a line edit shows into value; false after a warning naming the field when it shows none.
bool Value(QLineEdit *edit, const QString &name, qint32 &value, QWidget *parent)
{
    return TbxCalibNumberField::TakeInt(edit, name, value, parent);
}

const QString AgainMaxName = QStringLiteral("The again max ISO");
const QString DcgName = QStringLiteral("The DCG level");

// The save dialog of a header export: the chosen path, empty when cancelled.
QString SaveHeaderPath(const QString &caption, const QString &proposedName)
{
    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::SaveFileName;
    request.acceptMode = QFileDialog::AcceptSave;
    request.title = caption;
    request.startPath = proposedName;
    request.filter = HeaderFilter;
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    // An accepted dialog without a selection counts as cancelled too. The callers return without a
    // message on an empty path.
    return answer.accepted && !answer.selected.isEmpty() ? answer.selected.first() : QString();
}

QTableWidget *Table(QWidget *parent, const char *name)
{
    return Named(new QTableWidget(parent), name);
}

QTableWidgetItem *DeleteItem()
{
    auto *item = new QTableWidgetItem(QIcon(QStringLiteral(":/res/del.ico")), QString());
    // Without the editable flag the icon cell takes no text. OnClickItemButton treats this column
    // as the request to remove the row's unit.
    item->setFlags(Qt::ItemIsDropEnabled);
    return item;
}

// Cells 1 to 3 of a unit's row in one table.
void FillUnitCells(QTableWidget &table, int row, const NRCalibUnit &unit)
{
    table.setItem(row, COL_NAME, new QTableWidgetItem(unit.GetRaw()->GetName()));
    table.setItem(row, COL_ISO, new QTableWidgetItem(QString::number(unit.GetISO())));
    table.setItem(row, COL_FRAMES, new QTableWidgetItem(QString::number(unit.GetFrameNum())));
}

// Compares pointers only, so raw itself is not read here, and two list entries for the same file
// count as different RAWs.
bool HoldsRaw(const QList<NRCalibUnit *> &units, const TbxCalibRaw *raw)
{
    return std::any_of(units.begin(), units.end(), [raw](const NRCalibUnit *unit) { return unit->GetRaw() == raw; });
}

} // namespace

// BuildForm comes first because the later steps use its widgets, and ConnectSignals comes last
// because it needs the timer made by InitProgress. The tables and the DCG field are thus set up
// before a slot can react to them.
NRCalibWidget::NRCalibWidget(QWidget *parent)
    : QWidget(parent)
{
    BuildForm();
    InitControls();
    InitTables();
    InitProgress();
    m_dcg->setText(QStringLiteral("0"));
    ConnectSignals();
}

NRCalibWidget::~NRCalibWidget()
{
    m_viewer->ReSetImage(false);
    // The units leave with the page, after a run that still reads them.
    Manager()->WaitIdle(TbxCalibTaskGroup::DestroyWaitMs);
    m_checkDialog.reset();
    m_progress.reset();
    m_timer.reset();
    // The manager is a singleton and outlives this page, so the units have to be cleared here
    // rather than left to it.
    Manager()->ClearAll();
}

void NRCalibWidget::BuildForm()
{
    setObjectName(QStringLiteral("NRCalibWidget"));
    setWindowTitle(QStringLiteral("NRCalibWidget"));
    resize(1029, 728);
    auto *outer = Named(new QGridLayout(this), "gridLayout_2");
    auto *column = Named(new QVBoxLayout(), "verticalLayout");
    outer->addLayout(column, 0, 0);

    auto *buttons = Named(new QGridLayout(), "gridLayout");
    m_importBright = Button(this, "btnImportBright", "Import Bright Raw");
    m_importDark = Button(this, "btnImportDark", "Import Dark Raw");
    m_importBlack = Button(this, "btnImportBlack", "Import Black Raw");
    m_calib = Button(this, "btnCalib", "Calibrate");
    m_exportHeader = Button(this, "btnExportHeader", "Export Header");
    m_resultJudge = Button(this, "btnResultJudge", "HNR Result Judge");
    buttons->addWidget(m_importBright, 0, 0);
    buttons->addWidget(m_importDark, 0, 1);
    buttons->addWidget(m_importBlack, 0, 2);
    buttons->addWidget(m_calib, 0, 4);
    buttons->addWidget(m_exportHeader, 0, 5);
    buttons->addWidget(m_resultJudge, 0, 7);
    buttons->addWidget(Named(new QLabel(QStringLiteral("Again Max(ISO Value):"), this), "label_3"), 1, 0);
    // The field holds an ISO value, not a gain: PassGainSettings turns this 100 into 100 * 1024 /
    // 100 = 1024.
    m_againMax = Named(new QLineEdit(QStringLiteral("100"), this), "edAgainMax");
    buttons->addWidget(m_againMax, 1, 1);
    m_getAgainMax = Button(this, "btnAgainMax", "Get Again Max");
    buttons->addWidget(m_getAgainMax, 1, 2);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 3);
    m_saveKCurve = Button(this, "btnSaveNRKCurve", "Save NR K Curve");
    m_kCurveToHeader = Button(this, "btnKCurverToHeader", "K Curve To Header");
    buttons->addWidget(m_saveKCurve, 1, 4);
    buttons->addWidget(m_kCurveToHeader, 1, 5);
    buttons->addWidget(Named(new QLabel(QStringLiteral("DCG(ISO Value):"), this), "label"), 2, 0);
    m_dcg = Named(new QLineEdit(this), "edDcg");
    m_dcg->setToolTip(QStringLiteral("Confirm the sensor you are calibrating is in DCG mode and the DCG level is "
                                     "correct, otherwise remain  this value to 0."));
    buttons->addWidget(m_dcg, 2, 1);
    // The stretch factors of the three rows are 1, 10 and 5, which leaves most of the height to
    // the viewer and the chart.
    column->addLayout(buttons, 1);

    auto *views = Named(new QHBoxLayout(), "horizontalLayout_2");
    m_viewer = Named(new XriteViewer(this), "imgView");
    m_chart = Named(new NRCalibChart(this), "ChartCurve");
    m_chart->setStyleSheet(QStringLiteral("background-color:rgb(255, 255, 255);"));
    views->addWidget(m_viewer, 2);
    views->addWidget(m_chart, 1);
    column->addLayout(views, 10);

    auto *tables = Named(new QHBoxLayout(), "horizontalLayout");
    m_brightTable = Table(this, "tabWidgetBright");
    m_darkTable = Table(this, "tabWidgetDark");
    m_blackTable = Table(this, "tabWidgetBlack");
    for (QTableWidget *table : {m_brightTable, m_darkTable, m_blackTable})
        tables->addWidget(table, 1);
    column->addLayout(tables, 5);
}

void NRCalibWidget::InitControls()
{
    m_chart->Initialize(true, ChartParamsS{0.0f, 800000.0f, 0.0f, 1.0f, 4, 8});
    m_chart->SetSignFormat(QStringLiteral("%.0f"), QStringLiteral("%.2f"));
    m_chart->SetTitle(QStringLiteral("NR K Curve"));
    m_chart->SetFeature(QStringLiteral("ISO"), QStringLiteral("K"));
    m_chart->SetFonts(m_titleFont, m_xCaptionFont, m_yCaptionFont, m_scaleFont);
    m_chart->SetTipsFont(m_tipsFont);
    m_viewer->SetScaleMode(ImageViewer::SCALE_MODE_FIXED);
}

void NRCalibWidget::InitTables()
{
    const std::pair<QTableWidget *, const char *> tables[] = {
        {m_brightTable, "Bright"}, {m_darkTable, "Dark"}, {m_blackTable, "Black"}};
    for (const auto &[table, title] : tables) {
        table->setColumnCount(COL_COUNT);
        table->setHorizontalHeaderLabels(
            {QString(), QString::fromLatin1(title), QStringLiteral("ISO"), QStringLiteral("Frames")});
        QHeaderView *header = table->horizontalHeader();
        // Stretches the whole header first; the loop then narrows the other three columns to their
        // contents, so the name column takes the remaining width. In the opposite order this call
        // would undo the narrowing.
        header->setSectionResizeMode(QHeaderView::Stretch);
        for (int column : {COL_DELETE, COL_ISO, COL_FRAMES})
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

void NRCalibWidget::InitProgress()
{
    m_progress = std::make_unique<QProgressDialog>(parentWidget());
    // No cancel button: the dialog only reports progress and offers no way to stop a run.
    m_progress->setCancelButton(nullptr);
    m_progress->setWindowFlags(Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint);
    m_progress->setWindowTitle(tr("NRCalib Progress"));
    // A new QProgressDialog would show itself after its minimum duration. The reset cancels that,
    // so it stays hidden until OnBeginProgressDialog.
    m_progress->reset();
    m_timer = std::make_unique<QTimer>(parentWidget());
}

// The signals and slots are named by text and matched at run time. Renaming a slot still compiles,
// but the connection then fails with no more than a warning in the log.
void NRCalibWidget::ConnectSignals()
{
    connect(m_importBright, SIGNAL(clicked()), this, SLOT(OnClickImportBrightRaw()));
    connect(m_importDark, SIGNAL(clicked()), this, SLOT(OnClickedImportDarkRaw()));
    connect(m_calib, SIGNAL(clicked()), this, SLOT(OnClickCalib()));
    connect(m_saveKCurve, SIGNAL(clicked()), this, SLOT(OnClickExportCurve()));
    connect(m_exportHeader, SIGNAL(clicked()), this, SLOT(OnClickExportHeader()));
    connect(m_importBlack, SIGNAL(clicked()), this, SLOT(OnBnClickedImportBlackRaw()));
    connect(m_getAgainMax, SIGNAL(clicked()), this, SLOT(OnClickGetAgainMax()));
    connect(m_kCurveToHeader, SIGNAL(clicked()), this, SLOT(OnClickKCurveToHeader()));

    NRCalibManager *manager = Manager();
    connect(manager, SIGNAL(CalibFinished(int)), this, SLOT(OnCalibFinish(int)));
    connect(manager, SIGNAL(RemoveUnitSignal(int)), this, SLOT(OnQueryRemoveUnit(int)));
    connect(m_viewer, SIGNAL(MdgXriteSelChange()), this, SLOT(OnImageViewSelChange()));
    connect(m_resultJudge, SIGNAL(clicked()), this, SLOT(OnClickedButtonHnrResultJudge()));
    connect(manager, SIGNAL(LoadXmlConfigFinish()), this, SLOT(OnRefreshAllDisplay()));
    connect(manager, SIGNAL(ChangeCurves()), this, SLOT(OnRefreshCurves()));
    connect(manager, SIGNAL(BeginProgressDialog(int)), this, SLOT(OnBeginProgressDialog(int)));
    // After OnCalibFinish: the run's report comes before the dialog closes.
    connect(manager, SIGNAL(CalibFinished(int)), this, SLOT(OnEndProgressDialog(int)));
    connect(m_timer.get(), SIGNAL(timeout()), this, SLOT(OnChangProgressDialog()));
    connect(m_dcg, SIGNAL(editingFinished()), this, SLOT(OnClipDcgValue()));
    for (QTableWidget *table : {m_brightTable, m_darkTable, m_blackTable}) {
        connect(table, SIGNAL(itemClicked(QTableWidgetItem *)), this, SLOT(OnClickItemButton(QTableWidgetItem *)));
        // itemChanged also comes for changes made by code, not just for typing. Code that writes
        // cells therefore blocks the table's signals, as RefreshTables and ApplyCellEdit do.
        connect(table, SIGNAL(itemChanged(QTableWidgetItem *)), this,
                SLOT(OnTableWidgetItemChanged(QTableWidgetItem *)));
    }
}

void NRCalibWidget::ClearImage()
{
    if (!m_viewer->IsNull())
        m_viewer->ReSetImage(true);
}

// With importsOnly just the three import buttons change; otherwise the call goes to
// EnableAllControls, which also ties the export buttons to the result.
void NRCalibWidget::EnableControls(bool enable, bool importsOnly)
{
    if (!importsOnly) {
        EnableAllControls(enable);
        return;
    }
    for (QPushButton *button : {m_importBright, m_importDark, m_importBlack})
        button->setEnabled(enable);
}

// The two export buttons need a result as well as enable, so m_hasResult has to be up to date
// before the call. After a failed run, enable is true but both of them stay disabled.
void NRCalibWidget::EnableAllControls(bool enable)
{
    const QList<QWidget *> controls = {m_importBright, m_importDark,    m_importBlack,    m_againMax,
                                       m_getAgainMax,  m_dcg,           m_calib,          m_resultJudge,
                                       m_kCurveToHeader, m_brightTable, m_darkTable,      m_blackTable};
    for (QWidget *control : controls)
        control->setEnabled(enable);
    m_exportHeader->setEnabled(enable && m_hasResult);
    m_saveKCurve->setEnabled(enable && m_hasResult);
}

// Importing.

void NRCalibWidget::OnClickImportBrightRaw()
{
    ImportSelectedRaws(NRCalibUnit::Bright);
}

void NRCalibWidget::OnClickedImportDarkRaw()
{
    ImportSelectedRaws(NRCalibUnit::Dark);
}

void NRCalibWidget::OnBnClickedImportBlackRaw()
{
    ImportSelectedRaws(NRCalibUnit::Black);
}

// Imports the RAWs selected in the list as units of one kind. A selected RAW counts as marked even
// when ImportRaw refuses it, so the closing warning appears only when nothing was selected. The
// tables are rebuilt once at the end, because the pairing is done anew there for all units
// together.
void NRCalibWidget::ImportSelectedRaws(int kind)
{
    bool marked = false;
    // A copy: a warning's event loop must not see the list change under the walk.
    const QList<TbxCalibRaw *> raws = Raws()->m_raws;
    for (TbxCalibRaw *raw : raws) {
        if (!raw->IsSelected())
            continue;
        marked = true;
        ImportRaw(kind, raw);
    }
    if (marked) {
        RefreshTables();
        return;
    }
    Warn(kind == NRCalibUnit::Black ? QStringLiteral("No Raw data was imported.")
                                    : QStringLiteral("Please select Raw data that marked as Color Check 24 scene."));
}

void NRCalibWidget::ImportRaw(int kind, TbxCalibRaw *raw)
{
    const QString name = raw->GetName();
    // Looks for the word in lower case, in capitals and with a capital first letter: "bright",
    // "BRIGHT" and "Bright" match, while "bRIGHT" does not.
    const auto named = [&name](const char *word) {
        const QString lower = QString::fromLatin1(word);
        QString capital = lower;
        capital[0] = capital[0].toUpper();
        return name.contains(lower) || name.contains(lower.toUpper()) || name.contains(capital);
    };
    // A name that speaks against the chosen kind is only warned about; the import goes on, since
    // the name proves nothing about the content.
    if (kind == NRCalibUnit::Dark && named("bright"))
        Warn(QStringLiteral("'%1' is bright raw,you need to import dark raw,please re-select!").arg(name));
    else if (kind == NRCalibUnit::Bright && named("dark"))
        Warn(QStringLiteral("'%1' is dark raw,you need to import bright raw,please re-select!").arg(name));
    // Flat fields need the 24-patch scene and are refused without it. A black frame has no such
    // condition.
    if (kind != NRCalibUnit::Black && raw->GetScene() != TbxCalibRaw::SCENE_CHART24) {
        Warn(QStringLiteral("The Raw data '%1' is not marked as Color Check 24 scene, it cannot be imported.").arg(name));
        return;
    }
    NRCalibManager *manager = Manager();
    if (!manager->AddRaw(raw, kind))
        Warn(manager->GetLastError());
}

// Tables.

void NRCalibWidget::RefreshTables()
{
    NRCalibManager *manager = Manager();
    // Pairs first: the rows below are built from them, and units may have been added or removed
    // since the last pairing.
    manager->BuildPairs();
    // Each cell written below would otherwise raise itemChanged and be handled as an edit by the
    // user.
    const QSignalBlocker brightBlock(m_brightTable);
    const QSignalBlocker darkBlock(m_darkTable);
    const QSignalBlocker blackBlock(m_blackTable);
    for (QTableWidget *table : {m_brightTable, m_darkTable, m_blackTable})
        table->setRowCount(0);
    const QList<NRCalibPair> &pairs = manager->GetPairs();
    // Without a pair the viewer is emptied and the current RAW forgotten, even if black units are
    // still listed.
    if (pairs.isEmpty()) {
        ClearImage();
        m_currentRaw = nullptr;
    }
    const QList<NRCalibUnit *> &blacks = manager->GetBlackUnits();
    for (int row = 0; row < pairs.size(); ++row)
        AddTableRow(pairs.at(row).bright, pairs.at(row).dark, row < blacks.size() ? blacks.at(row) : nullptr);
    // Black units beyond the last pair get rows of their own. Two pairs and three blacks give
    // three rows, the third with empty bright and dark cells; three pairs and one black leave the
    // black cells of rows two and three empty.
    for (int row = pairs.size(); row < blacks.size(); ++row)
        AddTableRow(nullptr, nullptr, blacks.at(row));
}

// Adds a row to each of the three tables even where the unit is null, so that the same row number
// stays side by side in all of them.
void NRCalibWidget::AddTableRow(const NRCalibUnit *bright, const NRCalibUnit *dark, const NRCalibUnit *black)
{
    const std::pair<QTableWidget *, const NRCalibUnit *> cells[] = {
        {m_brightTable, bright}, {m_darkTable, dark}, {m_blackTable, black}};
    for (const auto &[table, unit] : cells) {
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, COL_DELETE, DeleteItem());
        if (unit)
            FillUnitCells(*table, row, *unit);
    }
}

// A table that is neither the black nor the dark one counts as bright.
int NRCalibWidget::TableKind(const QTableWidget *table) const
{
    if (table == m_blackTable)
        return NRCalibUnit::Black;
    if (table == m_darkTable)
        return NRCalibUnit::Dark;
    return NRCalibUnit::Bright;
}

void NRCalibWidget::OnClickItemButton(QTableWidgetItem *item)
{
    if (!item)
        return;
    // Read before the removal: RefreshTables empties the tables and so deletes this item, which
    // must not be used afterwards.
    const int kind = TableKind(item->tableWidget());
    if (item->column() == COL_DELETE) {
        Manager()->RemoveUnit(item->row(), kind);
        RefreshTables();
        return;
    }
    ShowUnitRaw(item->row(), kind);
}

// Does nothing for a row without a unit of this kind, such as the empty black cells beside a pair.
void NRCalibWidget::ShowUnitRaw(int row, int kind)
{
    if (const NRCalibUnit *unit = Manager()->GetUnit(row, kind))
        ShowRaw(unit->GetRaw());
}

// Only the ISO and frame columns lead back to a unit. An edited name changes nothing but the cell.
void NRCalibWidget::OnTableWidgetItemChanged(QTableWidgetItem *item)
{
    if (item && (item->column() == COL_ISO || item->column() == COL_FRAMES))
        ApplyCellEdit(item);
}

// Carries a typed ISO or frame number over to its unit, which clamps it: an ISO of 5000000 becomes
// 1600000, and 1000 frames become the unit's frame maximum. A text that is not a plain number is
// refused and the unit's value shown again.
void NRCalibWidget::ApplyCellEdit(QTableWidgetItem *item)
{
    NRCalibUnit *unit = Manager()->GetUnit(item->row(), TableKind(item->tableWidget()));
    if (!unit)
        return;
    const bool iso = item->column() == COL_ISO;
    const QString text = item->text();
    // Accepts ASCII digits only, so "-5", "1.5", "12 " and an empty cell are refused. \z matches
    // at the very end, where $ would let a trailing line break through.
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]+\\z"));
    if (digits.match(text).hasMatch()) {
        // Only digits: a number too large to read is the largest, which the unit clamps.
        qint64 number = 0;
        QString unused;
        const bool ok = TbxFiniteNumber::ReadWholeIn(text, 0, std::numeric_limits<qint64>::max(), {}, number, unused);
        // Narrowed before the cast: 3000000000 fits 64 bits but not 32 and becomes 2147483647
        // instead of a negative number.
        const qint32 value = ok ? qint32(std::min<qint64>(number, std::numeric_limits<qint32>::max()))
                                : std::numeric_limits<qint32>::max();
        if (iso)
            unit->SetISO(value);
        else
            unit->SetFrameNum(value);
        return;
    }
    Warn(text + QStringLiteral(" data must be integer"));
    // Putting the old value back would raise itemChanged again and run this method a second time
    // for the same cell.
    const QSignalBlocker block(item->tableWidget());
    item->setText(QString::number(iso ? unit->GetISO() : unit->GetFrameNum()));
}

void NRCalibWidget::OnQueryRemoveUnit(int index)
{
    Q_UNUSED(index);
    // The RAW of the removed unit is about to be deleted: a shown one is forgotten.
    const NRCalibManager *manager = Manager();
    // A RAW may be held by a flat unit and a black one at once, so both lists are asked. As long
    // as one still holds it, the picture stays.
    if (m_currentRaw && !HoldsRaw(manager->GetFlatUnits(), m_currentRaw)
        && !HoldsRaw(manager->GetBlackUnits(), m_currentRaw)) {
        ClearImage();
        m_currentRaw = nullptr;
    }
    RefreshTables();
}

void NRCalibWidget::OnRefreshAllDisplay()
{
    // Takes the adjust mode from the manager and, if a RAW is on show, also writes the viewer's
    // patches back to it through StoreRoi.
    OnClickedCheckCoarse(Manager()->IsSelected());
    RefreshTables();
}

// The viewer and the patches.

void NRCalibWidget::ShowRaw(TbxCalibRaw *raw)
{
    // Switched off while the viewer is changed: the mode and patches set below may raise selection
    // signals, and StoreRoi would then write the previous RAW's patches into this one.
    m_roiSync = false;
    m_currentRaw = raw;
    const int scene = raw->GetScene();
    // The scene number is cast straight to the viewer's mode, so these three scene values have to
    // match XriteModeE. Other scenes leave the mode as it is.
    if (scene == TbxCalibRaw::SCENE_CHART24 || scene == TbxCalibRaw::SCENE_CHART140 || scene == TbxCalibRaw::SCENE_BLACK)
        m_viewer->SetMode(static_cast<XRITE::XriteModeE>(scene));
    const CALIB_ROI_S &roi = raw->GetRoi();
    if (roi.set)
        m_viewer->ApplyROI(TbxCalibRoiRecord::ViewerRoi(roi), true);
    // This also calls StoreRoi, which still does nothing here because m_roiSync is false.
    OnClickedCheckCoarse(roi.adjustMode == XRITE::ROI_ADJUST_COARSE);
    m_roiSync = true;

    const TbxCalibRGBBuffer &shared = Raws()->m_preview;
    // The page's own buffer takes its size and depth from the shared preview, so drawing this RAW
    // leaves the shared one untouched.
    m_previewBuffer.Create(shared.GetWidth(), shared.GetHeight(), shared.GetBits());
    if (!raw->MakeColorPreview(m_previewBuffer)) {
        TbxMessageBox::Error(QStringLiteral("Memory allocation failed."),
                             QStringLiteral("Failed to create display image for the Raw file."));
        return;
    }
    // A copy of its own: the viewer shares it, and the buffer is made again for the next RAW.
    m_displayImage = QImage(m_previewBuffer.GetData(), m_previewBuffer.GetWidth(), m_previewBuffer.GetHeight(),
                            m_previewBuffer.GetWidth() * 4, QImage::Format_RGB32)
                         .copy();
    m_viewer->SetImage(&m_displayImage, true);
}

void NRCalibWidget::StoreRoi()
{
    // Only a RAW on show has patches to write back: not while it is being shown (the viewer
    // still holds the previous patches) and not without its image.
    if (!m_currentRaw || !m_roiSync || m_viewer->IsNull())
        return;
    TbxCalibRoiRecord::StoreFromViewer(*m_viewer, m_currentRaw->GetRoi());
}

void NRCalibWidget::OnImageViewSelChange()
{
    StoreRoi();
}

// Sets the mode in the viewer first, since StoreRoi then reads the viewer. The manager keeps the
// state too, and OnRefreshAllDisplay takes it from there.
void NRCalibWidget::OnClickedCheckCoarse(bool state)
{
    m_viewer->SetAdjustMode(state ? XRITE::ROI_ADJUST_COARSE : XRITE::ROI_ADJUST_PATCH);
    Manager()->SetSelected(state);
    StoreRoi();
}

// pos counts thousandths: 250 gives the viewer a patch size of 0.25, while the manager keeps the
// 250. Changes are ignored while m_roiSync is off, as during the patch setup in ShowRaw.
void NRCalibWidget::OnPatchSizeXChanged(int pos)
{
    if (!m_roiSync)
        return;
    m_viewer->SetPatchBlockSizeX(float(pos) / 1000.0f);
    StoreRoi();
    Manager()->SetPatchSizeX(pos);
}

void NRCalibWidget::OnPatchSizeYChanged(int pos)
{
    if (!m_roiSync)
        return;
    m_viewer->SetPatchBlockSizeY(float(pos) / 1000.0f);
    StoreRoi();
    Manager()->SetPatchSizeY(pos);
}

// The run.

bool NRCalibWidget::PassGainSettings()
{
    qint32 againIso = 0;
    qint32 dcg = 0;
    if (!Value(m_againMax, AgainMaxName, againIso, this) || !Value(m_dcg, DcgName, dcg, this))
        return false;
    // Turns the ISO value into a gain in steps of 1/1024, with ISO 100 as gain 1: 1600 becomes
    // 16384. The 64-bit product cannot overflow, and the clamp then limits it: 300000000 would
    // give 3072000000 and is cut to 2147483647.
    const qint64 gain = qint64(againIso) * 1024 / 100;
    Manager()->SetAgainMax(qint32(std::clamp<qint64>(gain, std::numeric_limits<qint32>::min(),
                                                    std::numeric_limits<qint32>::max())));
    Manager()->SetDcgLevel(dcg);
    return true;
}

// Checks first, then starts the run. CheckPairs has to pass before the first pair is read, and
// PassGainSettings has to come before CheckBlackRaws, which gets its gain from the manager.
void NRCalibWidget::OnClickCalib()
{
    if (Raws()->GetBusyCount() > 0) {
        Warn(ShadingPages::BusyText);
        return;
    }
    if (!CheckPairs())
        return;
    qint32 againIso = 0;
    if (!PassGainSettings() || !Value(m_againMax, AgainMaxName, againIso, this))
        return;
    NRCalibManager *manager = Manager();
    // The first bright unit sets the frame number that the other units have to share.
    const qint32 frames = manager->GetPairs().first().bright->GetFrameNum();
    if (!CheckBrightRaws(againIso, frames) || !CheckDarkRaws(frames)
        || !CheckBlackRaws(manager->GetAgainMax(), frames))
        return;
    NotifyDuration();
    // The busy count goes up before the start and comes down once: in OnCalibFinish after a run,
    // or below when the start fails. Without that balance later calibrations would be refused as
    // busy.
    Raws()->IncreaseBusy();
    if (manager->StartCalibrate()) {
        EnableControls(false, false);
        return;
    }
    Fail(manager->GetLastError());
    Raws()->DecreaseBusy();
}

// Requires at least one pair, both halves in each pair, and patches set on each RAW. It stops at
// the first problem; a RAW without patches is brought into the viewer so that the user can place
// them at once.
bool NRCalibWidget::CheckPairs()
{
    const QList<NRCalibPair> &pairs = Manager()->GetPairs();
    if (pairs.isEmpty()) {
        Warn(QStringLiteral("You need to import Raw data to do NR calibration."));
        return false;
    }
    for (int row = 0; row < pairs.size(); ++row) {
        const std::pair<const NRCalibUnit *, int> units[] = {{pairs.at(row).bright, NRCalibUnit::Bright},
                                                             {pairs.at(row).dark, NRCalibUnit::Dark}};
        for (const auto &[unit, kind] : units) {
            if (!unit || !unit->GetRaw()) {
                Warn(QStringLiteral("The number of bright and dark frames should be consistent."));
                return false;
            }
            if (!unit->GetRaw()->GetRoi().set) {
                Warn(QStringLiteral("'%1' do not have ROI set. The program will switch to this Raw data, please "
                                    "select the Color Check ROI for it.")
                         .arg(unit->GetRaw()->GetName()));
                // The pair index is also the table row, so the unit can be looked up by row and
                // kind.
                ShowUnitRaw(row, kind);
                return false;
            }
        }
    }
    return true;
}

QString NRCalibWidget::FrameCountMessage(const TbxCalibRaw &raw)
{
    // The 16 is typed into the text, so it has to be changed together with kMinFrames.
    return QStringLiteral("<%1 >:\nframes less than 16, please set correct frames.\nif the raw's max frames less than "
                          "16, please input bigger correct raw")
        .arg(raw.GetRawPath());
}

// Tests the minimum before the common number, so a short unit gets the more exact message. With
// frames at 20, a unit of 10 is reported as too short and one of 16 as differing. warnFewFrames
// only picks a warning or an error box; the result is false either way.
bool NRCalibWidget::CheckFrames(const NRCalibUnit &unit, qint32 frames, bool warnFewFrames)
{
    if (unit.GetFrameNum() < kMinFrames) {
        if (warnFewFrames)
            Warn(FrameCountMessage(*unit.GetRaw()));
        else
            Fail(FrameCountMessage(*unit.GetRaw()));
        return false;
    }
    if (unit.GetFrameNum() != frames) {
        Fail(FrameRateText);
        return false;
    }
    return true;
}

// A failed frame check or the lack of a bright unit stops the run. An ISO that misses the again
// maximum is only reported, and the run goes on as NR rather than HNR calibration.
bool NRCalibWidget::CheckBrightRaws(qint32 againIso, qint32 frames)
{
    bool any = false;
    bool matched = false;
    for (const NRCalibPair &pair : Manager()->GetPairs()) {
        const NRCalibUnit *unit = pair.bright;
        if (!unit)
            continue;
        any = true;
        if (!CheckFrames(*unit, frames, false))
            return false;
        const qint64 iso = unit->GetISO();
        // One unit within the window is enough. For an again maximum of 1600 it reaches from 1401
        // to 1700; 64-bit arithmetic keeps the subtraction from overflowing for extreme entries.
        matched = matched || (iso >= qint64(againIso) - 199 && iso <= qint64(againIso) + 100);
    }
    if (!any) {
        Warn(QStringLiteral("NR calibration must have bright raw!"));
        return false;
    }
    if (!matched)
        Fail(QStringLiteral("No again of bright raw achieve again_range_max(%1), will goto NR calibration!If want to "
                            "goto HNR calibration, please check the again of the raw you input!")
                 .arg(againIso));
    return true;
}

bool NRCalibWidget::CheckDarkRaws(qint32 frames)
{
    for (const NRCalibPair &pair : Manager()->GetPairs()) {
        const NRCalibUnit *unit = pair.dark;
        if (unit && !CheckFrames(*unit, frames, false))
            return false;
    }
    return true;
}

// Only a failed frame check stops the run here. Black units are optional, so an empty list is
// reported and accepted.
bool NRCalibWidget::CheckBlackRaws(qint32 gain, qint32 frames)
{
    const QList<NRCalibUnit *> &blacks = Manager()->GetBlackUnits();
    if (blacks.isEmpty()) {
        Warn(QStringLiteral("No black raw, will goto NR calibration. Hnr calibration must have black raw!"));
        return true;
    }
    const qint64 top = qint64((gain / 99999.0 + 0.5) * 100);
    bool matched = false;
    for (const NRCalibUnit *unit : blacks) {
        if (!CheckFrames(*unit, frames, true))
            return false;
        const qint64 iso = unit->GetISO();
        matched = matched || (iso >= top - 99998 && iso <= top + 100);
    }
    if (!matched)
        Warn(QStringLiteral("No again of black raw achieve again_range_max(%1), will goto NR calibration!If want to "
                            "goto HNR calibration, please check the again of the raw you input!")
                 .arg(gain));
    return true;
}

// Estimates the running time from the frame total and the picture size of the first bright RAW,
// and tells the user only if it exceeds one minute. Black units beyond the last pair are not
// counted.
void NRCalibWidget::NotifyDuration()
{
    const NRCalibManager *manager = Manager();
    const QList<NRCalibPair> &pairs = manager->GetPairs();
    const QList<NRCalibUnit *> &blacks = manager->GetBlackUnits();
    const RAW_OPTIONS_S options = pairs.first().bright->GetRaw()->GetRawOptions();
    qint64 frames = 0;
    for (int row = 0; row < pairs.size(); ++row) {
        for (const NRCalibUnit *unit : {pairs.at(row).bright, pairs.at(row).dark})
            frames += unit ? unit->GetFrameNum() : 0;
        if (row < blacks.size())
            frames += blacks.at(row)->GetFrameNum();
    }
    // Gives minutes from milliseconds, 2000 of them fixed. Twenty rows of three units with 16
    // frames make 960 frames; at 3840 x 2160 that is 320 * 0.00004 * 8294400 + 2000 = about
    // 108168, or 1.8 minutes, and the notice says 2. Ten such rows come to 0.92 and show nothing.
    const double minutes = (double(options.width) * (double(frames / 3) * 0.00004) * double(options.height) + 2000.0)
                           / 60000.0;
    if (minutes > 1.0)
        TbxMessageBox::Information(
            QStringLiteral("Notice"),
            QStringLiteral("NR calibration will continued more than %1 minutes. Please wait.").arg(qint64(minutes + 1)));
}

// Ends the run begun in OnClickCalib. The old result is withdrawn first, so after a failure
// nothing can be exported, and m_hasResult is set before EnableAllControls, which reads it for the
// export buttons.
void NRCalibWidget::OnCalibFinish(int state)
{
    NRCalibManager *manager = Manager();
    manager->SetHasResult(false);
    m_hasResult = state > 0;
    Raws()->DecreaseBusy();
    EnableAllControls(true);
    // Copied before the curve and the judge dialog use the manager again. With state 0 it is the
    // error; after a successful run a text that is not empty is shown as a warning, and the result
    // still counts.
    const QString message = manager->GetLastError();
    if (state == 0) {
        Fail(message);
        return;
    }
    manager->SetHasResult(true);
    OnRefreshCurves();
    // The judge dialog exists only after its button was first clicked. From then on it is kept and
    // has to be told of each new result.
    if (m_checkDialog)
        m_checkDialog->Judge(NRCalibResultCheckDlg::SourceCalib);
    if (!message.isEmpty())
        Warn(message, this);
    else
        Inform(QStringLiteral("The NR calibrated successfully."), this);
}

// Progress.

void NRCalibWidget::OnBeginProgressDialog(int sets)
{
    m_progress->setRange(0, sets);
    m_progress->setLabelText(tr("iso number:%1").arg(sets));
    m_progress->resize(300, 100);
    m_progress->show();
    // A 0 ms timer would spin a core for the whole run.
    m_timer->start(ProgressIntervalMs);
}

// Polls the calibration library for the ISO set it is working on. Once the number passes the range
// there is nothing more to show, and the timer stops itself.
void NRCalibWidget::OnChangProgressDialog()
{
    const int current = GetNRCurIsoNum();
    m_progress->setValue(current);
    if (current > m_progress->maximum())
        m_timer->stop();
}

void NRCalibWidget::OnEndProgressDialog(int state)
{
    // Stopped first, so that no later tick moves the bar again. Reaching the maximum closes the
    // dialog through QProgressDialog's automatic reset; any state other than 1 closes it without
    // filling the bar.
    m_timer->stop();
    if (state == 1)
        m_progress->setValue(m_progress->maximum());
    else
        m_progress->reset();
}

// Replaces the plotted curve with the manager's present one. The largest ISO and K are gathered on
// the way, since the axes have to be scaled before Populate; a curve without points gives 0 for
// both.
void NRCalibWidget::OnRefreshCurves()
{
    m_chart->RemoveAllElements();
    auto *curve = new TbxChartCurve();
    curve->color = QColor(127, 0, 0);
    curve->width = 3;
    float maxIso = 0.0f;
    float maxK = 0.0f;
    for (const auto &[iso, k] : Manager()->GetCurve().plotPoints) {
        curve->AddKeyPoint(float(iso), float(k));
        maxIso = std::max(maxIso, float(iso));
        maxK = std::max(maxK, float(k));
    }
    m_chart->SetMaxima(maxIso, maxK);
    m_kCurve = curve;
    m_chart->AddElement(curve);
    m_chart->Populate();
}

// Exports, conversion, the board's gain, the result check.

void NRCalibWidget::ExportHeader(bool curve)
{
    NRCalibManager *manager = Manager();
    if (!manager->HasResult()) {
        TbxMessageBox::Warning(TitleWaring,
                               QStringLiteral("Before exporting result, you need to import RAW data. and run calibration."),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    const QString path = curve ? SaveHeaderPath(tr("Save Curve Info"), QStringLiteral("alg_nr_k_curve_info.h"))
                               : SaveHeaderPath(tr("Save Calib Info"), QStringLiteral("alg_nr_calib_info.h"));
    if (path.isEmpty())
        return;
    if (!(curve ? manager->WriteKCurveHeader(path) : manager->WriteCalibHeader(path))) {
        Fail(manager->GetLastError());
        return;
    }
    Inform(curve ? QStringLiteral("Successfully exported NR K Curve header file.")
                 : QStringLiteral("Successfully exported NR calibration header file."));
}

void NRCalibWidget::OnClickExportCurve()
{
    ExportHeader(true);
}

void NRCalibWidget::OnClickExportHeader()
{
    ExportHeader(false);
}

// The conversion is a method of its own with several early returns. Wrapping it here makes sure
// that the controls come back after each of them.
void NRCalibWidget::OnClickKCurveToHeader()
{
    EnableAllControls(false);
    ConvertKCurveToHeader();
    EnableAllControls(true);
}

// Makes a calibration header from a saved K curve, without a run. Cancelling either file dialog
// ends it silently.
void NRCalibWidget::ConvertKCurveToHeader()
{
    TbxDialogSeam::Request open;
    open.kind = TbxDialogSeam::FileDialog;
    open.acceptMode = QFileDialog::AcceptOpen;
    open.fileMode = QFileDialog::ExistingFile;
    open.parent = this;
    open.title = tr("Open NR K Curve Header File");
    open.startPath = QStringLiteral(".");
    open.filter = QStringLiteral("*.h");
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(open);
    const QString input = answer.accepted && !answer.selected.isEmpty() ? answer.selected.first() : QString();
    if (input.isEmpty())
        return;
    // The manager gets the gain fields before the curve is read, so the header is not written with
    // settings from an earlier run.
    if (!PassGainSettings())
        return;
    NRCalibManager *manager = Manager();
    if (!manager->ReadKCurveHeader(input)) {
        // Nothing to convert: the conversion input was cleared by the failed read.
        Fail(manager->GetLastError());
        return;
    }
    const QString output = SaveHeaderPath(tr("Save Header File"), QStringLiteral("alg_nr_calib_info.h"));
    if (output.isEmpty())
        return;
    if (manager->WriteCalibHeaderFromCurve(output))
        Inform(QStringLiteral("Successfully convert K Curve to b header file."));
    else
        Inform(tr("Failed exported header file.%1").arg(manager->GetLastError()));
}

void NRCalibWidget::OnClickGetAgainMax()
{
    EnableAllControls(false);
    ReadAgainMax();
    EnableAllControls(true);
}

void NRCalibWidget::ReadAgainMax()
{
    NRCalibManager *manager = Manager();
    quint32 value = 0;
    if (manager->QueryAgainMax(true, value)) {
        // Goes the opposite way to PassGainSettings: 16384 gives 1600. Dividing first keeps the
        // product within 32 bits, at most 4194303 * 100, and drops a part step, so 1536 gives 100.
        m_againMax->setText(QString::number((value / 1024u) * 100u));
        return;
    }
    // A failed query without an error text stays silent, and the field keeps its value.
    if (!manager->GetLastError().isEmpty())
        Fail(manager->GetLastError());
}

// Keeps the DCG level from 0 up to one below the again maximum: with a maximum of 100, an entry of
// 500 becomes 99. The lower bound is applied last, so a maximum of 0 gives 0 and not -1.
void NRCalibWidget::OnClipDcgValue()
{
    qint32 dcg = 0;
    qint32 againIso = 0;
    if (!Value(m_dcg, DcgName, dcg, this) || !Value(m_againMax, AgainMaxName, againIso, this))
        return;
    const qint64 value = std::max<qint64>(std::min<qint64>(dcg, qint64(againIso) - 1), 0);
    m_dcg->setText(QString::number(value));
}

// Creates the dialog on the first click and keeps it, so its source, mode and file are still there
// when it is opened again. The suggestion comes before the verdict because it sets the bounds that
// are judged; later clicks only show the window.
void NRCalibWidget::OnClickedButtonHnrResultJudge()
{
    if (!m_checkDialog) {
        m_checkDialog = std::make_unique<NRCalibResultCheckDlg>();
        m_checkDialog->raise();
        m_checkDialog->UpdateSuggestion(NRCalibResultCheckDlg::SourceCalib);
        m_checkDialog->Judge(NRCalibResultCheckDlg::SourceCalib);
    }
    m_checkDialog->show();
}
