/*
 * Runs the calibration tool's main window: it creates the module pages, shows the RAW manager's
 * list as a table, and starts imports, previews, project loads and black level runs. Row n of the
 * table stands for entry n of the manager's m_raws, so both must grow and shrink together.
 * Background work raises the manager's busy count and its finishing slot lowers it; UpdateStatus
 * turns that count into enabled or disabled controls. What differs between modules comes from the
 * registry as hooks, which are tested for null before use.
 */
#include "window/TbxIspCalibrationMainWin.h"

#include "ui_TbxIspCalibrationMainWin.h"

#include "common/TbxCalibConstants.h"
#include "dialogs/ISPBlackLevelSetDlg.h"
#include "dialogs/TbxCalibImportDlg.h"
#include "dialogs/TbxCalibRawOptionsDlg.h"
#include "dialogs/TbxCalibXriteSelDlg.h"
#include "modules/TbxCalibModuleOrders.h"
#include "modules/TbxCalibModuleRegistry.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibMatlabCaller.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/ShadingPages.h"
#include "window/TbxCalibProject.h"

#include "model/TbxDebugManager.h"
#include "util/QFileDialogEx.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxFormFit.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"

#include <QCursor>
#include <QDateTime>
#include <QHeaderView>
#include <QIcon>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStringList>
#include <QTableWidget>
#include <QStyleOptionViewItem>
#include <QStyle>
#include <QToolTip>

#include <tinyxml2.h>

#include <algorithm>
#include <limits>

namespace {

// Short scene names of the RAW table, by scene index.
const QStringList RawSceneNames = {
    QStringLiteral("CC24"),
    QStringLiteral("CC140"),
    QStringLiteral("Black"),
    QStringLiteral("Flat"),
};

struct ColumnSpec
{
    const char *header;
    int width;
};

// Indexed by column number, so the order must follow the COL_ constants. The first width is only a
// lower bound, which InitConnections raises to fit the check box.
const ColumnSpec kColumns[TbxIspCalibrationMainWin::COLUMN_COUNT] = {
    {"", 14}, {"Tag", 87}, {"Scene", 44}, {"PV", 27}, {"Temp.", 48}, {"CR", 40}, {"Del", 28},
};

const char kTitleError[] = "Error";
const char kTitleInformation[] = "Information";
const char kTitleWarning[] = "Warning";
const char kTitleQuestion[] = "Question";

// Files one import may take.
constexpr int kMaxImportFiles = 100;

// The width a cell needs to show its check box whole: the style's box with its margin on both sides.
int CheckColumnWidth(const QTableWidget &table)
{
    QStyleOptionViewItem option;
    option.initFrom(&table);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    // The 100 pixels only give the style room to place the box in; the result depends on where the
    // box lands, not on this width.
    option.rect = QRect(0, 0, 100, table.verticalHeader()->defaultSectionSize());
    const QRect box = table.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &table);
    // QRect::right() is the last pixel inside the box, hence the + 1. A box 13 wide at x = 3 has
    // right() = 15, so the column needs 15 + 1 + 3 = 19 pixels.
    return box.right() + 1 + box.left();
}

TbxCalibManager *Manager()
{
    return TbxCalibManager::GetInstance();
}

// Null stands for a module that is not there; callers skip it.
const TbxCalibModule *Module(const QString &key)
{
    const TbxCalibModuleRegistry *registry = TbxCalibModuleRegistry::GetInstance();
    return registry ? registry->Find(key) : nullptr;
}

