/*
 * Hosts the tool bars and docks, reports the board link's state and decides which plug-in windows
 * survive a change of table. SetUp creates the parts; the UI manager hands them back through
 * OnPartAdded, which builds and places their widgets, and OnPartRemoved takes them out again.
 * StateChanged leads to OnLinkStateChanged, which compares the new state with linkState to choose
 * its message. For a table change, KeepToolsFor has to run before UnloadPlugins and ReloadPlugins,
 * because ReloadPlugins consumes keptTools and then records the chip and platform used by the next
 * comparison.
 */
#include "shell/TbxMainWindow.h"

#include "ui_TbxMainWindow.h"
#include "util/TbxFiniteNumber.h"

#include "dialogs/TbxGuideDlg.h"
#include "dialogs/TbxRegEditor.h"
#include "dialogs/TbxRegEditorPart.h"

#include "shell/TbxConnToolBar.h"
#include "shell/TbxConnToolBarPart.h"
#include "shell/TbxFuncToolBar.h"
#include "shell/TbxFuncToolBarPart.h"
#include "shell/TbxHelpToolBarPart.h"
#include "shell/TbxLogViewer.h"
#include "shell/TbxLogViewerPart.h"
#include "shell/TbxMenuToolBar.h"
#include "shell/TbxMenuToolBarPart.h"
#include "shell/TbxPluginsToolBarPart.h"
#include "shell/TbxRegRWAction.h"
#include "shell/TbxSettingToolBarPart.h"
#include "shell/TbxTableArea.h"
#include "shell/TbxTableAreaPart.h"
#include "shell/TbxTuningTool.h"

#include "shared/TbxTableFileDefs.h"

#include "comm/CommInterface.h"
#include "comm/CommInterfaceManager.h"
#include "comm/Communicator.h"
#include "comm/TbxProtocol.h"
#include "model/TbxDebugManager.h"
#include "names/TbxNameTables.h"
#include "util/PathManager.h"
#include "util/TbxFormFit.h"
#include "util/TbxMessageBox.h"

#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"
#include "OrbEditorPart.h"
#include "OrbToolBarPart.h"
#include "OrbToolManager.h"
#include "OrbUIManager.h"
#include "OrbViewPart.h"

#include <climits>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

#include <utility>

namespace {

// Codes 1 to 3 are top, right and bottom; every other value, 0 and negatives included, falls back
// to the left area.
Qt::DockWidgetArea DockArea(qint32 code)
{
    switch (code) {
    case 1:
        return Qt::TopDockWidgetArea;
    case 2:
        return Qt::RightDockWidgetArea;
    case 3:
        return Qt::BottomDockWidgetArea;
    default:
        return Qt::LeftDockWidgetArea;
    }
}

} // namespace

TbxMainWindow::TbxMainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::TbxMainWindowClass)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("Tunebench"));
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    // Gives the corner to the left area, so left docks run down to the status bar and the bottom
    // docks begin beside them.
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    // Has to be in place before SetUp adds the parts, since their widgets are built in this
    // window's OnPartAdded.
    OrbUIManager::getInstance()->partListener = this;
    ui->statusBar->setStyleSheet(QStringLiteral("background-image: url(:/tunebench/res/PageTitle.bmp);"));
    ui->viewActionBar->setStyleSheet(QStringLiteral("background-image: url(:/tunebench/res/ToolBar.bmp);"));
    ui->statusBar->showMessage(QStringLiteral("Ready"));
    FitToScreen();
    // The window manager's frame may be larger than the style's guess: fitted again once known.
    TbxFormFit::KeepFrameOnScreen(*this);
    // Seeded with the present state so that the first StateChanged is compared with a real value.
    linkState = Communicator::GetInstance()->GetState();
    connect(Communicator::GetInstance(), SIGNAL(StateChanged(bool)), this, SLOT(OnLinkStateChanged()));
}

// Shrinks the window to the screen's free area less the frame, but never below its minimum size.
// With 1920 x 1040 free, a border of 4 and a title of 30, the room is 1912 x 1002; a 2000 x 900
// window becomes 1912 x 900 if its minimum allows.
void TbxMainWindow::FitToScreen()
{
    const QScreen *display = screen();
    if (!display)
        return;
    // The window manager's frame and title bar come around the window: room is left for them.
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const QRect available = display->availableGeometry();
    const QSize room = available.size() - QSize(2 * border, title + 2 * border);
    const QSize fitted = size().boundedTo(room.expandedTo(minimumSize()));
    if (fitted != size())
        resize(fitted);
    // A window that still reaches outside, because of its position or its minimum size, is moved
    // so that its top left corner is visible.
    if (!available.contains(geometry()))
        move(available.topLeft());
}

