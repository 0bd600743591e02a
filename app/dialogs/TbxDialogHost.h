#pragma once

#include <QString>
#include <QStringList>

class TbxShellSettings;

// What the shell's dialogs need of the tool that hosts them (the tuning tool): the shell
// settings, the template folders of the main window, the connection tool bar's interface
// choice and the session's table open. The host is the tool manager's current tool; the
// dialogs look it up at each use and never keep it.
class TbxDialogHost
{
public:
    virtual ~TbxDialogHost();

    virtual TbxShellSettings &GetSettings() = 0;
    // The application folder, ending in a separator.
    virtual QString GetAppFolder() const = 0;
    // The main window's template folders; empty without a main window.
    virtual QStringList GetTemplateFolders() const = 0;
    // The template files of a platform; null when the main window has no list for it.
    virtual const QStringList *GetTemplateFiles(const QString &platform) const = 0;
    // Records the template folder in use in the main window.
    virtual void SetTemplateFolder(const QString &folder) = 0;
    // Selects the back-end of that list index as the connection tool bar does.
    virtual void SelectInterface(int index) = 0;
    // The name of the device whose table is open, as the shell keeps it.
    virtual QString GetDeviceName() const = 0;
    // Opens a table file through the session; true when a table was opened.
    virtual bool OpenTable(const QString &path, bool fromDataFile) = 0;

    // The tool manager's current tool as a host; null without a current tool or when it is none.
    static TbxDialogHost *Current();
};
