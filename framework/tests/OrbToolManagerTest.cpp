/*
 * Checks how the tool manager switches, unloads and loads tools, mostly by comparing exact call
 * orders. Fake tools write their name with "+" on activation and "-" on deactivation into one list
 * shared by the test, so a sequence such as B+ then A- can be compared as a whole. Tests that need
 * an active tool first clear the list after that setup, which leaves the step under test alone in
 * it. The loading tests depend on process-wide state instead: the application name picks the
 * library and the "System" logger carries the messages.
 */
#include "OrbLogger.h"
#include "OrbLoggingManager.h"
#include "OrbPathManager.h"
#include "OrbTool.h"
#include "OrbToolManager.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingTool : public OrbTool
{
public:
    RecordingTool(const char *toolName, std::vector<std::string> *calls, bool accept = true)
        : calls(calls)
        , accept(accept)
    {
        // name belongs to the base class, so it cannot go into the initializer list.
        name = QString::fromLatin1(toolName);
    }

    bool Activate() override
    {
        // Recorded before the result is returned, so a refused activation leaves its "+" in the
        // list too.
        calls->push_back(name.toStdString() + "+");
        return accept;
    }
    void Deactivate() override { calls->push_back(name.toStdString() + "-"); }

    // Not owned. Tools of one test share this list, which is what makes the order between them
    // visible.
    std::vector<std::string> *calls;
    bool accept;
};

using Calls = std::vector<std::string>;

} // namespace

TEST(OrbToolManager, FirstSwitchActivatesWithoutDeactivating)
{
    Calls calls;
    RecordingTool a("A", &calls);
    OrbToolManager manager;
    manager.tools.append(&a);

    EXPECT_TRUE(manager.SwitchTool(0));
    EXPECT_EQ(manager.currentTool, &a);
    EXPECT_EQ(calls, Calls({"A+"}));
}

TEST(OrbToolManager, SwitchActivatesTheNewToolBeforeDeactivatingTheCurrentOne)
{
    Calls calls;
    RecordingTool a("A", &calls);
    RecordingTool b("B", &calls);
    OrbToolManager manager;
    manager.tools = {&a, &b};
    ASSERT_TRUE(manager.SwitchTool(0));
    calls.clear();

    EXPECT_TRUE(manager.SwitchTool(1));
    EXPECT_EQ(calls, Calls({"B+", "A-"}));
    EXPECT_EQ(manager.currentTool, &b);

    // The pointer form takes a tool that is not in the list.
    RecordingTool outside("X", &calls);
    calls.clear();
    EXPECT_TRUE(manager.SwitchTool(&outside));
    EXPECT_EQ(calls, Calls({"X+", "B-"}));
    EXPECT_EQ(manager.currentTool, &outside);
}

TEST(OrbToolManager, FailedActivationKeepsTheCurrentTool)
{
    Calls calls;
    RecordingTool a("A", &calls);
    RecordingTool b("B", &calls, false);
    OrbToolManager manager;
    manager.tools = {&a, &b};
    ASSERT_TRUE(manager.SwitchTool(0));
    calls.clear();

    EXPECT_FALSE(manager.SwitchTool(1));
    // B was asked and refused. There is no "A-", because the current tool is deactivated after a
    // successful activation and not before.
    EXPECT_EQ(calls, Calls({"B+"}));
    EXPECT_EQ(manager.currentTool, &a);

    // Indexes outside the list and null tools are refused without a call.
    calls.clear();
    EXPECT_FALSE(manager.SwitchTool(2));
    EXPECT_FALSE(manager.SwitchTool(-1));
    EXPECT_FALSE(manager.SwitchTool(static_cast<OrbTool *>(nullptr)));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(manager.currentTool, &a);
}

TEST(OrbToolManager, UnloadToolsDeactivatesAllAndKeepsListAndCurrentTool)
{
    Calls calls;
    RecordingTool a("A", &calls);
    RecordingTool b("B", &calls);
    OrbToolManager manager;
    manager.tools = {&a, &b};
    ASSERT_TRUE(manager.SwitchTool(1));
    calls.clear();

    manager.UnloadTools();
    // A was never activated here, yet it gets its Deactivate: unloading goes through the list, not
    // just the current tool.
    EXPECT_EQ(calls, Calls({"A-", "B-"}));
    EXPECT_EQ(manager.tools.size(), 2);
    EXPECT_EQ(manager.currentTool, &b);
}

TEST(OrbToolManager, LoadToolDefInitionsUsesTheLibraryNamedAfterTheApplication)
{
    // The returned path is not needed. After this call the folder exists and the path manager's
    // base is the application folder.
    OrbPathManager::getInstance()->getPath(QStringLiteral("conf"));
    OrbToolManager manager;
    EXPECT_TRUE(manager.LoadToolDefInitions());
    ASSERT_EQ(manager.tools.size(), 1);
    EXPECT_EQ(manager.tools.first()->name, QStringLiteral("DefinedTool"));
    // The entry points to a static object inside the library, so it is dropped from the list and
    // not deleted.
    manager.tools.clear();
}

TEST(OrbToolManager, LoadToolDefInitionsReportsAMissingLibrary)
{
    OrbPathManager::getInstance()->getPath(QStringLiteral("conf"));
    QSignalSpy logSpy(OrbLoggingManager::getInstance()->GetLogger(QStringLiteral("System")),
                      SIGNAL(NewLogReceived(OrbLogLevel, QString)));
    const QString appName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("NoSuchToolDefinitions"));
    OrbToolManager manager;
    const bool loaded = manager.LoadToolDefInitions();
    // Restored before the checks, because a failing ASSERT leaves the test at once and the changed
    // name would then reach later tests.
    QCoreApplication::setApplicationName(appName);

    EXPECT_FALSE(loaded);
    EXPECT_TRUE(manager.tools.isEmpty());
    ASSERT_EQ(logSpy.size(), 2);
    // Argument 0 of a recorded signal is the level and argument 1 the text. Comparing the end
    // leaves open what the logger puts in front.
    EXPECT_TRUE(logSpy.at(0).at(1).toString().endsWith("[I] Loading tool defInition...\n"));
    EXPECT_EQ(logSpy.at(1).at(0).value<OrbLogLevel>(), ORB_LOG_ERROR);
    EXPECT_TRUE(logSpy.at(1).at(1).toString().endsWith("[E] Cannot find tool defInition.\n"));
}
