// The program's start-up and shutdown order, run in the test process with its own event loop.
// This executable's Plugins folder holds two test plug-ins: "Tbx Capture Tool", which the
// chip KV530 supports, and "Tbx FMU Tool", which it does not; its Templates folder holds the
// sample template.

#include "ShellTestSupport.h"

#include "shell/TbxPluginSelectCombo.h"
#include "shell/TbxPluginsToolBar.h"
#include "shell/TbxProgram.h"

#include "BoardEmulator.h"
#include "EmulatorTcpServer.h"
#include "TestStartReset.h"

#include "comm/CommInterface.h"
#include "comm/CommInterfaceManager.h"

#include "OrbComponent.h"
#include "OrbComponentInternal.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// Both names serve as lookup keys: they are compared with the selector's entries and complete the
// names of the counter properties, so they must match the plug-ins' own spelling, spaces included.
const char *const kCapture = "Tbx Capture Tool";
const char *const kFmu = "Tbx FMU Tool";

// Joins the two parts into a property name: "load_" and "Tbx FMU Tool" give "load_Tbx FMU Tool".
// The result is a QByteArray, so a caller may use constData() only within the same expression or
// while it keeps the array.
QByteArray CountKey(const char *prefix, const char *name)
{
    return QByteArray(prefix) + name;
}

// A property that was never set reads as an invalid QVariant, whose toInt() is 0, so a plug-in
// that never loaded counts as 0.
int Count(const char *prefix, const char *name)
{
    return qApp->property(CountKey(prefix, name).constData()).toInt();
}

// The test plug-ins count in the application object, which outlives each test.
const bool kNoLoadsCounted = ResetAtEachTestStart([] {
    // Setting an invalid QVariant removes a dynamic property, so Count() starts from 0 again in
    // each test.
    for (const char *name : {kCapture, kFmu}) {
        for (const char *prefix : {"load_", "release_"})
            qApp->setProperty(CountKey(prefix, name).constData(), QVariant());
    }
});

// TbxProgram::Run gives the test only an exit code, so the window is looked up among the top-level
// widgets. Null means that no main window exists, which the first test also uses to check the
// tear-down.
TbxMainWindow *Window()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<TbxMainWindow *>(widget))
            return window;
    }
    return nullptr;
}

// The list includes the placeholder at index 0. Without a tool bar it is empty, so a comparison
// fails instead of crashing; the window itself must not be null.
QStringList SelectorEntries(TbxMainWindow *window)
{
    QStringList entries;
    auto *bar = window->findChild<TbxPluginsToolBar *>();
    for (int i = 0; bar && i < bar->selector->count(); ++i)
        entries.append(bar->selector->itemText(i));
    return entries;
}