void TbxMainWindow::OnLinkStateChanged()
{
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    Communicator *comm = Communicator::GetInstance();
    const int state = comm->GetState();
    // Stores the new state and keeps the old one, which tells the two ways of becoming closed
    // apart: after opening it is a failed attempt, otherwise a disconnection. A signal that brings
    // no change stops at the next test, so no message is repeated.
    const int previous = std::exchange(linkState, state);
    if (state == previous)
        return;
    CommInterface *backend = CommInterfaceManager::GetInstance()->GetInterface(comm->GetCurInterfaceIdx());
    // Without a back-end the kind is empty, and the texts below then take the wording for a cable
    // connection.
    const QString kind = backend ? backend->GetName() : QString();
    const QString target = LinkTarget(comm->GetConnectionText(), kind);
    switch (state) {
    case Communicator::STATE_OPENING:
        ui->statusBar->showMessage(QStringLiteral("Connecting to %1 ...").arg(target));
        break;
    case Communicator::STATE_CONNECTED:
        ui->statusBar->showMessage(QStringLiteral("Connected to %1").arg(target));
        break;
    case Communicator::STATE_CLOSED:
        if (previous != Communicator::STATE_OPENING) {
            ui->statusBar->showMessage(QStringLiteral("Disconnected from %1").arg(target));
            break;
        }
        // An open that ends closed found nothing to talk to.
        ui->statusBar->showMessage(QStringLiteral("Failed to connect to %1").arg(target));
        TbxMessageBox::Error(QStringLiteral("Error"),
                             LinkFailureText(target, kind, backend ? backend->GetErrorString() : QString()));
        break;
    default:
        break;
    }
}

// Splits at the last comma. For the network back-end "board,5000" becomes "board:5000"; for others
// the part after the comma is dropped, so "COM3,115200" becomes "COM3". Text without a comma is
// returned whole.
QString TbxMainWindow::LinkTarget(const QString &connectionText, const QString &kind)
{
    const int comma = connectionText.lastIndexOf(QLatin1Char(','));
    const QString address = comma < 0 ? connectionText : connectionText.left(comma);
    if (kind == QLatin1String(TbxProtocol::BACKEND_NETWORK) && comma >= 0)
        return address + QLatin1Char(':') + connectionText.mid(comma + 1);
    return address;
}

// A reason ending in "socket: 5" gives the sentence for code 5, and one without such an ending is
// returned unchanged. A code not listed below gives an empty string, which makes LinkFailureText
// leave that line out.
QString TbxMainWindow::ReasonInWords(const QString &reason)
{
    // The network back-end ends its reason with the socket's error code (QAbstractSocket::SocketError).
    static const QRegularExpression coded(QStringLiteral("^(.*?)\\s*socket:\\s*(-?\\d+)\\s*$"));
    const QRegularExpressionMatch match = coded.match(reason);
    if (!match.hasMatch())
        return reason;
    // Starts at a value that no case matches, so it leads to the empty default.
    int code = -1;
    TbxFiniteNumber::ReadInt(match.captured(2), INT_MIN, INT_MAX, code);
    switch (code) {
    case 0: // ConnectionRefusedError
        return QStringLiteral("Nothing accepts connections at that address and port (the connection was refused).");
    case 1: // RemoteHostClosedError
        return QStringLiteral("The board closed the connection.");
    case 2: // HostNotFoundError
        return QStringLiteral("The address was not found.");
    case 3: // SocketAccessError
        return QStringLiteral("This computer did not allow the connection.");
    case 4: // SocketResourceError
        return QStringLiteral("This computer has no network resources left for another connection.");
    case 5: // SocketTimeoutError
        return QStringLiteral("Nothing answered at that address in time.");
    case 7: // NetworkError
        return QStringLiteral("The network cannot be reached.");
    default:
        return QString();
    }
}

// Joins up to three pieces: the target, the reason if there are words for it, and advice that
// depends on whether the back-end is the network one.
QString TbxMainWindow::LinkFailureText(const QString &target, const QString &kind, const QString &reason)
{
    QString text = QStringLiteral("Cannot connect to the board at %1.\n").arg(target);
    const QString words = ReasonInWords(reason);
    if (!words.isEmpty())
        text += words + QLatin1Char('\n');
    if (kind == QLatin1String(TbxProtocol::BACKEND_NETWORK))
        text += QStringLiteral("Check that the board is switched on and reachable from this computer, that the "
                               "address and the port are right, and that no other program is connected to it.");
    else
        text += QStringLiteral("Check that the board is switched on and its cable plugged in, that the port is "
                               "right, and that no other program has the port open.");
    return text;
}

