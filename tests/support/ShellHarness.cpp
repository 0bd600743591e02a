/*
 * Builds the main window and the tuning tool around process-wide singletons for each test, and
 * resets those singletons afterwards so that the next test does not inherit their state. The board
 * variant adds an emulator link, which its teardown closes first, and offers two callbacks that
 * put the interface of a given index in place.
 */
#include "ShellHarness.h"

#include "DialogScript.h"
#include "TestLog.h"

#include "regview/TbxRWPanel.h"
#include "shell/TbxConnToolBar.h"
#include "shell/TbxMainWindow.h"
#include "shell/TbxProgram.h"
#include "shell/TbxTuningTool.h"

#include "comm/CommInterfaceManager.h"
#include "model/CommProxy.h"
#include "comm/Communicator.h"
#include "model/ModifyRecorder.h"
#include "model/TbxDebugManager.h"

#include "OrbComponentManager.h"
#include "OrbToolManager.h"

#include <QPointer>
#include <QWidget>

void ShellHarness::SetUp()
{
    ASSERT_TRUE(work.IsValid());
    DrainLog();
    // The program's images, which its style sheets draw with.
    Q_INIT_RESOURCE(tunebench);
    window = new TbxMainWindow(nullptr);
    tool = new TbxTuningTool();
    OrbToolManager::getInstance()->tools.append(tool);
    // Index 0 is the tool just appended as long as the list was empty before; TearDown() clears
    // the list for the next test.
    OrbToolManager::getInstance()->SwitchTool(0);
    tool->settings.autoRead = false;
    tool->settings.pageRead = false;
    tool->settings.showGuide = false;
    OrbComponentManager::getInstance()->ScanComponents();
    window->SetUp();
}

void ShellHarness::TearDown()
{
    if (TbxDebugManager::getInstance()->QueryActiveInstance())
        tool->session.CloseTable();
    // A guarded pointer: if deleting the window takes the panel with it, this turns null and the
    // delete below does nothing; otherwise that delete frees the panel.
    QPointer<QWidget> panel = tool->rwPanel;
    TbxProgram::ShutDown();
    delete window;
    delete panel.data();
    OrbToolManager::getInstance()->tools.clear();
    // The manager would otherwise keep pointing at the tool deleted next.
    OrbToolManager::getInstance()->currentTool = nullptr;
    delete tool;
    TbxDebugManager::getInstance()->Reset();
    ModifyRecorder::getInstance()->ReSet();
    CommProxy::getInstance()->Reset();
    DrainLog();
}

QString ShellHarness::TemplatePath()
{
    return QStringLiteral(TB_TEST_TEMPLATES_DIR "/KV530/base.xml");
}

void ShellHarness::OpenTemplate()
{
    DialogScript none;
    ASSERT_TRUE(tool->session.OpenTable(TemplatePath(), false));
    ASSERT_EQ(none.Unexpected(), 0);
}

void ShellBoardHarness::TearDown()
{
    link.Close(readWaitMs);
    ShellHarness::TearDown();
}

EmulatorLink::Select ShellBoardHarness::SelectOnToolBar() const
{
    // The callback captures the tool's pointer, not the harness, so it can be used only until
    // TearDown() deletes the tool.
    TbxTuningTool *shellTool = tool;
    return [shellTool](int index) {
        shellTool->connToolBar->SelectInterface(index);
        return true;
    };
}

EmulatorLink::Select ShellBoardHarness::SelectAtListIndex()
{
    return [](int index) {
        CommInterface *backend = CommInterfaceManager::GetInstance()->GetInterface(unsigned(index));
        return Communicator::GetInstance()->SetInterface(backend, unsigned(index));
    };
}