// Run blocks until its event loop ends, so the checks that need a live window happen in a zero
// timer that fires once a loop is running. The timer copies what it sees into locals, and these
// are checked after Run has returned.
TEST(ProgramTest, RunsInOrderAndTearsDownOnTheLoopsExitCode)
{
    WorkFolder work;
    // With the guide on, the zero timer would fire inside the guide's own loop, before the window
    // is shown.
    StoreShowGuide(false);
    BoardEmulator board;
    EmulatorTcpServer server(&board);
    ASSERT_TRUE(server.Start());

    QStringList before;
    QStringList after;
    bool windowShown = false;
    QWidget *pluginWindow = nullptr;
    QRect pluginFrame;
    QRect screenArea;
    int loadedAtStart = 0;
    QWidget *modal = nullptr;
    QTimer::singleShot(0, [&]() {
        modal = QApplication::activeModalWidget();
        TbxMainWindow *window = Window();
        TbxTuningTool *tool = TbxTuningTool::Current();
        if (!window || !tool) {
            // Ends the loop with a code other than 7, so a missing window or tool fails the test
            // instead of leaving it running for ever.
            QCoreApplication::exit(-1);
            return;
        }
        windowShown = window->isVisible();
        // Both plug-ins are loaded even though no table is open; the selector lists neither of
        // them yet.
        loadedAtStart = OrbComponentManager::getInstance()->components.size();
        before = SelectorEntries(window);

        // A table follows its chip in the selector: opening it reloads the plug-ins.
        DialogScript none;
        tool->session.OpenTable(TemplatePath(), false);
        after = SelectorEntries(window);
        auto *selector = window->findChild<TbxPluginsToolBar *>()->selector;
        // Index 0 is the placeholder; index 1 is the capture tool, the one plug-in that supports
        // the table's chip.
        selector->setCurrentIndex(1);
        // The plug-in's window may be a child of the main window or a top-level widget without a
        // parent, so both places are searched.
        pluginWindow = window->findChild<QWidget *>(QStringLiteral("window_Tbx Capture Tool"));
        if (!pluginWindow) {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == QStringLiteral("window_Tbx Capture Tool"))
                    pluginWindow = widget;
            }
        }
        // A window that exists but is hidden counts as not opened. After Run the pointer is only
        // compared with null, never followed.
        if (pluginWindow && !pluginWindow->isVisible())
            pluginWindow = nullptr;
        if (pluginWindow) {
            // The rectangles are copied now because the windows are gone when the checks run.
            pluginFrame = pluginWindow->frameGeometry();
            screenArea = window->screen()->availableGeometry();
        }

        // The board link stays open until the program ends.
        CommInterfaceManager *manager = CommInterfaceManager::GetInstance();
        // The backend is found by its name, so its position in the manager does not matter;
        // SetInterface gets that position along with it.
        for (unsigned i = 0; i < manager->GetInterfaceCount(); ++i) {
            if (manager->GetInterface(i)->GetName() == QLatin1String("Network"))
                Communicator::GetInstance()->SetInterface(manager->GetInterface(i), i);
        }
        Communicator *comm = Communicator::GetInstance();
        comm->Open(QStringLiteral("127.0.0.1"), server.Port());
        // Without this wait the loop could end before the link is up, and the final check for
        // STATE_CLOSED would prove nothing about closing it.
        WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CONNECTED; });
        // The value differs from 0 and from the -1 above, so only this line can produce the code
        // that Run must hand back.
        QCoreApplication::exit(7);
    });

    EXPECT_EQ(TbxProgram::Run(*qApp), 7);
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("1.1.48.10"));
    EXPECT_TRUE(windowShown);
    EXPECT_EQ(modal, nullptr);
    EXPECT_EQ(loadedAtStart, 2);
    EXPECT_EQ(before, QStringList{QStringLiteral("<Select an Extra Component>")});
    EXPECT_EQ(after, (QStringList{QStringLiteral("<Select an Extra Component>"), QLatin1String(kCapture)}));
    EXPECT_NE(pluginWindow, nullptr);
    // The plug-in's 1360 x 1100 window keeps its size as far as the screen holds it.
    EXPECT_TRUE(screenArea.contains(pluginFrame));
    // boundedTo takes the smaller value in each direction: an available area of 1920 x 1080
    // expects 1360 x 1080.
    EXPECT_EQ(pluginFrame.size(), QSize(1360, 1100).boundedTo(screenArea.size()));

    // Every load was released exactly once, the link is closed and the parts are gone.
    for (const char *name : {kCapture, kFmu}) {
        // The first load is the one at start, the second the reload when the template opens. The
        // first release belongs to that reload, the second to the shutdown.
        EXPECT_EQ(Count("load_", name), 2) << name;
        EXPECT_EQ(Count("release_", name), 2) << name;
    }
    EXPECT_TRUE(OrbComponentManager::getInstance()->components.isEmpty());
    EXPECT_EQ(Communicator::GetInstance()->GetState(), Communicator::STATE_CLOSED);
    EXPECT_TRUE(OrbUIManager::getInstance()->parts.isEmpty());
    EXPECT_EQ(Window(), nullptr);
    server.Stop();
}