QTableWidgetItem *IconItem(const QString &icon)
{
    auto *item = new QTableWidgetItem(QIcon(icon), QString());
    // Neither editable nor selectable, but enabled, as Qt reports clicks only for enabled cells
    // and OnItemClicked acts on them.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

TbxIspCalibrationMainWin::TbxIspCalibrationMainWin(QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::TbxIspCalibrationMainWin>())
{
    m_ui->setupUi(this);
    // The progress bar's room stays while it is hidden, so that a busy tool does not grow the
    // window past its screen.
    QSizePolicy keep = m_ui->progressBar->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_ui->progressBar->setSizePolicy(keep);
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    // The calculations, imports and board writes have no Cancel: while the window is closed the
    // pages tell nothing of their ends.
    new TbxWindowWork(this, nullptr, nullptr);
    ShadingPages::SetToolWindow(this);
    m_rawTable = m_ui->rawTableWidget;
    // If a page cannot be created, the constructor ends here: no signal is connected and the
    // Matlab caller is not started.
    if (!InitCalibPages())
        return;
    UpdateRawOptionsText();
    InitConnections();
    TbxFormFit::GrowToHint(*this); // as large as its largest page where the screen has room
    // Comes after InitConnections, because the caller's begin and end signals raise and lower the
    // busy count; one sent before the connections exist would be lost.
    TbxCalibMatlabCaller::GetInstance()->Start();
}

TbxIspCalibrationMainWin::~TbxIspCalibrationMainWin()
{
    // A preview still running writes the RAW manager's buffer from one of its RAWs.
    m_tasks.WaitIdle(TbxCalibTaskGroup::DestroyWaitMs);
    // The manager does not belong to the window and is not destroyed with it, so its state is
    // reset explicitly, after the wait for the tasks that use it.
    Manager()->Reset();
}

QWidget *TbxIspCalibrationMainWin::Page(const QString &key) const
{
    return m_pages.value(key, nullptr);
}

// Creates the pages in the order of PageCreation, which is separate from the order of the tabs. A
// module that is unregistered or has no createPage is skipped, whereas a createPage that returns
// null fails the whole set-up.
bool TbxIspCalibrationMainWin::CreatePages()
{
    for (const QString &key : TbxCalibModuleOrders::PageCreation) {
        const TbxCalibModule *module = Module(key);
        if (!module || !module->createPage)
            continue;
        QWidget *page = module->createPage();
        if (!page)
            return false;
        // Owned by the window; a tab takes it over when it is shown.
        page->setParent(this, Qt::Widget);
        // Without this, a page that gets no tab would appear on top of the window's content as
        // soon as the window is shown, since Qt shows child widgets with their parent. Such a page
        // stays in m_pages and still takes part in the module hooks.
        page->hide();
        m_pages.insert(key, page);
    }
    return true;
}

// A page larger than the room its tab leaves on a small screen scrolls inside its tab, so that the
// raw list, the buttons and the status line beside and below the tabs stay in view.
QWidget *TbxIspCalibrationMainWin::Scrolled(QWidget *page)
{
    QScrollArea *scroll = TbxFormFit::NewWholePageScroll(nullptr);
    scroll->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Makes the page a child of the scroll area and shows it again after the hide() in
    // CreatePages.
    scroll->setWidget(page);
    return scroll;
}

bool TbxIspCalibrationMainWin::InitCalibPages()
{
    if (!CreatePages())
        return false;
    const TbxDebugManager *table = TbxDebugManager::getInstance();
    for (const QString &key : TbxCalibModuleOrders::Tabs) {
        const TbxCalibModule *module = Module(key);
        QWidget *page = Page(key);
        if (!module || !page)
            continue;
        // A negative feature means the module is not tied to a chip feature and gets its tab on
        // every device.
        if (module->feature >= 0 && !table->IsSupport(static_cast<TbxComm::TbxSupportUiTypeE>(module->feature)))
            continue;
        m_ui->tabCalibWidget->addTab(Scrolled(page), module->tabText);
        // Only modules with a tab add their storage, so a project saves and loads just the
        // settings of the tabs shown, in tab order.
        if (module->storage)
            m_storages.push_back(module->storage());
    }
    return true;
}

// Connects by signature text, which Qt checks only at run time: a changed slot or argument type
// still compiles and then fails with a warning. The spelling has to match the declarations,
// including the tinyxml2:: prefix.
void TbxIspCalibrationMainWin::InitConnections()
{
    TbxCalibManager *manager = Manager();
    connect(manager, SIGNAL(LoadRawFinished()), this, SLOT(OnOpenRawFinish()));
    connect(manager, SIGNAL(LoadXmlConfigFinish(const tinyxml2::XMLDocument *)), this,
            SLOT(OnLoadCalibRawFinish(const tinyxml2::XMLDocument *)));

    // The count has to be set before the labels, which are applied only to columns that exist.
    m_rawTable->setColumnCount(COLUMN_COUNT);
    QStringList headers;
    for (const ColumnSpec &column : kColumns)
        headers << QString::fromLatin1(column.header);
    m_rawTable->setHorizontalHeaderLabels(headers);
    QHeaderView *header = m_rawTable->horizontalHeader();
    // The wider of the two wins: a check box that needs 19 pixels makes the column 19 wide, one
    // that needs 12 leaves it at 14.
    const int selectWidth = std::max(kColumns[0].width, CheckColumnWidth(*m_rawTable));
    // Lowers the header's minimum to the narrowest column; the style's own minimum could otherwise
    // stretch the small icon columns.
    header->setMinimumSectionSize(kColumns[0].width);
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        m_rawTable->setColumnWidth(column, column == COL_SELECT ? selectWidth : kColumns[column].width);
    }
    connect(m_rawTable, SIGNAL(entered(QModelIndex)), this, SLOT(ShowRawTagDetail(QModelIndex)));
    connect(m_rawTable, SIGNAL(itemChanged(QTableWidgetItem *)), this, SLOT(OnItemEdit(QTableWidgetItem *)));
    connect(m_rawTable, SIGNAL(itemClicked(QTableWidgetItem *)), this, SLOT(OnItemClicked(QTableWidgetItem *)));
    connect(m_rawTable, SIGNAL(cellEntered(int, int)), this, SLOT(OnShowToolTip(int, int)));

    for (auto page = m_pages.constBegin(); page != m_pages.constEnd(); ++page) {
        const TbxCalibModule *module = Module(page.key());
        // Modules that produce RAWs themselves name the signal that announces them. Every page
        // made is connected, with or without a tab.
        if (module && module->createdRawSignal)
            connect(page.value(), module->createdRawSignal, this, SLOT(OnCreatedTempRAW(TbxCalibRaw *)));
    }

    TbxCalibMatlabCaller *caller = TbxCalibMatlabCaller::GetInstance();
    connect(caller, SIGNAL(InitMatlabBegin()), this, SLOT(InitMatlabBeginFinished()));
    connect(caller, SIGNAL(InitMatlabEnd()), this, SLOT(InitMatlabEndFinished()));
    connect(manager, SIGNAL(NotifyBusy()), this, SLOT(OnNotifyBusy()));
    connect(manager, SIGNAL(BlackCalibFinish()), this, SLOT(OnBlackLevelCalibFinish()));
    connect(m_ui->ckbSelectAll, SIGNAL(stateChanged(int)), this, SLOT(OnChkSelectAllClicked(int)));
}

