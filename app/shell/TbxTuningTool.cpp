#include "shell/TbxTuningTool.h"

#include "regview/TbxRWPanel.h"
#include "shell/TbxConnToolBar.h"
#include "shell/TbxMainWindow.h"
#include "shell/TbxMenuToolBar.h"

#include "comm/Communicator.h"
#include "comm/TbxProtocol.h"
#include "model/ModifyRecorder.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegPage.h"
#include "util/ConvertUtils.h"
#include "util/PathManager.h"
#include "util/TbxLogger.h"
#include "util/TbxMessageBox.h"

#include "OrbToolManager.h"
#include "OrbUIManager.h"

#include <QElapsedTimer>
#include <QStatusBar>
#include <QThread>
#include <QWidget>

#include <functional>

namespace {

const QString kBinPage = QStringLiteral("Bin");
const QString kImportAddr = QStringLiteral("import_addr");
const QString kImportLen = QStringLiteral("import_len");
const QString kExportAddr = QStringLiteral("export_addr");
const QString kExportLen = QStringLiteral("export_len");

// A number of the page: hexadecimal with "0x", else decimal; 0 when absent. False, with the
// message, for one that is no 32-bit whole number.
bool PageNumber(const TbxRegPage *page, const QString &key, quint32 &value, QString &error)
{
    const QString text = page->QueryParameter(key);
    if (text.isEmpty()) {
        value = 0;
        return true;
    }
    if (ConvertUtils::ReadInteger(text, value))
        return true;
    error = QStringLiteral("The parameter %1 of the page %2: \"%3\" is not a whole number from 0 to 4294967295.")
                .arg(key, page->GetID(), text);
    return false;
}

// Polls cond every millisecond until it holds or the deadline has passed.
bool WaitFor(const std::function<bool()> &cond, QElapsedTimer &clock, int deadlineMs)
{
    while (!cond()) {
        if (clock.elapsed() >= deadlineMs)
            return false;
        QThread::msleep(1);
    }
    return true;
}

} // namespace

TbxTuningTool::TbxTuningTool()
{
    name = QStringLiteral("Tunebench");
    version = QStringLiteral("5.0.0");
    Communicator::GetInstance()->Initialize(TbxProtocol::PROGRAM_TAG);
    connect(ModifyRecorder::getInstance(), SIGNAL(UndoStatusChanged(bool)), this, SLOT(OnReceiveCanUndo(bool)));
    connect(ModifyRecorder::getInstance(), SIGNAL(RedoStatusChanged(bool)), this, SLOT(OnReceiveCanRedo(bool)));
    connect(&session, SIGNAL(TableOpened()), this, SLOT(OnTableOpened()));
}

TbxTuningTool::~TbxTuningTool() = default;

TbxTuningTool *TbxTuningTool::Current()
{
    return dynamic_cast<TbxTuningTool *>(OrbToolManager::getInstance()->currentTool);
}

bool TbxTuningTool::Activate()
{
    mainWindow = dynamic_cast<TbxMainWindow *>(OrbUIManager::getInstance()->partListener);
    settings.Load();
    rwPanel = new TbxRWPanel(nullptr);
    return true;
}

void TbxTuningTool::Deactivate()
{
    CloseLink();
    binaryDialog.close();
}

void TbxTuningTool::CloseLink()
{
    Communicator *comm = Communicator::GetInstance();
    if (comm->GetState() != Communicator::STATE_CONNECTED)
        return;

    // Requests still in flight would make the close refuse; give them until the deadline.
    QElapsedTimer clock;
    clock.start();
    WaitFor([comm]() { return comm->IsReadFinished(); }, clock, CLOSE_DEADLINE_MS);
    if (!comm->Close()) {
        TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, comm->GetLaseErrorMessage() + QLatin1Char('\n'));
        return;
    }
    if (!WaitFor([comm]() { return comm->GetState() != Communicator::STATE_CLOSING; }, clock, CLOSE_DEADLINE_MS))
        TbxLogger::getInstance()->AddLog(
            ORB_LOG_ERROR,
            QStringLiteral("The board link did not close within %1 ms.\n").arg(CLOSE_DEADLINE_MS));
}

