#pragma once

#include "OrbUIPartListener.h"

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QString>
#include <QStringList>

namespace Ui {
class TbxMainWindowClass;
}

class OrbComponentInternal;
class TbxConnToolBarPart;
class TbxFuncToolBarPart;
class TbxHelpToolBarPart;
class TbxLogViewerPart;
class TbxMenuToolBarPart;
class TbxPluginsToolBarPart;
class TbxRegEditorPart;
class TbxSettingToolBarPart;
class TbxTableAreaPart;

// The top-level window and the UI manager's part listener: tool bars at the top, view
// parts in docks, the read/write panel above the current page view in the middle.
class TbxMainWindow : public QMainWindow, public OrbUIPartListener
{
    Q_OBJECT

public:
    explicit TbxMainWindow(QWidget *parent = nullptr);
    ~TbxMainWindow() override;

    // Template lists, the parts with their tool bars and docks, the tool's widgets, and the
    // start-up guide when the settings ask for it.
    void SetUp();
    // Both leave loaded the tools that KeepToolsFor chose; the reload then forgets the choice.
    void ReloadPlugins();
    void UnloadPlugins();
    // The names of the tool windows open on the screen that opening a table of that chip and
    // platform would close: every open tool when the chip's set of tools or the platform differs
    // from the table the plug-ins were loaded for, otherwise those whose windows cannot outlive
    // their table. A tool whose window the user closed is not named: closing it ended its work.
    // Empty when nothing of the user's work would be lost.
    QStringList ToolsClosedBy(const QString &codeName, qint32 platform) const;
    // Keeps the open tools that a table of that chip and platform leaves open loaded through
    // the next unload and reload.
    void KeepToolsFor(const QString &codeName, qint32 platform);
    // The application folder, ending with the separator.
    QString GetAppFolder();
    // The template files of one template folder; null when there is no such folder.
    const QStringList *GetTemplateFiles(const QString &folder) const;
    void SetCentralView(QWidget *view, QWidget *panel);

    void OnPartAdded(OrbAbstractPart *part) override;
    void OnPartFocused(OrbAbstractPart *part, QWidget *widget) override;
    void OnPartRemoved(OrbAbstractPart *part) override;

    // The window's form; its widgets are children of the window.
    Ui::TbxMainWindowClass *ui = nullptr;
    QStringList templateFolders;
    QMap<QString, QStringList> templates;
    // Folder of the chosen template (application folder, "Templates/", its folder name), set
    // by the dialogs that open a template; empty until one is chosen.
    QString templateFolder;

    TbxConnToolBarPart *connPart = nullptr;
    TbxHelpToolBarPart *helpPart = nullptr;
    TbxMenuToolBarPart *menuPart = nullptr;
    TbxFuncToolBarPart *funcPart = nullptr;
    TbxSettingToolBarPart *settingPart = nullptr;
    TbxPluginsToolBarPart *pluginsPart = nullptr;
    TbxLogViewerPart *logViewerPart = nullptr;
    TbxRegEditorPart *regEditorPart = nullptr;
    TbxTableAreaPart *tableAreaPart = nullptr;

    // The board link's state as the window last saw it.
    int linkState = 0;

    // The place a connection text ("<address>,<number>") of a back-end kind reaches: host:port
    // on the network, the port name or device otherwise.
    static QString LinkTarget(const QString &connectionText, const QString &kind);
    // What a failed connection to target says: the back-end's reason, if any, and what to check.
    static QString LinkFailureText(const QString &target, const QString &kind, const QString &reason);
    // A back-end's reason as a user reads it: a socket error code in words, a code without words
    // left out, any other text as it is.
    static QString ReasonInWords(const QString &reason);

    QWidget *regEditorDock = nullptr;
    int logDockIndex = 0;
    QList<QWidget *> docks;

signals:
    // The user's close went through (the session question was not cancelled): the window is
    // closing for good.
    void Closed();

public slots:
    void OnAppearLog();
    void OnAppearRegEditor(bool show);
    // The title shows the link as it is now, whoever changed it.
    void OnLinkStateChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QList<OrbComponentInternal *> ToolsKeptFor(const QString &codeName, qint32 platform) const;

    // The chip and platform of the table the plug-ins were last loaded for.
    QString pluginChip;
    qint32 pluginPlatform = 0;
    QList<OrbComponentInternal *> keptTools;

    // Keeps the form's size, but never more than the screen's available area.
    void FitToScreen();
    void ReadTemplates();
    void CreateParts();
};