// Here the program ends because its window closes, not through exit(), and Run returns 0.
TEST(ProgramTest, ClosingTheWindowUnloadsThePlugInsOnce)
{
    WorkFolder work;
    StoreShowGuide(false);
    int loaded = 0;
    QTimer::singleShot(0, [&]() {
        loaded = OrbComponentManager::getInstance()->components.size();
        DialogScript script;
        // Answers the save question should it come up; whether it was asked is not checked here.
        script.Box(QStringLiteral("save this tuning session"), QMessageBox::No);
        if (TbxMainWindow *window = Window())
            window->close();
    });
    EXPECT_EQ(TbxProgram::Run(*qApp), 0);
    EXPECT_EQ(loaded, 2);
    for (const char *name : {kCapture, kFmu}) {
        // No table is opened, so there is no reload and each plug-in is loaded and released just
        // once.
        EXPECT_EQ(Count("load_", name), 1) << name;
        EXPECT_EQ(Count("release_", name), 1) << name;
    }
    EXPECT_TRUE(OrbComponentManager::getInstance()->components.isEmpty());
}

// Without stored settings the guide runs before the window is shown; the link it opens and
// the template it chooses are there once the window is up.
TEST(ProgramTest, StartUpGuideConnectsAndOpensTheChosenTemplate)
{
    WorkFolder work;
    BoardEmulator board;
    EmulatorTcpServer server(&board);
    ASSERT_TRUE(server.Start());
    const quint16 port = server.Port();

    bool hiddenDuringGuide = false;
    // Must exist before Run is called, since the guide blocks inside Run and the answer has to be
    // given from there.
    ModalAnswer guide("TbxGuideDlg", [&](QDialog *dialog) {
        TbxMainWindow *window = Window();
        // True only if the main window has already been created but is still hidden.
        hiddenDuringGuide = window && !window->isVisible();
        auto *type = dialog->findChild<QComboBox *>(QStringLiteral("comType"));
        type->setCurrentIndex(type->findText(QStringLiteral("Network")));
        dialog->findChild<QComboBox *>(QStringLiteral("comNet"))->setEditText(QStringLiteral("127.0.0.1"));
        dialog->findChild<QLineEdit *>(QStringLiteral("edPort"))->setText(QString::number(port));
        auto *chip = dialog->findChild<QComboBox *>(QStringLiteral("comChip"));
        chip->setCurrentIndex(chip->findText(QStringLiteral("KV530")));
        auto *xml = dialog->findChild<QComboBox *>(QStringLiteral("comXml"));
        xml->setCurrentIndex(xml->findText(QStringLiteral("base")));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    });

    bool tableLoaded = false;
    QString templateFolder;
    QString expectedFolder;
    QString deviceName;
    // A zero timer would fire while the guide is still open, so this waits for a condition
    // instead. The window must be visible, no modal dialog may be left and the link must be
    // connected.
    WhenReady shown(
        []() {
            TbxMainWindow *window = Window();
            return window && window->isVisible() && !QApplication::activeModalWidget()
                   && Communicator::GetInstance()->GetState() == Communicator::STATE_CONNECTED;
        },
        [&]() {
            TbxMainWindow *window = Window();
            tableLoaded = TbxDebugManager::getInstance()->QueryActiveInstance();
            templateFolder = window->templateFolder;
            // The parts are joined without a separator, so GetAppFolder() has to end with a slash.
            expectedFolder = window->GetAppFolder() + QStringLiteral("Templates/KV530");
            deviceName = TbxTuningTool::Current()->deviceName;
            DialogScript script;
            // A table is loaded by now, so closing asks about saving; No lets the window close
            // without a file dialog.
            script.Box(QStringLiteral("save this tuning session"), QMessageBox::No);
            window->close();
        });

    EXPECT_EQ(TbxProgram::Run(*qApp), 0);
    EXPECT_TRUE(guide.Answered());
    EXPECT_TRUE(hiddenDuringGuide);
    EXPECT_TRUE(shown.Ran());
    EXPECT_TRUE(tableLoaded);
    EXPECT_EQ(templateFolder, expectedFolder);
    // The device takes the name of the template chosen in the guide.
    EXPECT_EQ(deviceName, QStringLiteral("base"));
    EXPECT_EQ(Communicator::GetInstance()->GetState(), Communicator::STATE_CLOSED);
    server.Stop();
}

} // namespace
