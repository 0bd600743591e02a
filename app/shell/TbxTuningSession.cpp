#include "shell/TbxTuningSession.h"

#include "curves/TbxCurveBase.h"
#include "ngview/TbxRegViewNG.h"
#include "regview/TbxRWPanel.h"
#include "regview/TbxRegPageView.h"
#include "paramviews/TbxParamViewTable.h"
#include "shell/TbxFuncToolBar.h"
#include "shell/TbxMainWindow.h"
#include "shell/TbxMenuToolBar.h"
#include "shell/TbxTableArea.h"
#include "shell/TbxTuningTool.h"

#include "shared/TbxTableFileDefs.h"

#include "model/CommProxy.h"
#include "model/ModifyRecorder.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegPage.h"
#include "xml/TbxXmlInstance.h"
#include "util/PathManager.h"
#include "util/QFileDialogEx.h"
#include "util/TbxLogger.h"
#include "util/TbxMessageBox.h"

#include "OrbFrameworkDefs.h"
#include "OrbPathManager.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

#include <memory>

namespace {

const QString kQuestionTitle = QStringLiteral("Tunebench");
const QString kErrorTitle = QStringLiteral("Error");
const QString kCloseQuestion = QStringLiteral(
    "This action will close the Tbx table that already opened.Are you sure to open this new table?");
const QString kCreateQuestion = QStringLiteral("Do you want to create a new Tbx Table use this configuration?Create "
                                               "a new Tbx Table click Yes. Only load save data click No.");
const QString kSaveQuestion = QStringLiteral("Do you want to save this tuning session as a data file?");
const QString kToolsQuestion = QStringLiteral("Opening this table closes these tools, and the work open in them is "
                                              "lost:\n%1\nDo you want to open the table?");
const QString kToolsClosedToo =
    QStringLiteral("\n\nThese open tools close with it, and the work open in them is lost:\n%1");

void ShowManagerError()
{
    TbxMessageBox::Error(kErrorTitle, TbxDebugManager::getInstance()->lastError);
}

} // namespace

TbxTuningSession::TbxTuningSession()
    : QObject(nullptr)
{
}

TbxTuningSession::~TbxTuningSession() = default;

QString TbxTuningSession::ProposedFileName(const QString &fullName, const QString &sdkVersion, const QString &stamp)
{
    return QStringLiteral("%1_V%2_%3.xml")
        .arg(QString::fromLatin1(fullName.toLatin1()), QString::fromLatin1(sdkVersion.toLatin1()), stamp);
}