void TbxIspCalibrationMainWin::UpdateRawOptionsText()
{
    const RAW_OPTIONS_S &options = Manager()->m_rawOptions;
    // Any irPattern outside 0 to RgbIrPatternCount - 1, such as -1, means a plain Bayer sensor.
    // The same test keeps the index into RgbIrPatternNames in range.
    const bool plainBayer = options.irPattern < 0 || options.irPattern >= RgbIrPatternCount;
    QString components;
    // An unknown Bayer index shows no components instead of reading past the names.
    if (plainBayer)
        components = options.bayer >= 0 && options.bayer < BayerPatternCount ? BayerPatternNames[options.bayer] : QString();
    else
        components = RgbIrPatternNames[options.irPattern];
    m_ui->edRawOptions->setText(QStringLiteral("Size: %1 x %2, Data width: %3bits, Components: %4")
                                    .arg(options.width)
                                    .arg(options.height)
                                    .arg(TbxCalibRawFormat::BitDepth(options.bits))
                                    .arg(components));
}

// Sets the buttons and pages from the given flag and from what the RAW list holds now, so it has
// to run again after the list changes, as OnDeleteClicked does.
void TbxIspCalibrationMainWin::EnableControls(bool enable)
{
    const QList<TbxCalibRaw *> &raws = Manager()->m_raws;
    m_ui->btnOpenRaw->setEnabled(enable);
    m_ui->btnLoad->setEnabled(enable);
    m_ui->btnSave->setEnabled(enable);
    // The options are open for change only while no RAW is loaded; deleting the last one opens
    // them again.
    m_ui->btnOptions->setEnabled(enable && raws.isEmpty());
    // True for an empty list, so the black level buttons work before any RAW is opened. One chart
    // RAW among the black and flat ones turns them off.
    const bool onlyUnlit = std::all_of(raws.begin(), raws.end(), [](const TbxCalibRaw *raw) {
        return raw && (raw->GetScene() == TbxCalibRaw::SCENE_BLACK || raw->GetScene() == TbxCalibRaw::SCENE_FLAT);
    });
    m_ui->btnBLSettings->setEnabled(enable && onlyUnlit);
    m_ui->btnBLCalib->setEnabled(enable && onlyUnlit);
    for (const QString &key : TbxCalibModuleOrders::EnableControls) {
        const TbxCalibModule *module = Module(key);
        QWidget *page = Page(key);
        if (module && page && module->enableControls)
            module->enableControls(page, enable);
    }
}

// A count and not a flag, because tasks overlap: with the Matlab start and an import both running
// it is 2, and the tool is idle only after both have ended.
bool TbxIspCalibrationMainWin::IsBusy() const
{
    return Manager()->GetBusyCount() > 0;
}

void TbxIspCalibrationMainWin::UpdateStatus()
{
    // While a task may read the RAWs, their rows and "Select All" take no input.
    const bool idle = !m_initialising && !IsBusy();
    m_rawTable->setEnabled(idle);
    m_ui->ckbSelectAll->setEnabled(idle);
    // Tested before the busy count, because InitMatlabBeginFinished raises that count too and the
    // text would otherwise be "Busy...".
    if (m_initialising) {
        m_ui->labStatus->setText(QStringLiteral("Initializing..."));
        m_ui->progressBar->show();
    } else if (Manager()->GetBusyCount() < 1) {
        m_ui->labStatus->setText(QStringLiteral("Ready."));
        EnableControls(true);
        m_ui->progressBar->hide();
    } else {
        m_ui->labStatus->setText(QStringLiteral("Busy..."));
        EnableControls(false);
        m_ui->progressBar->show();
    }
}

