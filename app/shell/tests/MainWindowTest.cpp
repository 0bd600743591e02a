// The main window's parts, docks, tool bars, title and template lists.

#include "ShellTestSupport.h"
#include "TestWait.h"
#include "TextFit.h"

#include "shell/TbxConnToolBar.h"
#include "shell/TbxFuncToolBar.h"
#include "shell/TbxLogViewer.h"
#include "shell/TbxLogViewerPart.h"
#include "shell/TbxMenuToolBar.h"
#include "shell/TbxNewTableAction.h"
#include "shell/TbxOpenAction.h"
#include "shell/TbxPluginSelectCombo.h"
#include "shell/TbxPluginsToolBar.h"
#include "shell/TbxPluginsToolBarPart.h"
#include "shell/TbxRedoAction.h"
#include "shell/TbxRegRWAction.h"
#include "shell/TbxSaveAction.h"
#include "shell/TbxTableArea.h"
#include "shell/TbxUndoAction.h"

#include "ui_TbxMainWindow.h"

#include "dialogs/TbxRegEditor.h"

#include "shell/TbxBoardConnectAction.h"
#include "shell/TbxBoardDisconnectAction.h"
#include "shell/TbxParaBinAction.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QScreen>
#include <QTest>
#include <QDockWidget>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>

#include <algorithm>