TbxMainWindow::~TbxMainWindow()
{
    OrbUIManager *manager = OrbUIManager::getInstance();
    // Cleared only if it still points here, so a listener installed later by someone else is kept.
    if (manager->partListener == this)
        manager->partListener = nullptr;
    // The tool-bar parts are not the UI manager's to delete; their tool bars are the
    // window's children and go with it.
    const QList<OrbAbstractPart *> toolBarParts{menuPart, pluginsPart, connPart, funcPart, settingPart, helpPart};
    for (OrbAbstractPart *part : toolBarParts) {
        if (!part)
            continue;
        // The part leaves the manager's list before it is deleted, so no dangling pointer stays
        // there, and its widget pointer is cleared because the tool bar still belongs to the
        // window.
        manager->parts.removeAll(part);
        part->widget = nullptr;
        delete part;
    }
    delete ui;
}

QString TbxMainWindow::GetAppFolder()
{
    PathManager::GetInstance()->InitPaths();
    return PathManager::GetInstance()->GetRootPath();
}

// Fills templateFolders with the folder names in name order and maps each folder to its table
// files, also by name. Files with another extension are skipped.
void TbxMainWindow::ReadTemplates()
{
    templateFolders.clear();
    const QString base = GetAppFolder() + TBX_TEMPLATES_FOLDER + QLatin1Char('/');
    templateFolders = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &folder : qAsConst(templateFolders)) {
        QStringList files;
        const QStringList entries = QDir(base + folder).entryList(QDir::Files, QDir::Name);
        for (const QString &entry : entries) {
            if (entry.endsWith(TBX_TABLE_FILE_EXTENSION))
                files.append(entry);
        }
        templates.insert(folder, files);
    }
}

// Null means an unknown folder, while a known folder without table files gives an empty list. The
// pointer refers to the entry inside templates, so it must not be kept across a change of that
// container.
const QStringList *TbxMainWindow::GetTemplateFiles(const QString &folder) const
{
    const auto found = templates.constFind(folder);
    return found == templates.constEnd() ? nullptr : &found.value();
}

// CreateParts has to come before the tool's pointers are set, because these are read from the
// widgets of the parts. The guide comes last and is modal, so SetUp does not return until it is
// closed.
void TbxMainWindow::SetUp()
{
    ReadTemplates();
    ui->viewActionBar->addWidget(new QLabel(QStringLiteral("Views : "), ui->viewActionBar));
    CreateParts();

    if (TbxTuningTool *tool = TbxTuningTool::Current()) {
        tool->menuToolBar = qobject_cast<TbxMenuToolBar *>(menuPart->widget);
        tool->connToolBar = qobject_cast<TbxConnToolBar *>(connPart->widget);
        tool->funcToolBar = qobject_cast<TbxFuncToolBar *>(funcPart->widget);
        pluginsPart->Refresh();
        tool->tableArea = qobject_cast<TbxTableArea *>(tableAreaPart->widget);

        if (tool->settings.showGuide) {
            TbxGuideDlg guide(nullptr);
            guide.exec();
        }
    }
}

// Relies on OnPartAdded having run by the time AddPart returns, as the function tool bar's widget
// is read straight after. Tool bars are added in the order of these calls, which sets their order
// in the window.
void TbxMainWindow::CreateParts()
{
    OrbUIManager *manager = OrbUIManager::getInstance();
    menuPart = new TbxMenuToolBarPart();
    manager->AddPart(menuPart);
    pluginsPart = new TbxPluginsToolBarPart();
    manager->AddPart(pluginsPart);
    connPart = new TbxConnToolBarPart();
    manager->AddPart(connPart);
    funcPart = new TbxFuncToolBarPart();
    manager->AddPart(funcPart);
    settingPart = new TbxSettingToolBarPart();
    manager->AddPart(settingPart);
    helpPart = new TbxHelpToolBarPart();
    manager->AddPart(helpPart);
    tableAreaPart = new TbxTableAreaPart();
    manager->AddPart(tableAreaPart);

    regEditorPart = new TbxRegEditorPart();
    manager->AddPart(regEditorPart);
    // The editor's dock follows the function tool bar's register action.
    auto *funcBar = qobject_cast<TbxFuncToolBar *>(funcPart->widget);
    if (funcBar && funcBar->regAction)
        connect(funcBar->regAction, SIGNAL(ShowRegEditor(bool)), this, SLOT(OnAppearRegEditor(bool)));

    logViewerPart = new TbxLogViewerPart();
    manager->AddPart(logViewerPart);
}