TbxRWPanel *TbxTuningTool::GetRWPanel() const
{
    return rwPanel;
}

TbxRegPage *TbxTuningTool::GetCurrentPage() const
{
    return session.currentPage;
}

void TbxTuningTool::ShowStatus(const QString &text)
{
    if (mainWindow)
        mainWindow->statusBar()->showMessage(text);
}

QString TbxTuningTool::GetTemplateFolder() const
{
    return mainWindow ? mainWindow->templateFolder : QString();
}

TbxShellSettings &TbxTuningTool::GetSettings()
{
    return settings;
}

QString TbxTuningTool::GetAppFolder() const
{
    if (mainWindow)
        return mainWindow->GetAppFolder();
    PathManager::GetInstance()->InitPaths();
    return PathManager::GetInstance()->GetRootPath();
}

QStringList TbxTuningTool::GetTemplateFolders() const
{
    return mainWindow ? mainWindow->templateFolders : QStringList();
}

const QStringList *TbxTuningTool::GetTemplateFiles(const QString &platform) const
{
    return mainWindow ? mainWindow->GetTemplateFiles(platform) : nullptr;
}

void TbxTuningTool::SetTemplateFolder(const QString &folder)
{
    if (mainWindow)
        mainWindow->templateFolder = folder;
}

void TbxTuningTool::SelectInterface(int index)
{
    if (connToolBar)
        connToolBar->SelectInterface(index);
}

QString TbxTuningTool::GetDeviceName() const
{
    return deviceName;
}

bool TbxTuningTool::OpenTable(const QString &path, bool fromDataFile)
{
    return session.OpenTable(path, fromDataFile);
}

void TbxTuningTool::OnTableOpened()
{
    SelectInterface(-1);
    // Saved values given to the open table change nothing of the plug-ins' table.
    if (mainWindow && session.OpenedNewTable())
        mainWindow->ReloadPlugins();
    deviceName = session.OpenedTableName();
}

void TbxTuningTool::ShowBinaryDialog(bool show)
{
    if (!show) {
        binaryDialog.hide();
        return;
    }
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    const TbxRegPage *page = manager->QueryPage(kBinPage);
    if (!page)
        return;
    quint32 importAddr = 0;
    quint32 importLen = 0;
    quint32 exportAddr = 0;
    quint32 exportLen = 0;
    QString error;
    if (!PageNumber(page, kImportAddr, importAddr, error) || !PageNumber(page, kImportLen, importLen, error)
        || !PageNumber(page, kExportAddr, exportAddr, error) || !PageNumber(page, kExportLen, exportLen, error)) {
        TbxMessageBox::Error(QStringLiteral("Error"), error);
        return;
    }
    binaryDialog.SetPlatform(manager->GetDevicePlatform());
    binaryDialog.SetAddresses(importAddr, importLen, exportAddr, exportLen);

    if (binaryDialog.isMinimized())
        binaryDialog.showNormal();
    binaryDialog.show();
    binaryDialog.activateWindow();
    binaryDialog.raise();
}

void TbxTuningTool::ShowView(QWidget *view, const QString &title)
{
    if (!view)
        return;
    if (view == currentView) {
        view->update();
        return;
    }
    if (currentView)
        currentView->hide();
    currentView = view;

    if (rwPanel) {
        rwPanel->ShowPageTitle(true);
        rwPanel->EnableTableButtons();
        rwPanel->SetPageTitle(title);
        rwPanel->EnablePageButtons();
    }
    // Placed before it is shown, so that a new view never appears as a window of its own.
    if (mainWindow)
        mainWindow->SetCentralView(view, rwPanel);
    view->show();
    view->update();
}

void TbxTuningTool::HideCurrentView()
{
    if (currentView)
        currentView->hide();
    currentView = nullptr;
}

void TbxTuningTool::OnReceiveCanUndo(bool can)
{
    if (menuToolBar)
        menuToolBar->SetUndoEnabled(can);
}

void TbxTuningTool::OnReceiveCanRedo(bool can)
{
    if (menuToolBar)
        menuToolBar->SetRedoEnabled(can);
}