namespace {

using MainWindowTest = ShellFixture;

// Returns the names in the order of the manager's parts list, so the comparison below checks the
// order as well as the presence of each part.
QStringList PartNames()
{
    QStringList names;
    for (OrbAbstractPart *part : OrbUIManager::getInstance()->parts)
        names.append(part->name);
    return names;
}

TEST_F(MainWindowTest, PartsToolBarsAndDocksStandInPlace)
{
    EXPECT_EQ(PartNames(), (QStringList{"com.orb.app.menutoolbar", "com.orb.app.chipselecttoolbar",
                                        "com.orb.app.conntoolbar", "com.orb.app.functoolbar",
                                        "com.orb.app.Settoolbar", "com.orb.app.helptoolbar",
                                        "com.orb.app.tablearea", "com.orb.app.regeditor",
                                        "com.orb.app.logviewer"}));
    QStringList bars;
    // findChildren returns the views bar too. It is left out by its pointer, and other bars count
    // only when they stand in the top area. The titles are compared in the order in which the
    // children are found.
    for (QToolBar *bar : window->findChildren<QToolBar *>()) {
        if (bar != window->ui->viewActionBar && window->toolBarArea(bar) == Qt::TopToolBarArea)
            bars.append(bar->windowTitle());
    }
    EXPECT_EQ(bars, (QStringList{"Chip Model", "Component", "Connect", "Tbx Bin", "Setting", "Help"}));
    EXPECT_EQ(window->toolBarArea(window->ui->viewActionBar), Qt::BottomToolBarArea);

    // The size must hold before at(0) and at(1) are used, and the order matters as well: the table
    // dock comes first, the log dock second.
    ASSERT_EQ(window->docks.size(), 2);
    auto *tableDock = qobject_cast<QDockWidget *>(window->docks.at(0));
    auto *logDock = qobject_cast<QDockWidget *>(window->docks.at(1));
    EXPECT_EQ(tableDock->windowTitle(), QStringLiteral("Tbx Table"));
    EXPECT_EQ(window->dockWidgetArea(tableDock), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(tableDock->isHidden());
    EXPECT_EQ(window->dockWidgetArea(logDock), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(logDock->isHidden());
    // The index points into docks, so a change in the order of the docks has to change it too; the
    // error test below finds the log dock through it.
    EXPECT_EQ(window->logDockIndex, 1);
    EXPECT_TRUE(window->ui->viewActionBar->actions().contains(tableDock->toggleViewAction()));
    EXPECT_TRUE(window->ui->viewActionBar->actions().contains(logDock->toggleViewAction()));

    // The register editor is docked at the top, hidden and without a views action.
    auto *editorDock = qobject_cast<QDockWidget *>(window->regEditorDock);
    // The cast gives null if the pointer is not a dock widget, and the checks that follow
    // dereference it.
    ASSERT_NE(editorDock, nullptr);
    EXPECT_EQ(editorDock->windowTitle(), QStringLiteral("Register Bar"));
    EXPECT_EQ(window->dockWidgetArea(editorDock), Qt::TopDockWidgetArea);
    EXPECT_TRUE(editorDock->isHidden());
    EXPECT_NE(qobject_cast<TbxRegEditor *>(editorDock->widget()), nullptr);
    // The register editor is held in its own pointer, outside docks, so it takes part neither in
    // the count of two nor in the log dock's index.
    EXPECT_FALSE(window->docks.contains(editorDock));
    EXPECT_FALSE(window->ui->viewActionBar->actions().contains(editorDock->toggleViewAction()));

    // The tool's pointers must name the very objects that live in the window, not second instances
    // of the same types.
    EXPECT_EQ(tool->menuToolBar, window->findChild<TbxMenuToolBar *>());
    EXPECT_EQ(tool->tableArea, window->findChild<TbxTableArea *>());
    EXPECT_NE(tool->connToolBar, nullptr);
    EXPECT_NE(tool->funcToolBar, nullptr);
    EXPECT_EQ(tool->mainWindow, window);
}

TEST_F(MainWindowTest, FormSizesAndTitle)
{
    EXPECT_EQ(window->objectName(), QStringLiteral("TbxMainWindowClass"));
    // The form's 1300 x 740, within the screen's available area (the offscreen screen is smaller).
    const QRect available = window->screen()->availableGeometry();
    // This holds on a screen of any size; the exact size is compared only where there is room for
    // it.
    EXPECT_TRUE(available.contains(window->geometry()));
    // The bounds are 100 pixels above the form in each direction. A 1366 x 768 screen, for
    // example, takes the other branch, where the height must have been cut below 740.
    if (available.width() >= 1400 && available.height() >= 840) {
        EXPECT_EQ(window->size(), QSize(1300, 740));
    } else {
        EXPECT_LT(window->height(), 740);
    }
    EXPECT_EQ(window->minimumSize(), QSize(800, 480));
    EXPECT_EQ(window->ui->widgetRWPanel->maximumHeight(), 65);
    EXPECT_FALSE(window->ui->viewActionBar->isMovable());
    EXPECT_FALSE(window->ui->viewActionBar->isFloatable());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tunebench  [disconnect]"));
    // Showing and painting the window must leave the title as it was set before.
    window->show();
    window->repaint();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tunebench  [disconnect]"));
}

TEST_F(MainWindowTest, OpensWithItsFrameOnTheScreen)
{
    // Where the frame the window manager drew would put the window's bottom below the screen.
    const QRect available = window->screen()->availableGeometry();
    // The top is put a third of the way down. With 600 free pixels it lands at 200, and a window
    // of the minimum height of 480 would then end at 680, below the screen, unless showing it
    // moves it up.
    window->move(available.left(), available.top() + available.height() / 3);
    window->show();
    // The position may be corrected by events that follow the show, so these are handled before
    // the frame is read.
    QApplication::processEvents();
    const QRect frame = window->frameGeometry();
    // Without a title bar the frame would equal the window and the limits below would say nothing
    // about the frame.
    EXPECT_GT(frame.height(), window->height());
    EXPECT_GE(frame.top(), available.top());
    // Both values are the last row inside their rectangle, so equality still means that the frame
    // fits.
    EXPECT_LE(frame.bottom(), available.bottom());
    EXPECT_GE(frame.left(), available.left());
}

TEST_F(MainWindowTest, ErrorEntryBringsTheLogDockUp)
{
    // A dock counts as visible only while its window is shown, so without this the wait below
    // could not succeed.
    window->show();
    auto *logDock = window->docks.at(window->logDockIndex);
    // The dock is hidden explicitly, so that the later visibility can come only from the error
    // entry.
    logDock->hide();
    TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, QStringLiteral("an error"));
    EXPECT_TRUE(WaitUntil([logDock]() { return logDock->isVisible(); }));
}

TEST_F(MainWindowTest, InitialButtonStatesAndTableDependentOnes)
{
    TbxMenuToolBar *menu = tool->menuToolBar;
    EXPECT_TRUE(menu->newTableAction->isEnabled());
    EXPECT_TRUE(menu->openAction->isEnabled());
    // With no table open there is nothing to save and nothing to undo or redo, while creating and
    // opening a table are possible from the start.
    EXPECT_FALSE(menu->saveAction->isEnabled());
    EXPECT_FALSE(menu->undoAction->isEnabled());
    EXPECT_FALSE(menu->redoAction->isEnabled());
    EXPECT_TRUE(tool->connToolBar->connectAction->isEnabled());
    EXPECT_FALSE(tool->connToolBar->disconnectAction->isEnabled());
    EXPECT_FALSE(tool->funcToolBar->binAction->isEnabled());

    // An open table enables the save and binary buttons.
    OpenTemplate();
    EXPECT_TRUE(menu->saveAction->isEnabled());
    EXPECT_TRUE(tool->funcToolBar->binAction->isEnabled());

    // The recorder's status reaches exactly its own button; the page's editor applies the undo.
    tool->session.ShowPage(TbxDebugManager::getInstance()->QueryPage(QStringLiteral("Pub Attr")), true);
    TbxRegItem *item = Item(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("u32Width"));
    // The value goes from 0 to 640 and the change is then reported through OnValueChange. Only
    // after both steps is the undo button expected to be enabled.
    item->SetValue(640, 0, true);
    item->OnValueChange(false, nullptr);
    EXPECT_TRUE(menu->undoAction->isEnabled());
    EXPECT_FALSE(menu->redoAction->isEnabled());
    // The click runs the whole path from the button to the page's editor: the value returns to 0,
    // and the single step moves from undo to redo, which swaps the two buttons' states.
    QTest::mouseClick(menu->undoAction, Qt::LeftButton);
    EXPECT_EQ(item->GetValue(0), 0.0);
    EXPECT_FALSE(menu->undoAction->isEnabled());
    EXPECT_TRUE(menu->redoAction->isEnabled());

    // Undo is switched on first, and redo is still on from the step before, so both have something
    // to lose. Disabling save must take the two of them down with it.
    menu->SetUndoEnabled(true);
    menu->SetSaveEnabled(false);
    EXPECT_FALSE(menu->undoAction->isEnabled());
    EXPECT_FALSE(menu->redoAction->isEnabled());
}

TEST_F(MainWindowTest, RegisterButtonTogglesAndRestoresItsLook)
{
    TbxRegRWAction *action = tool->funcToolBar->regAction;
    // The look before the first click is kept, because the second click must bring back exactly
    // this text.
    const QString normal = action->styleSheet();
    QSignalSpy spy(action, SIGNAL(ShowRegEditor(bool)));
    window->show();
    QTest::mouseClick(action, Qt::LeftButton);
    // The first click replaces the whole sheet by one rule with the pressed bitmap, so the button
    // stays down while the editor is open.
    EXPECT_EQ(action->styleSheet(),
              QStringLiteral("QPushButton{border-image: url(:/tunebench/res/ToolBar_RE_DOWN.bmp)}"));
    EXPECT_TRUE(window->regEditorDock->isVisible());
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(action->styleSheet(), normal);
    EXPECT_FALSE(window->regEditorDock->isVisible());
    // Each click emits once. In the spy the first index is the emission and the second the
    // argument, so opening gives true and closing gives false.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_FALSE(spy.at(1).at(0).toBool());
}

TEST_F(MainWindowTest, ButtonStyleSheetsNameTheirBitmaps)
{
    // The sheet is compared character by character, so the order of the states and the trailing
    // border rules count too. The connect button has a bitmap for the disabled state; the open
    // button below has none.
    EXPECT_EQ(tool->connToolBar->connectAction->styleSheet(),
              QStringLiteral("QPushButton{border-image: url(:/tunebench/res/ToolBar_Connect.bmp)}"
                             "QPushButton:hover{border-image: url(:/tunebench/res/ToolBar_Connect_HOVER.bmp)}"
                             "QPushButton:pressed{border-image: url(:/tunebench/res/ToolBar_Connect_DOWN.bmp)}"
                             "QPushButton:disabled{border-image: url(:/tunebench/res/ToolBar_Connect_DISABLED.bmp)}"
                             "border:0px;padding-left:0px;padding-top:0px;"));
    EXPECT_EQ(tool->menuToolBar->openAction->styleSheet(),
              QStringLiteral("QPushButton{border-image: url(:/tunebench/res/ToolBar_Open.bmp)}"
                             "QPushButton:hover{border-image: url(:/tunebench/res/ToolBar_Open_HOVER.bmp)}"
                             "QPushButton:pressed{border-image: url(:/tunebench/res/ToolBar_Open_DOWN.bmp)}"
                             "border:0px;padding-left:0px;padding-top:0px;"));
    EXPECT_EQ(tool->menuToolBar->openAction->minimumSize(), QSize(37, 37));
}

TEST_F(MainWindowTest, SelectorListsNoPlugInWithoutATable)
{
    auto *bar = window->findChild<TbxPluginsToolBar *>();
    ASSERT_NE(bar, nullptr);
    // The one entry is the prompt text, so a count of 1 means that no plug-in is listed.
    EXPECT_EQ(bar->selector->count(), 1);
    EXPECT_EQ(bar->selector->itemText(0), QStringLiteral("<Select an Extra Component>"));
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Component"));
}

TEST_F(MainWindowTest, SelectorIsAsWideAsItsLongestToolName)
{
    auto *bar = window->findChild<TbxPluginsToolBar *>();
    ASSERT_NE(bar, nullptr);
    const QString longest = QStringLiteral("Tbx Fish Eye Calibration Tool");
    // The name is added by hand, since without a table the selector holds only its prompt.
    bar->selector->addItem(longest);
    // The text is measured in the selector's own font and in the application's, and the wider
    // result counts, so the check holds whichever of the two draws it.
    const int text = std::max(QFontMetrics(bar->selector->font()).horizontalAdvance(longest),
                              QFontMetrics(QApplication::font()).horizontalAdvance(longest));
    // The hint must be strictly larger, because frame and arrow need room beside the text.
    EXPECT_GT(bar->selector->sizeHint().width(), text);
}

TEST_F(MainWindowTest, SelectorListShowsEveryEntryWhole)
{
    auto *bar = window->findChild<TbxPluginsToolBar *>();
    ASSERT_NE(bar, nullptr);
    // The font of a Linux desktop without font settings.
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    // The entries are added after the font is set, so their widths are measured with the font that
    // is under test.
    bar->selector->addItems({QStringLiteral("Tbx Fish Eye Calibration Tool"), QStringLiteral("Tbx FMU Tool")});
    window->show();
    // The faults are joined into one string and compared with an empty one, so a failure prints
    // each of them instead of just a count.
    EXPECT_EQ(TextFit::PopupFaults(*bar->selector).join(QLatin1Char('\n')).toStdString(), "");
    // The closed selector is examined only once the window's layout has settled, since before that
    // its width may not be the final one.
    ASSERT_TRUE(WaitForLayout(*window));
    EXPECT_EQ(TextFit::Faults(*bar->selector).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(MainWindowTest, OpenAndSaveActionsRunThroughTheDialogs)
{
    QTemporaryDir dir;
    // The path is shared by the three blocks below, but the file does not exist until the second
    // one saves it.
    const QString saved = dir.filePath(QStringLiteral("saved.xml"));
    {
        // The script must stand before the click, because the dialogs open while the click is
        // still being handled. Each block has its own script, so front() and back() refer to that
        // block's requests alone.
        DialogScript script;
        // The answers are given in the order of the dialogs: first the file choice, then the
        // message.
        script.File(TemplatePath()).Box(QStringLiteral("Load file successfully."), QMessageBox::Ok);
        QTest::mouseClick(tool->menuToolBar->openAction, Qt::LeftButton);
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(TbxDebugManager::getInstance()->QueryActiveInstance());
        // The device name comes from the template just loaded and is used again in the file name
        // proposed for saving.
        EXPECT_EQ(tool->deviceName, QStringLiteral("KV530"));
        EXPECT_EQ(script.Requests().front().filter, QStringLiteral("Tbx Table Data File (*.xml)"));
    }
    {
        DialogScript script;
        script.File(saved).Box(QStringLiteral("Save file successfully."), QMessageBox::Ok);
        QTest::mouseClick(tool->menuToolBar->saveAction, Qt::LeftButton);
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(QFile::exists(saved));
        // Only the start of the proposed name is compared; whatever follows the prefix is left
        // open.
        const QString proposed = QFileInfo(script.Requests().front().startPath).fileName();
        EXPECT_TRUE(proposed.startsWith(QStringLiteral("KV530_V1.0_")));
    }
    // Closing the table sets up the last case, in which saving has nothing to write.
    tool->session.CloseTable();
    {
        DialogScript script;
        script.File(saved).Box(QStringLiteral("Load a Tbx Table first!"), QMessageBox::Ok);
        // The slot is called directly because a mouse click does nothing on a disabled button. The
        // file dialog still comes first, and the message about the missing table follows it.
        tool->menuToolBar->saveAction->OnClickButton();
        EXPECT_TRUE(script.Done());
        // The last request is the message box; the file dialog was the one before.
        EXPECT_EQ(script.Requests().back().title, QStringLiteral("Error"));
    }
}

// Builds a small template tree beside the executable before the window is created, and removes it
// afterwards, so the window's lists can be compared with known names.
class TemplateFolderTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        // The folder belongs to the executable's directory, so other tests started from there use
        // the same one. The lock comes before the first change to it.
        EXPECT_TRUE(templatesLock.Take());
        const QString base = QCoreApplication::applicationDirPath() + QStringLiteral("/Templates");
        // Leftovers of an earlier run would appear in the lists, so the tree is built from
        // nothing.
        QDir(base).removeRecursively();
        // mkpath creates the parents as well, so this makes KV530 too. The folder 3DNR inside it
        // must not show up as a template folder or as a file.
        QDir().mkpath(base + QStringLiteral("/KV530/3DNR"));
        QDir().mkpath(base + QStringLiteral("/CHIP2"));
        // Only a.xml and e.xml should be listed: b.txt has another ending, c.XML differs in case,
        // and d.xml.bak merely contains ".xml". The files stay empty because the names alone
        // decide.
        for (const char *name : {"b.txt", "a.xml", "c.XML", "d.xml.bak", "e.xml"}) {
            QFile file(base + QStringLiteral("/KV530/") + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // The base fixture comes last, as the tree has to be in place when the window reads it.
        ShellFixture::SetUp();
    }

    void TearDown() override
    {
        // The reverse order of SetUp: the window goes first, then the folder it has read.
        ShellFixture::TearDown();
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/Templates")).removeRecursively();
    }

    // As a member it lives until the fixture is destroyed, which is after TearDown has removed the
    // folder.
    AppTemplatesLock templatesLock;
};

TEST_F(TemplateFolderTest, OnlyXmlFilesAreListedPerFolder)
{
    // KV530 was created first but is expected second, so the folders are sorted by name.
    EXPECT_EQ(window->templateFolders, (QStringList{"CHIP2", "KV530"}));
    // A null result would be dereferenced in the next check, so the test stops here if the folder
    // is unknown.
    ASSERT_NE(window->GetTemplateFiles(QStringLiteral("KV530")), nullptr);
    EXPECT_EQ(*window->GetTemplateFiles(QStringLiteral("KV530")), (QStringList{"a.xml", "e.xml"}));
    ASSERT_NE(window->GetTemplateFiles(QStringLiteral("CHIP2")), nullptr);
    // A folder without templates gives an empty list, while an unknown name gives null. The lookup
    // is case-sensitive, so "kv530" is unknown.
    EXPECT_TRUE(window->GetTemplateFiles(QStringLiteral("CHIP2"))->isEmpty());
    EXPECT_EQ(window->GetTemplateFiles(QStringLiteral("kv530")), nullptr);
    // The path ends with a slash, so names can be appended to it directly.
    EXPECT_EQ(window->GetAppFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

} // namespace
