#pragma once

// Fixtures of the shell tests: the whole shell as the program entry builds it, dialogs
// answered from a script, modal dialogs answered while they run, the sample template and
// waits that pump events.

#include "regview/TbxRWPanel.h"
#include "shell/TbxMainWindow.h"
#include "shell/TbxProgram.h"
#include "shell/TbxTuningTool.h"

#include "DialogScript.h"
#include "ModalAnswer.h"
#include "ShellHarness.h"
#include "TestLog.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "model/CommProxy.h"
#include "comm/Communicator.h"
#include "model/ModifyRecorder.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "util/INIAgent.h"
#include "util/TbxLogger.h"

#include "OrbComponentManager.h"
#include "OrbToolManager.h"
#include "OrbUIManager.h"

#include <QApplication>
#include <QDialog>
#include <QLockFile>

#include <gtest/gtest.h>

#include <memory>

inline QString TemplatePath() { return ShellHarness::TemplatePath(); }

inline QString TestDataPath(const QString &name)
{
    return QStringLiteral(SHELL_TEST_DATA_DIR "/") + name;
}

// Stores the show-guide flag in "./Config.ini", as the preferences do.
inline void StoreShowGuide(bool show)
{
    INIAgent::WriteIni(QStringLiteral("General"), QStringLiteral("ShowGuideDlg"),
                       show ? QStringLiteral("1") : QStringLiteral("0"), QString());
}

inline TbxRegItem *Item(const QString &page, const QString &group, const QString &name)
{
    return TbxDebugManager::getInstance()->QueryItem(page, group, name);
}

using ShellFixture = ShellHarness;

// The application folder's Templates/ is shared by the processes of one test executable, which
// ctest runs side by side: a test that fills or removes it holds this lock meanwhile.
class AppTemplatesLock
{
public:
    AppTemplatesLock() : m_lock(QCoreApplication::applicationDirPath() + QStringLiteral("/Templates.lock")) {}
    bool Take() { return m_lock.tryLock(120000); }

private:
    QLockFile m_lock;
};