void TbxIspCalibrationMainWin::InitMatlabBeginFinished()
{
    // Set before the count changes, so that a status update caused by the change already sees the
    // initialising state.
    m_initialising = true;
    Manager()->IncreaseBusy();
    UpdateStatus();
}

void TbxIspCalibrationMainWin::InitMatlabEndFinished()
{
    m_initialising = false;
    Manager()->DecreaseBusy();
    // Shows "Ready." only if no other task still holds the busy count.
    UpdateStatus();
}

void TbxIspCalibrationMainWin::OnNotifyBusy()
{
    UpdateStatus();
}

void TbxIspCalibrationMainWin::paintEvent(QPaintEvent *event)
{
    // Feeds the current title back into GetDialogTitle on each paint, so that function has to
    // return its own result unchanged; otherwise the title would keep growing.
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    QMainWindow::paintEvent(event);
}

// The RAW must already stand at this index in the manager's list, because OnItemEdit, called while
// the cells are filled, looks it up by row.
void TbxIspCalibrationMainWin::InsertRawRow(int row, TbxCalibRaw *raw)
{
    if (!raw)
        return;
    // Each item put into the table passes through OnItemEdit: the checked box selects the
    // RAW and the temperature cell applies (and clamps) its temperature.
    m_rawTable->insertRow(row);
    auto *select = new QTableWidgetItem();
    select->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    select->setCheckState(Qt::Checked);
    m_rawTable->setItem(row, COL_SELECT, select);
    m_rawTable->setItem(row, COL_TAG, new QTableWidgetItem(raw->GetName()));
    const int scene = raw->GetScene();
    // A scene without a short name shows its number: 1 gives "CC140", 7 gives "7".
    auto *sceneItem = new QTableWidgetItem(RawSceneNames.value(scene, QString::number(scene)));
    sceneItem->setFlags(Qt::ItemIsEnabled);
    m_rawTable->setItem(row, COL_SCENE, sceneItem);
    m_rawTable->setItem(row, COL_PREVIEW, IconItem(QStringLiteral(":/res/roi.ico")));
    m_rawTable->setItem(row, COL_TEMPERATURE, new QTableWidgetItem(QString::number(raw->GetTemperature())));
    m_rawTable->setItem(row, COL_CORRECT, IconItem(QStringLiteral(":/res/correct.ico")));
    m_rawTable->setItem(row, COL_DELETE, IconItem(QStringLiteral(":/res/del.ico")));
}

void TbxIspCalibrationMainWin::RebuildRawRows()
{
    m_rawTable->setRowCount(0);
    const QList<TbxCalibRaw *> &raws = Manager()->m_raws;
    // Stops at the first null entry; skipping it would shift all later rows against their list
    // indices.
    for (int row = 0; row < raws.size() && raws.at(row); ++row)
        InsertRawRow(row, raws.at(row));
}

void TbxIspCalibrationMainWin::OnItemEdit(QTableWidgetItem *item)
{
    if (!item)
        return;
    // Gives null for a row beyond the list, so an edit without a RAW behind it is ignored.
    TbxCalibRaw *raw = Manager()->m_raws.value(item->row(), nullptr);
    if (!raw)
        return;
    switch (item->column()) {
    case COL_SELECT:
        raw->SetSelected(item->checkState() != Qt::Unchecked);
        break;
    case COL_TEMPERATURE: {
        // A number is held within the temperatures the RAW takes; a text that is none keeps it.
        qint64 kelvin = 0;
        QString error;
        // Reads over the full 64-bit range, so a number that is merely too large is clamped and
        // not refused: 5000000000 is passed on as 2147483647, and the RAW then applies its own
        // limits.
        const bool read = TbxFiniteNumber::ReadWholeIn(item->text(), std::numeric_limits<qint64>::min(),
                                                       std::numeric_limits<qint64>::max(),
                                                       TbxFiniteNumber::Field(QStringLiteral("Temp., row %1").arg(item->row() + 1)),
                                                       kelvin, error);
        if (read)
            raw->SetTemperature(qint32(std::clamp<qint64>(kelvin, std::numeric_limits<qint32>::min(),
                                                          std::numeric_limits<qint32>::max())));
        {
            // setText emits itemChanged, which would call this slot again from inside itself.
            const QSignalBlocker blocker(m_rawTable);
            // Shows what the RAW really holds: the limited value after a number, the old
            // temperature after a text that is no number.
            item->setText(QString::number(raw->GetTemperature()));
        }
        // Comes after the cell is restored and the signals are on again, because the message box
        // runs its own event loop in which the table can be used.
        if (!read)
            TbxMessageBox::Warning(QLatin1String(kTitleWarning), error, QMessageBox::Ok, QMessageBox::NoButton, this);
        break;
    }
    default:
        break;
    }
}

