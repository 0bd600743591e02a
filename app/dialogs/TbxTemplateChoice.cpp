#include "dialogs/TbxTemplateChoice.h"

#include "shared/TbxTableFileDefs.h"
#include "shell/TbxMainWindow.h"
#include "shell/TbxTuningTool.h"

#include "util/PathManager.h"

#include <QComboBox>
#include <QDir>

namespace {

QString AppFolder(TbxMainWindow *window)
{
    if (window)
        return window->GetAppFolder();
    PathManager::GetInstance()->InitPaths();
    return PathManager::GetInstance()->GetRootPath();
}

} // namespace

QString TbxTemplateChoice::PlatformText(const QString &folder)
{
    return folder.mid(folder.lastIndexOf(QDir::separator()) + 1);
}

QString TbxTemplateChoice::TemplateText(const QString &file)
{
    if (file.contains(QDir::separator()))
        return file;
    return file.left(file.size() - TBX_TABLE_FILE_EXTENSION.size());
}

int TbxTemplateChoice::AddPlatforms(QComboBox *box)
{
    TbxTuningTool *tool = TbxTuningTool::Current();
    const QStringList folders = (tool && tool->mainWindow) ? tool->mainWindow->templateFolders : QStringList();
    for (const QString &folder : folders)
        box->addItem(PlatformText(folder));
    return folders.size();
}

bool TbxTemplateChoice::AddTemplates(QComboBox *box, const QString &platform)
{
    TbxTuningTool *tool = TbxTuningTool::Current();
    const QStringList *files = (tool && tool->mainWindow) ? tool->mainWindow->GetTemplateFiles(platform) : nullptr;
    if (!files)
        return false;
    for (const QString &file : *files)
        box->addItem(TemplateText(file));
    return true;
}

QString TbxTemplateChoice::PlatformFolder(TbxMainWindow *window, const QString &platform)
{
    return AppFolder(window) + TBX_TEMPLATES_FOLDER + QDir::separator() + platform;
}

QString TbxTemplateChoice::TemplatePath(TbxMainWindow *window, const QString &platform, const QString &templateName)
{
    return PlatformFolder(window, platform) + QDir::separator() + templateName + TBX_TABLE_FILE_EXTENSION;
}

bool TbxTemplateChoice::OpenTemplate(TbxTuningTool *tool, const QString &platform, const QString &templateName)
{
    if (tool->mainWindow)
        tool->mainWindow->templateFolder = PlatformFolder(tool->mainWindow, platform);
    return tool->session.OpenTable(TemplatePath(tool->mainWindow, platform, templateName), false);
}
