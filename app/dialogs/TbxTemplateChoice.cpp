/*
 * Turns template folders and files into combo box entries, and a chosen pair of entries back into
 * a path. The lists come from the current dialog host, and without one the boxes are left as they
 * are. OpenTemplate works on the host it is handed.
 */
#include "dialogs/TbxTemplateChoice.h"

#include "dialogs/TbxDialogHost.h"
#include "shared/TbxTableFileDefs.h"

#include <QComboBox>
#include <QDir>

QString TbxTemplateChoice::PlatformText(const QString &folder)
{
    // Without a separator lastIndexOf gives -1, so mid starts at 0 and the whole text is kept.
    return folder.mid(folder.lastIndexOf(QDir::separator()) + 1);
}

QString TbxTemplateChoice::TemplateText(const QString &file)
{
    if (file.contains(QDir::separator()))
        return file;
    // Cuts by length without looking at the ending: "base.xml" has 8 characters, loses 4 and
    // becomes "base".
    return file.left(file.size() - TBX_TABLE_FILE_EXTENSION.size());
}

int TbxTemplateChoice::AddPlatforms(QComboBox *box)
{
    const TbxDialogHost *host = TbxDialogHost::Current();
    const QStringList folders = host ? host->GetTemplateFolders() : QStringList();
    for (const QString &folder : folders)
        box->addItem(PlatformText(folder));
    return folders.size();
}

bool TbxTemplateChoice::AddTemplates(QComboBox *box, const QString &platform)
{
    const TbxDialogHost *host = TbxDialogHost::Current();
    const QStringList *files = host ? host->GetTemplateFiles(platform) : nullptr;
    if (!files)
        return false;
    for (const QString &file : *files)
        box->addItem(TemplateText(file));
    return true;
}

QString TbxTemplateChoice::PlatformFolder(const QString &appFolder, const QString &platform)
{
    // No separator is put after appFolder, so it must already end with one.
    return appFolder + TBX_TEMPLATES_FOLDER + QDir::separator() + platform;
}

QString TbxTemplateChoice::TemplatePath(const QString &appFolder, const QString &platform, const QString &templateName)
{
    return PlatformFolder(appFolder, platform) + QDir::separator() + templateName + TBX_TABLE_FILE_EXTENSION;
}

bool TbxTemplateChoice::OpenTemplate(TbxDialogHost &host, const QString &platform, const QString &templateName)
{
    const QString appFolder = host.GetAppFolder();
    // The folder is recorded before the table is opened, so it stays recorded when OpenTable
    // fails.
    host.SetTemplateFolder(PlatformFolder(appFolder, platform));
    return host.OpenTable(TemplatePath(appFolder, platform, templateName), false);
}