bool TbxTuningSession::ConfirmClose(const TbxXmlInstance &document)
{
    // One question for what the open closes: the table and the open tools the new one cannot keep.
    TbxTuningTool *tool = TbxTuningTool::Current();
    const QStringList closed = tool && tool->mainWindow
                                   ? tool->mainWindow->ToolsClosedBy(document.GetCodeName(),
                                                                     qint32(document.GetDevicePlatform()))
                                   : QStringList();
    const QString tools = closed.join(QLatin1Char('\n'));
    QString question;
    if (TbxDebugManager::getInstance()->QueryActiveInstance())
        question = closed.isEmpty() ? kCloseQuestion : kCloseQuestion + kToolsClosedToo.arg(tools);
    else if (!closed.isEmpty())
        question = kToolsQuestion.arg(tools);
    return question.isEmpty()
           || TbxMessageBox::Question(kQuestionTitle, question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::unique_ptr<TbxXmlInstance> TbxTuningSession::ReadTableFile(const QString &path, quint64 flags)
{
    auto document = std::make_unique<TbxXmlInstance>();
    if (document->LoadFromFile(path, flags, TbxComm::XML_TYPE_TBX))
        return document;
    // Without an open table the error is the table manager's, as for any failed load.
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    if (!manager->QueryActiveInstance())
        manager->lastError = document->GetLastError();
    TbxMessageBox::Error(kErrorTitle, document->GetLastError());
    return nullptr;
}

bool TbxTuningSession::ShowNewTable(std::unique_ptr<TbxXmlInstance> document, quint64 flags, bool fromDataFile)
{
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    if (!manager->AdoptDocument(std::move(document), flags, TbxComm::XML_TYPE_TBX)) {
        const QString error = manager->lastError;
        manager->Reset();
        manager->lastError = error;
        ShowManagerError();
        return false;
    }
    ShowLoadedTable();
    valuesFromFile = fromDataFile;
    ShowFirstPage();
    return true;
}

void TbxTuningSession::KeepToolsFor(const TbxXmlInstance &document)
{
    TbxTuningTool *tool = TbxTuningTool::Current();
    if (tool && tool->mainWindow)
        tool->mainWindow->KeepToolsFor(document.GetCodeName(), qint32(document.GetDevicePlatform()));
}

bool TbxTuningSession::Opened(const QString &name, bool newTable)
{
    m_openedName = name;
    m_newTable = newTable;
    emit TableOpened();
    return true;
}

bool TbxTuningSession::OpenedNewTable() const
{
    return m_newTable;
}

QString TbxTuningSession::OpenedTableName() const
{
    return m_openedName;
}

bool TbxTuningSession::OpenTable(const QString &path, bool fromDataFile)
{
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    quint64 flags = TbxXmlInstance::LOAD_DEFINITIONS;
    if (fromDataFile && manager->QueryActiveInstance()) {
        const QMessageBox::StandardButton answer = TbxMessageBox::Question(
            kQuestionTitle, kCreateQuestion, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::No) {
            if (!manager->LoadFromFile(path, TbxXmlInstance::LOAD_SAVE_DATAS, TbxComm::XML_TYPE_TBX)) {
                ShowManagerError();
                return false;
            }
            valuesFromFile = true;
            NoteTableFile(path);
            ShowFirstPage();
            return Opened(manager->GetDeviceFullName(), false);
        }
        if (answer != QMessageBox::Yes)
            return false;
    }
    if (fromDataFile)
        flags |= TbxXmlInstance::LOAD_SAVE_DATAS;
    // The file is read once, before anything is asked or closed, so that a file that cannot be
    // read leaves the open table as it is; the table manager then takes the document over. Then
    // one decision: what closes (the table and the tools it takes along), and whether to keep the
    // closing session as a data file.
    std::unique_ptr<TbxXmlInstance> document = ReadTableFile(path, flags);
    if (!document || !ConfirmClose(*document) || AskSaveSession() != 1)
        return false;
    KeepToolsFor(*document);
    if (manager->QueryActiveInstance())
        CloseTable();
    if (!ShowNewTable(std::move(document), flags, fromDataFile))
        return false;
    NoteTableFile(fromDataFile ? path : QString());
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(TBX_TABLE_FILE_EXTENSION))
        name.chop(TBX_TABLE_FILE_EXTENSION.size());
    return Opened(fromDataFile ? manager->GetDeviceFullName() : name, true);
}

int TbxTuningSession::AskSaveSession()
{
    // Without a table there is nothing to save and nothing to ask.
    if (!TbxDebugManager::getInstance()->QueryActiveInstance())
        return 1;
    const QMessageBox::StandardButton answer = TbxMessageBox::Question(
        kQuestionTitle, kSaveQuestion, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::No)
        return 1;
    if (answer != QMessageBox::Yes)
        return QMessageBox::Cancel;

    TbxDebugManager *manager = TbxDebugManager::getInstance();
    QString path = ProposedFileName(manager->GetDeviceFullName(), manager->GetSDKVersion(),
                                    QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    // The save dialog opens where this table's files live, not where a file dialog went last
    // (the folder of the template about to be opened, say).
    PathManager::GetInstance()->SaveLastPath(SaveFolder());
    QFileDialogEx::CallSave(TBX_TABLE_FILE_EXTENSION, TBX_TABLE_FILE_FILTER, path);
    if (path.isEmpty())
        return QMessageBox::Cancel;
    // A session that could not be written stays open: the caller stops.
    if (!manager->SaveToFile(path, TbxComm::XML_TYPE_TBX)) {
        ShowManagerError();
        return QMessageBox::Cancel;
    }
    NoteTableFile(path);
    return 1;
}

void TbxTuningSession::NoteTableFile(const QString &path)
{
    m_tableFolder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

QString TbxTuningSession::SaveFolder() const
{
    PathManager::GetInstance()->InitPaths();
    const QString templates =
        QDir::cleanPath(PathManager::GetInstance()->GetRootPath() + TBX_TEMPLATES_FOLDER) + QLatin1Char('/');
    const QString folder = QDir::cleanPath(m_tableFolder) + QLatin1Char('/');
    if (!m_tableFolder.isEmpty() && !folder.startsWith(templates))
        return folder;
    return OrbPathManager::getInstance()->getPath(ORB_FOLDER_DATA);
}

void TbxTuningSession::CloseTable()
{
    TbxTuningTool *tool = TbxTuningTool::Current();
    if (tool && tool->mainWindow)
        tool->mainWindow->UnloadPlugins();
    CommProxy::getInstance()->Reset();
    currentPage = nullptr;
    if (tool)
        tool->HideCurrentView();

    while (!views.empty()) {
        QWidget *view = views.front().second;
        views.erase(views.begin());
        delete view;
    }

    TbxDebugManager::getInstance()->Reset();
    if (tool && tool->tableArea)
        tool->tableArea->Clear();
    if (tool)
        tool->ShowBinaryDialog(false);
    if (tool && tool->rwPanel) {
        tool->rwPanel->ShowPageTitle(false);
        tool->rwPanel->hide();
    }
    ModifyRecorder::getInstance()->ReSet();
    if (tool && tool->menuToolBar)
        tool->menuToolBar->SetSaveEnabled(false);
    if (tool && tool->funcToolBar)
        tool->funcToolBar->SetBinEnabled(false);
}

void TbxTuningSession::ShowLoadedTable()
{
    TbxTuningTool *tool = TbxTuningTool::Current();
    if (!tool)
        return;
    if (tool->tableArea)
        tool->tableArea->LoadTable();
    if (tool->rwPanel) {
        // A panel not yet placed in the window is shown when the first page view places it.
        if (tool->rwPanel->parentWidget())
            tool->rwPanel->show();
        tool->rwPanel->EnableTableButtons();
    }
    if (tool->menuToolBar)
        tool->menuToolBar->SetSaveEnabled(true);
    if (tool->funcToolBar)
        tool->funcToolBar->SetBinEnabled(true);
}

QWidget *TbxTuningSession::FindView(TbxRegPage *page) const
{
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if (it->first == page)
            return it->second;
    }
    return nullptr;
}

QWidget *TbxTuningSession::CreateView(TbxRegPage *page)
{
    if (!page)
        return nullptr;
    const int type = page->GetType();
    if (type != 0 && type != 1)
        return nullptr;
    if (type == 1 && page->GetModule() == TBX_MODULE_REG_NG) {
        TbxTuningTool *tool = TbxTuningTool::Current();
        QString error;
        QWidget *view = TbxRegViewNG::Create(page, tool ? tool->mainWindow : nullptr, error);
        if (!view) {
            TbxMessageBox::Error(kErrorTitle, error);
            return nullptr;
        }
        views.emplace_back(page, view);
        return view;
    }
    if (type == 1) {
        auto curves = std::make_unique<TbxCurveBase>(
            nullptr, [](const TbxRegPage &shown) { return TbxParamViewTable::Create(shown); });
        if (!curves->SetRegPage(page))
            return nullptr;
        QWidget *view = curves.release();
        views.emplace_back(page, view);
        return view;
    }
    auto *view = new TbxRegPageView(nullptr);
    view->SetRegPage(page);
    view->CreateGroupViews();
    views.emplace_back(page, view);
    return view;
}

void TbxTuningSession::ShowPage(TbxRegPage *page, bool activate)
{
    if (!page)
        return;
    TbxRegPage *previous = currentPage;
    QWidget *view = FindView(page);
    if (!view) {
        view = CreateView(page);
        if (!view)
            return;
        TbxLogger::getInstance()->AddLog(ORB_LOG_INFO,
                                         QStringLiteral("Creat %1 view successfully.\n").arg(page->GetID()));
    }

    TbxTuningTool *tool = TbxTuningTool::Current();
    if (activate) {
        currentPage = page;
        if (tool)
            tool->ShowView(view, page->GetID());
    }
    ModifyRecorder::getInstance()->Initialize(*view);

    if (!valuesFromFile && tool && tool->settings.pageRead && page != previous) {
        TbxLogger::getInstance()->AddLog(ORB_LOG_INFO, QStringLiteral("Loading data for %1.\n").arg(page->GetID()));
        page->ReadPage(false);
    }
}

void TbxTuningSession::ShowFirstPage()
{
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    if (!manager->pages.empty())
        ShowPage(currentPage ? currentPage : manager->pages.front(), true);

    TbxTuningTool *tool = TbxTuningTool::Current();
    if (tool && tool->settings.autoRead && CommProxy::getInstance()->IsCommReady() && !valuesFromFile)
        manager->ReadAll();
}