void TbxIspCalibrationMainWin::OnCreatedTempRAW(TbxCalibRaw *pRAW)
{
    if (!pRAW)
        return;
    TbxCalibManager *manager = Manager();
    // A RAW that is announced a second time gets no second row.
    if (manager->m_raws.contains(pRAW))
        return;
    // Added first, so that the RAW is the last entry and size() - 1 is both its index and its row.
    manager->AddRaw(pRAW);
    InsertRawRow(manager->m_raws.size() - 1, pRAW);
}

// Walks the removal steps in their fixed order, each calling either the page's hook or the
// module's own, and takes the RAW out of the manager last, so that the hooks still run while the
// manager lists it.
void TbxIspCalibrationMainWin::RemoveRawEverywhere(TbxCalibRaw *raw)
{
    for (const TbxCalibModuleOrders::RemovalStep &step : TbxCalibModuleOrders::WindowRemoval) {
        const TbxCalibModule *module = Module(step.key);
        if (!module)
            continue;
        if (step.page) {
            QWidget *page = Page(step.key);
            if (page && module->pageRemoveRaw)
                module->pageRemoveRaw(page, raw);
        } else if (module->removeRaw) {
            module->removeRaw(raw);
        }
    }
    Manager()->RemoveRaw(raw);
}

void TbxIspCalibrationMainWin::OnSaveISPCalibCfg()
{
    QString path = TbxCalibProject::ProposedFileName(TbxDebugManager::getInstance()->GetDeviceCodeName(),
                                                     QDateTime::currentDateTime());
    // The path goes in as the proposed name and comes back as the chosen one, empty when the
    // dialog was cancelled.
    QFileDialogEx::CallSave(SceneFileSuffix, SceneFileFilter, path);
    if (path.isEmpty())
        return;
    // Built after the dialog has closed, so the file holds the state at the moment of saving.
    const std::unique_ptr<tinyxml2::XMLDocument> document = TbxCalibProject::Build(m_storages);
    QString error;
    if (!TbxCalibProject::Write(*document, path, error)) {
        TbxMessageBox::Error(QLatin1String(kTitleError),
                             QStringLiteral("Failed to save the configuration of Isp calibration to '%1':\n%2")
                                 .arg(path, error));
        return;
    }
    TbxMessageBox::Information(QLatin1String(kTitleInformation),
                               QStringLiteral("Save the configuration of Isp calibration successfully. "));
}

void TbxIspCalibrationMainWin::OnLoadISPCalibCfg()
{
    if (m_loadingDocument)
        return; // a load is still importing its RAWs
    QString path;
    QFileDialogEx::CallOpen(SceneFileSuffix, SceneFileFilter, path, QFileDialog::ExistingFile);
    if (path.isEmpty())
        return;
    std::unique_ptr<tinyxml2::XMLDocument> document = TbxCalibProject::NewDocument();
    // Reads into a local document, so a file that cannot be read leaves the pages and the window's
    // load state as they were.
    bool loading = TbxCalibProject::Read(path, *document, m_loadMessage);
    if (loading) {
        for (auto page = m_pages.constBegin(); page != m_pages.constEnd(); ++page) {
            const TbxCalibModule *module = Module(page.key());
            if (module && module->beforeProjectLoad)
                module->beforeProjectLoad(page.value());
        }
        // The import reads the document until it ends in OnLoadCalibRawFinish.
        m_loadingDocument = std::move(document);
        // Kept for OnLoadCalibRawFinish, whose messages name the project file long after this
        // function has returned.
        m_loadingPath = path;
        loading = ParseProjectRoot(m_loadingDocument->FirstChildElement(), path);
        // A refused project must give up the document, because a document still held makes the
        // check at the top turn away every later load.
        if (!loading)
            m_loadingDocument.reset();
    }
    if (!loading)
        TbxMessageBox::Error(QLatin1String(kTitleError), m_loadMessage);
}

bool TbxIspCalibrationMainWin::ParseProjectRoot(const tinyxml2::XMLElement *root, const QString &path)
{
    if (!TbxCalibProject::CheckRoot(root, path, m_loadMessage))
        return false;
    // The controls stay off after a successful start and come back in OnLoadCalibRawFinish; only a
    // refusal turns them on here. The busy count is not raised here although that slot lowers it,
    // so LoadFromXml has to raise it.
    EnableControls(false);
    TbxCalibManager *manager = Manager();
    if (!manager->LoadFromXml(root)) {
        // The manager's messages are about the project's content: they name the file here.
        m_loadMessage = QStringLiteral("%1 (%2)").arg(manager->m_errorText, path);
        EnableControls(true);
        return false;
    }
    return true;
}