// Tool bar parts are added at the top and finish there. View parts get a dock in the area they ask
// for, and if CreateWidget fails nothing is placed.
void TbxMainWindow::OnPartAdded(OrbAbstractPart *part)
{
    if (!part)
        return;
    if (dynamic_cast<OrbToolBarPart *>(part)) {
        if (part->CreateWidget()) {
            if (auto *bar = qobject_cast<QToolBar *>(part->widget))
                addToolBar(Qt::TopToolBarArea, bar);
        }
        return;
    }
    auto *view = dynamic_cast<OrbViewPart *>(part);
    if (!view || !view->CreateWidget())
        return;

    auto *dock = new QDockWidget(view->title, nullptr);
    // QMainWindow's saveState and restoreState recognise a dock by its object name, so this should
    // stay stable and unique.
    dock->setObjectName(view->name);
    dock->setWidget(view->widget);
    addDockWidget(DockArea(view->dockArea), dock);
    view->container = dock;

    // The register editor starts hidden and returns early: it gets no toggle in the view bar and
    // no entry in docks, since the register action alone controls it through OnAppearRegEditor.
    if (qobject_cast<TbxRegEditor *>(view->widget)) {
        regEditorDock = dock;
        dock->hide();
        return;
    }
    if (auto *logViewer = qobject_cast<TbxLogViewer *>(view->widget)) {
        connect(logViewer, SIGNAL(ErrorOccured()), this, SLOT(OnAppearLog()));
        // Taken before the append below, so it is the index the log dock is about to get: with one
        // dock in the list it is 1. OnAppearLog uses it to find the dock.
        logDockIndex = docks.size();
        dock->hide();
    }
    docks.append(dock);
    if (QAction *toggle = view->GetToggleAction())
        ui->viewActionBar->addAction(toggle);
}

// Focus is passed on to editor parts only; for other parts nothing happens.
void TbxMainWindow::OnPartFocused(OrbAbstractPart *part, QWidget *widget)
{
    if (auto *editor = dynamic_cast<OrbEditorPart *>(part))
        editor->FocusWidget(widget);
}

void TbxMainWindow::OnPartRemoved(OrbAbstractPart *part)
{
    if (!part)
        return;
    if (dynamic_cast<OrbToolBarPart *>(part)) {
        if (auto *bar = qobject_cast<QToolBar *>(part->widget))
            removeToolBar(bar);
        return;
    }
    auto *view = dynamic_cast<OrbViewPart *>(part);
    auto *dock = view ? qobject_cast<QDockWidget *>(view->container) : nullptr;
    if (!dock)
        return;
    if (QAction *toggle = view->GetToggleAction())
        ui->viewActionBar->removeAction(toggle);
    // The widget is taken out of the dock and left without a parent, so that it does not share the
    // dock's lifetime.
    if (view->widget && dock->widget() == view->widget) {
        dock->setWidget(nullptr);
        view->widget->setParent(nullptr);
    }
    removeDockWidget(dock);
    view->container = nullptr;
    if (dock == regEditorDock)
        regEditorDock = nullptr;
}

void TbxMainWindow::OnAppearLog()
{
    if (logDockIndex < docks.size())
        docks.at(logDockIndex)->show();
}

void TbxMainWindow::OnAppearRegEditor(bool show)
{
    if (regEditorDock)
        regEditorDock->setVisible(show);
}

// Unloads the plug-ins except the kept ones, then scans again. The exchange empties keptTools, so
// a kept list serves one reload only. The plug-in bar is refreshed after unloading and again after
// the scan, so it follows both changes of the component list.
void TbxMainWindow::ReloadPlugins()
{
    OrbComponentManager *manager = OrbComponentManager::getInstance();
    manager->UnloadComponents(std::exchange(keptTools, {}));
    if (pluginsPart) {
        pluginsPart->Refresh();
        manager->RescanComponents();
        pluginsPart->Refresh();
    } else {
        manager->RescanComponents();
    }
    const TbxDebugManager *table = TbxDebugManager::getInstance();
    // Recorded after the scan as the basis for ToolsKeptFor, which compares the next table with
    // these two values.
    pluginChip = table->GetDeviceCodeName();
    pluginPlatform = table->GetDevicePlatform();
}

