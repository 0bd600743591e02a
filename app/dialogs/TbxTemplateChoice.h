#pragma once

#include <QString>

class QComboBox;
class TbxDialogHost;

// How the start-up guide and the new table dialog show template folders and files and
// turn a choice into the template's path.
class TbxTemplateChoice
{
public:
    // The text after the last separator of a template folder entry.
    static QString PlatformText(const QString &folder);
    // A file name without separator loses its ".xml"; an entry with one is shown whole.
    static QString TemplateText(const QString &file);
    // Adds the main window's template folders to box; the number added.
    static int AddPlatforms(QComboBox *box);
    // Adds the templates of platform to box; false when the main window has no list
    // for it.
    static bool AddTemplates(QComboBox *box, const QString &platform);
    // <application folder>Templates/<platform>
    static QString PlatformFolder(const QString &appFolder, const QString &platform);
    // <application folder>Templates/<platform>/<template>.xml
    static QString TemplatePath(const QString &appFolder, const QString &platform, const QString &templateName);
    // Records the platform folder with the host and opens the template as a new table;
    // true when a table was loaded.
    static bool OpenTemplate(TbxDialogHost &host, const QString &platform, const QString &templateName);
};