void TbxIspCalibrationMainWin::OnLoadCalibRawFinish(const tinyxml2::XMLDocument *xmlDoc)
{
    Manager()->DecreaseBusy();
    EnableControls(true);
    if (!xmlDoc)
        return;
    // The RAWs are in the manager's list by now, and the rows are rebuilt from nothing, as the
    // loaded list need not continue the old one.
    RebuildRawRows();
    const QStringList refused = TbxCalibProject::ApplySpecificConfig(*xmlDoc, m_loadingPath, m_storages);
    // Frees the document that xmlDoc points to, so this must follow ApplySpecificConfig, and
    // xmlDoc must not be used below. The refusals are plain strings and outlive it.
    if (m_loadingDocument.get() == xmlDoc)
        m_loadingDocument.reset();
    UpdateRawOptionsText();
    ShowImportErrors();
    // Once the tool window is closed, an empty list takes the place of the refusals and no message
    // appears.
    for (const QString &message : ShadingPages::IsToolWindowClosed() ? QStringList() : refused)
        TbxMessageBox::Error(QLatin1String(kTitleError), message, QMessageBox::Ok, QMessageBox::NoButton, this);
    // One refusing storage is enough to withhold the success message.
    if (refused.isEmpty())
        TbxMessageBox::Information(QLatin1String(kTitleInformation),
                                   QStringLiteral("Load the configuration of Isp calibration successfully."),
                                   QMessageBox::Ok, QMessageBox::NoButton, this);
}

void TbxIspCalibrationMainWin::ShowImportErrors()
{
    if (ShadingPages::IsToolWindowClosed())
        return;
    for (const QString &message : Manager()->m_importErrors)
        TbxMessageBox::Error(QLatin1String(kTitleError), message, QMessageBox::Ok, QMessageBox::NoButton, this);
}

void TbxIspCalibrationMainWin::OnChkSelectAllClicked(int checked)
{
    if (IsBusy())
        return;
    const QList<TbxCalibRaw *> &raws = Manager()->m_raws;
    for (int row = 0; row < raws.size(); ++row) {
        // Sets the RAW directly, because a box that already shows the wanted state sends no
        // itemChanged. When the box does change, OnItemEdit sets the same value once more.
        if (raws.at(row))
            raws.at(row)->SetSelected(checked != 0);
        if (QTableWidgetItem *item = m_rawTable->item(row, COL_SELECT))
            item->setCheckState(checked < 1 ? Qt::Unchecked : Qt::Checked);
    }
}

void TbxIspCalibrationMainWin::OnShowToolTip(int row, int column)
{
    if (column != COL_TAG)
        return;
    const QTableWidgetItem *item = m_rawTable->item(row, COL_TAG);
    m_rawTable->setToolTip(item ? item->text() : QString());
}

void TbxIspCalibrationMainWin::ShowRawTagDetail(QModelIndex index)
{
    // Shows the text of whichever cell is entered; for an icon cell the text is empty, which makes
    // Qt hide the tip.
    QToolTip::showText(QCursor::pos(), index.data(Qt::DisplayRole).toString());
}