// Leaves keptTools filled, unlike ReloadPlugins, so that the reload that follows still spares the
// same windows.
void TbxMainWindow::UnloadPlugins()
{
    OrbComponentManager::getInstance()->UnloadComponents(keptTools);
}

// Keeps windows only if the new table has the same platform and supports exactly the same plug-ins
// as the recorded chip. If the old chip supports two plug-ins and the new one just the first, the
// second row differs and the list is empty. Otherwise it holds the components that have a window
// and agree to keep it across tables.
QList<OrbComponentInternal *> TbxMainWindow::ToolsKeptFor(const QString &codeName, qint32 platform) const
{
    QList<OrbComponentInternal *> kept;
    if (platform != pluginPlatform)
        return kept;
    for (const PluginSupport &row : TBX_PLUGIN_SUPPORT_TABLE) {
        if (TbxIsPlugInSupport(row.name, codeName) != TbxIsPlugInSupport(row.name, pluginChip))
            return kept;
    }
    for (OrbComponentInternal *record : OrbComponentManager::getInstance()->components) {
        if (record->HasWindow() && record->component->KeepsWindowAcrossTables())
            kept.append(record);
    }
    return kept;
}

// Names the windows that a change to this table would close, without changing anything. Only
// windows on show are listed, so a hidden one that would go as well is not mentioned.
QStringList TbxMainWindow::ToolsClosedBy(const QString &codeName, qint32 platform) const
{
    const QList<OrbComponentInternal *> kept = ToolsKeptFor(codeName, platform);
    QStringList closed;
    for (OrbComponentInternal *record : OrbComponentManager::getInstance()->components) {
        if (record->IsWindowShown() && !kept.contains(record))
            closed.append(record->component->name);
    }
    return closed;
}

// Has to run while pluginChip and pluginPlatform still describe the old table, that is before
// ReloadPlugins overwrites them.
void TbxMainWindow::KeepToolsFor(const QString &codeName, qint32 platform)
{
    keptTools = ToolsKeptFor(codeName, platform);
}

// Puts the panel in the place of the current one and the view in cell 0,0 of the register page. A
// null panel keeps the current panel, while a null view leaves the cell empty.
void TbxMainWindow::SetCentralView(QWidget *view, QWidget *panel)
{
    if (panel && panel != ui->widgetRWPanel) {
        QWidget *previous = ui->widgetRWPanel;
        // replaceWidget returns the old layout item, which the caller has to delete, or null if
        // the widget was not found; in that case the present panel stays.
        if (QLayoutItem *replaced = ui->gridMain->replaceWidget(previous, panel, Qt::FindChildrenRecursively)) {
            delete replaced;
            // The placeholder stays alive but out of sight.
            previous->hide();
            ui->widgetRWPanel = panel;
        }
    }
    if (QLayoutItem *item = ui->gridRegPage->itemAtPosition(0, 0)) {
        ui->gridRegPage->removeItem(item);
        // Frees the layout's entry only; the widget that was in the cell is not deleted.
        delete item;
    }
    if (view)
        ui->gridRegPage->addWidget(view, 0, 0);
    // Schedules a repaint, and paintEvent also refreshes the window title.
    update();
}

void TbxMainWindow::paintEvent(QPaintEvent *event)
{
    // The current title goes in and the result becomes the title, so GetDialogTitle has to cope
    // with text it has produced itself.
    setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    QMainWindow::paintEvent(event);
}

void TbxMainWindow::showEvent(QShowEvent *event)
{
    if (OrbToolManager::getInstance()->currentTool)
        setWindowTitle(TbxDebugManager::getInstance()->GetDialogTitle(windowTitle()));
    QMainWindow::showEvent(event);
}

// The session question comes first, so a refusal leaves the plug-ins and the tool as they were.
// Any answer but 1 cancels the closing. After that the components are unloaded before the tool is
// deactivated, and Closed is emitted only for an accepted close.
void TbxMainWindow::closeEvent(QCloseEvent *event)
{
    TbxTuningTool *tool = TbxTuningTool::Current();
    if (tool && tool->session.AskSaveSession() != 1) {
        event->ignore();
        return;
    }
    // Nothing is spared on closing, so a list left by KeepToolsFor is dropped and UnloadComponents
    // is called without one.
    keptTools.clear();
    OrbComponentManager::getInstance()->UnloadComponents();
    if (tool)
        tool->Deactivate();
    event->accept();
    emit Closed();
}
