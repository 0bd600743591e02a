#pragma once

#include "dialogs/ParaFirmDlg.h"
#include "dialogs/TbxDialogHost.h"
#include "dialogs/TbxShellSettings.h"
#include "shell/TbxTuningSession.h"

#include "ngview/TbxNgLayoutHost.h"
#include "regview/TbxRWPanelHost.h"

#include "OrbTool.h"

#include <QObject>
#include <QString>

class QWidget;
class TbxConnToolBar;
class TbxFuncToolBar;
class TbxMainWindow;
class TbxMenuToolBar;
class TbxRWPanel;
class TbxRegPage;
class TbxTableArea;

// The main program's only tool: the hub through which the modules reach the session,
// the read/write panel, the main window, its tool bars and the shell settings. The
// register views reach its panel and current page, the layout-driven views the
// template folder and the dialogs the settings, templates and table open, through the
// host interfaces.
class TbxTuningTool : public QObject,
                      public OrbTool,
                      public TbxRWPanelHost,
                      public TbxNgLayoutHost,
                      public TbxDialogHost
{
    Q_OBJECT

public:
    // Longest time the tool waits for the board link to finish and close when it is deactivated.
    static constexpr int CLOSE_DEADLINE_MS = 5000;

    TbxTuningTool();
    ~TbxTuningTool() override;

    // The tool manager's current tool as the tuning tool; null when it is none.
    static TbxTuningTool *Current();

    bool Activate() override;
    void Deactivate() override;

    TbxRWPanel *GetRWPanel() const override;
    TbxRegPage *GetCurrentPage() const override;
    // In the main window's status bar.
    void ShowStatus(const QString &text) override;
    QString GetTemplateFolder() const override;

    TbxShellSettings &GetSettings() override;
    QString GetAppFolder() const override;
    QStringList GetTemplateFolders() const override;
    const QStringList *GetTemplateFiles(const QString &platform) const override;
    void SetTemplateFolder(const QString &folder) override;
    void SelectInterface(int index) override;
    QString GetDeviceName() const override;
    bool OpenTable(const QString &path, bool fromDataFile) override;

    // With show true: the "Bin" page's addresses and the device platform given to the binary
    // parameter dialog, which is then shown and raised; nothing without such a page.
    // With show false: the dialog is hidden.
    void ShowBinaryDialog(bool show);
    void ShowView(QWidget *view, const QString &title);
    void HideCurrentView();

    TbxMainWindow *mainWindow = nullptr;
    TbxShellSettings settings;
    TbxTuningSession session;
    TbxFuncToolBar *funcToolBar = nullptr;
    TbxMenuToolBar *menuToolBar = nullptr;
    TbxConnToolBar *connToolBar = nullptr;
    TbxRWPanel *rwPanel = nullptr;
    TbxTableArea *tableArea = nullptr;
    QString deviceName;
    QWidget *currentView = nullptr;
    ParaFirmDlg binaryDialog;

public slots:
    void OnReceiveCanUndo(bool can);
    void OnReceiveCanRedo(bool can);
    // After every table open: the connection tool bar's interface choice, the plug-ins for
    // the new table's chip and the device name follow the table.
    void OnTableOpened();

private:
    // Closes a connected board link, waiting up to the deadline for it to be idle and closed.
    void CloseLink();
};