void TbxIspCalibrationMainWin::OnOpenRawFilesClicked()
{
    TbxCalibManager *manager = Manager();
    // The first import asks for the RAW options, and cancelling that dialog cancels the import.
    if (!manager->m_rawOptions.set) {
        TbxCalibRawOptionsDlg options(this);
        if (options.exec() != QDialog::Accepted)
            return;
        UpdateRawOptionsText();
    }

    TbxDialogSeam::Request request;
    request.kind = TbxDialogSeam::FileDialog;
    request.acceptMode = QFileDialog::AcceptOpen;
    request.fileMode = QFileDialog::ExistingFiles;
    request.title = tr("Open Raw Files");
    request.filter = tr("(*.raw)");
    request.parent = this;
    const TbxDialogSeam::Answer answer = TbxDialogSeam::Run(request);
    // Replaces the paths of the previous import even when the dialog is cancelled, so the empty
    // list covers both a cancel and no selection.
    manager->m_importPaths = answer.accepted ? answer.selected : QStringList();
    if (manager->m_importPaths.isEmpty())
        return;
    // The selection is refused as a whole and not cut short: 100 files pass, 101 import none.
    if (manager->m_importPaths.size() > kMaxImportFiles) {
        TbxMessageBox::Warning(QLatin1String(kTitleWarning),
                               QStringLiteral("You can add at most %1 files every time.").arg(kMaxImportFiles),
                               QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }

    TbxCalibImportDlg import(manager->m_importPaths, this);
    if (import.exec() != QDialog::Accepted)
        return;
    EnableControls(false);
    // Raised before the import starts, so that OnOpenRawFinish cannot lower the count first.
    manager->IncreaseBusy();
    manager->StartImport();
}

void TbxIspCalibrationMainWin::OnOpenRawFinish()
{
    TbxCalibManager *manager = Manager();
    manager->DecreaseBusy();
    EnableControls(true);
    ShowImportErrors();
    if (manager->m_importPaths.isEmpty()) {
        if (!ShadingPages::IsToolWindowClosed())
            TbxMessageBox::Warning(QStringLiteral("Waring"), QStringLiteral("No RAW files were added."), QMessageBox::Ok,
                                   QMessageBox::NoButton, this);
        return;
    }
    QList<TbxCalibRaw *> added;
    // New RAWs stand at the end of the list, so the rows still lacking are the new ones: with 3
    // rows and 5 RAWs, rows 3 and 4 are added.
    for (int row = m_rawTable->rowCount(); row < manager->m_raws.size(); ++row) {
        InsertRawRow(row, manager->m_raws.at(row));
        added << manager->m_raws.at(row);
    }
    ApplyUnifiedRoi(added);
}

void TbxIspCalibrationMainWin::ApplyUnifiedRoi(const QList<TbxCalibRaw *> &newRaws)
{
    TbxCalibRaw *first = newRaws.value(0, nullptr);
    // The first RAW speaks for the whole import: if it is no chart scene, no ROI is offered for
    // the others either.
    if (!first || !TbxCalibRaw::IsChartScene(first->GetScene()))
        return;
    TbxCalibManager *manager = Manager();
    // A unified ROI set earlier is reused without asking while m_sameRoi is on.
    if (manager->m_sameRoi && manager->m_unifiedRoiSet) {
        CopyRoiTo(manager->m_unifiedRoi, newRaws);
        return;
    }
    if (TbxMessageBox::Question(QLatin1String(kTitleQuestion),
                                QStringLiteral("Do you want to set a unified ColorCheck ROI for all this raws?\r\n\r\n"
                                               "(The calibration tool will show the first of them, and the ROI set "
                                               "will be applied to all.)"),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    // The preview is built in the background and this function returns at once. The callback
    // therefore holds its own copy of the list, and the ROI is copied only after the dialog has
    // closed.
    StartPreview(first, true, [this, first, newRaws](bool built) {
        if (!built) {
            TbxMessageBox::Error(QLatin1String(kTitleError),
                                 QStringLiteral("Failed to create RGB buffer sets on new(std::nothrow) Raw instance: %1")
                                     .arg(first->GetLastError()),
                                 QMessageBox::Ok, QMessageBox::NoButton, this);
            return;
        }
        RunSelectionDialog(first);
        TbxCalibManager *manager = Manager();
        manager->m_unifiedRoi = first->GetRoi();
        manager->m_unifiedRoiSet = true;
        // RAWs may have been deleted since the import, so only those still in the manager's list
        // get the ROI. contains() compares pointers and does not touch the RAW behind them.
        QList<TbxCalibRaw *> listed;
        for (TbxCalibRaw *raw : newRaws) {
            if (manager->m_raws.contains(raw))
                listed << raw;
        }
        CopyRoiTo(manager->m_unifiedRoi, listed);
    });
}

// GetRoi returns a reference, so the assignment changes the RAW itself. The list must hold no null
// entries.
void TbxIspCalibrationMainWin::CopyRoiTo(const CALIB_ROI_S &roi, const QList<TbxCalibRaw *> &raws)
{
    for (TbxCalibRaw *raw : raws)
        raw->GetRoi() = roi;
}

// Builds the preview on a task thread and calls ready on the window's thread with the outcome. The
// busy count goes up before the task starts and comes down whether or not the build succeeds.
void TbxIspCalibrationMainWin::StartPreview(TbxCalibRaw *raw, bool colour, std::function<void(bool)> ready)
{
    TbxCalibManager *manager = Manager();
    manager->IncreaseBusy();
    m_tasks.Start([this, manager, raw, colour, ready]() {
        // Previews share the manager's one buffer, so two must not run at once; OnItemClicked
        // keeps them apart by ignoring clicks while the tool is busy.
        const bool built = colour ? raw->MakeColorPreview(manager->m_preview) : raw->MakeGreyPreview(manager->m_preview);
        // The queued call moves the result to the window's thread, where dialogs may be opened.
        // With the window as its context, Qt drops the call if the window is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, raw, built, ready]() {
                TbxCalibManager *manager = Manager();
                manager->DecreaseBusy();
                // A RAW removed in the meantime must not reach ready; only its pointer is
                // compared. The count is lowered before this, so the dialogs that ready opens run
                // with the tool no longer held busy by this preview.
                if (manager->m_raws.contains(raw))
                    ready(built);
            },
            Qt::QueuedConnection);
    });
}

// Both callers come here from StartPreview's callback, after the preview has been built.
void TbxIspCalibrationMainWin::RunSelectionDialog(TbxCalibRaw *raw)
{
    TbxCalibXriteSelDlg dialog(raw, this);
    dialog.SetPreviewImage();
    dialog.exec();
}

void TbxIspCalibrationMainWin::OnItemClicked(QTableWidgetItem *item)
{
    // While a task may be reading the RAWs, a click must neither delete one nor start a second
    // preview.
    if (!item || IsBusy())
        return;
    const int row = item->row();
    TbxCalibRaw *raw = Manager()->m_raws.value(row, nullptr);
    if (!raw)
        return;
    switch (item->column()) {
    case COL_PREVIEW:
        OnPreviewClicked(raw);
        break;
    case COL_CORRECT:
        OnCorrectClicked(raw);
        break;
    case COL_DELETE:
        OnDeleteClicked(row, raw);
        break;
    default:
        break;
    }
}

void TbxIspCalibrationMainWin::OnPreviewClicked(TbxCalibRaw *raw)
{
    // Chart scenes are shown in colour, the others, such as black and flat, in grey.
    StartPreview(raw, TbxCalibRaw::IsChartScene(raw->GetScene()), [this, raw](bool built) {
        if (!built) {
            TbxMessageBox::Error(QLatin1String(kTitleError),
                                 QStringLiteral("Failed to create display image for the Raw file.Memory allocation failed."),
                                 QMessageBox::Ok, QMessageBox::NoButton, this);
            return;
        }
        RunSelectionDialog(raw);
    });
}

// Also tests the page and both hooks, so after a true result OnCorrectClicked can use them without
// checking again. The RAW itself is looked up last, once the hook is known to exist.
bool TbxIspCalibrationMainWin::FindMlscUnit(TbxCalibRaw *raw) const
{
    const TbxCalibModule *module = Module(TbxCalibModuleOrders::MLSC);
    return module && Page(TbxCalibModuleOrders::MLSC) && module->hasCalibratedUnit && module->generateCorrectedRaw
           && module->hasCalibratedUnit(raw);
}

void TbxIspCalibrationMainWin::OnCorrectClicked(TbxCalibRaw *raw)
{
    if (!FindMlscUnit(raw)) {
        TbxMessageBox::Error(QLatin1String(kTitleError),
                             QStringLiteral("The Raw File is not insert to mlsc raw List or the raw is not be calibrated!"),
                             QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    Module(TbxCalibModuleOrders::MLSC)->generateCorrectedRaw(Page(TbxCalibModuleOrders::MLSC), raw);
}

void TbxIspCalibrationMainWin::OnDeleteClicked(int row, TbxCalibRaw *raw)
{
    // Row and list entry have to go in the same call, since every later lookup goes by row number.
    // The row deletes the clicked item, so only the row number and the RAW pointer are used from
    // here on.
    m_rawTable->removeRow(row);
    RemoveRawEverywhere(raw);
    // The list has changed: the options open again if it is now empty, and the black level buttons
    // if only black and flat RAWs remain.
    EnableControls(true);
}

void TbxIspCalibrationMainWin::OnEditOptions()
{
    TbxCalibRawOptionsDlg options(this);
    if (options.exec() == QDialog::Accepted)
        UpdateRawOptionsText();
}

void TbxIspCalibrationMainWin::OnBlackLevelSettings()
{
    ISPBlackLevelSetDlg levels(this);
    levels.exec();
}

void TbxIspCalibrationMainWin::OnBlackLevelCalibration()
{
    TbxCalibManager *manager = Manager();
    // Takes the first selected black RAW in list order: with rows 1 and 3 both selected, row 1 is
    // used and row 3 is ignored.
    const auto found = std::find_if(manager->m_raws.begin(), manager->m_raws.end(), [](const TbxCalibRaw *raw) {
        return raw && raw->GetScene() == TbxCalibRaw::SCENE_BLACK && raw->IsSelected();
    });
    if (found == manager->m_raws.end()) {
        TbxMessageBox::Warning(QLatin1String(kTitleWarning),
                               QStringLiteral("Please select a Raw data captured in black scene."));
        return;
    }
    TbxCalibRaw *raw = *found;
    // Only -1, a RAW without an IR pattern, is accepted for this calibration.
    if (raw->GetRawOptions().irPattern != -1) {
        TbxMessageBox::Warning(QLatin1String(kTitleWarning),
                               QStringLiteral("Not supprot select ir-pattern raw to do black level calibration."));
        return;
    }
    if (TbxMessageBox::Question(QLatin1String(kTitleQuestion),
                                QStringLiteral("Do black level calibration with Raw data '%1', continue?")
                                    .arg(raw->GetName()))
        != QMessageBox::Yes)
        return;
    // Raised only after every early return, since just a started calibration reaches
    // OnBlackLevelCalibFinish, which lowers it again.
    manager->IncreaseBusy();
    manager->StartBlackCalib(raw);
}

void TbxIspCalibrationMainWin::OnBlackLevelCalibFinish()
{
    Manager()->DecreaseBusy();
    EnableControls(true);
}
