#pragma once

// Fixtures of the shell tests: the whole shell as the program entry builds it, dialogs
// answered from a script, the sample template and waits that pump events.

#include "regview/TbxRWPanel.h"
#include "shell/TbxMainWindow.h"
#include "shell/TbxTuningTool.h"

#include "comm/CommProxy.h"
#include "comm/Communicator.h"
#include "model/ModifyRecorder.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxLogger.h"

#include "OrbComponentManager.h"
#include "OrbToolManager.h"
#include "OrbUIManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

inline QString TemplatePath()
{
    return QStringLiteral(SHELL_TEMPLATES_DIR "/KV530/base.xml");
}

inline QString TestDataPath(const QString &name)
{
    return QStringLiteral(SHELL_TEST_DATA_DIR "/") + name;
}

// Pumps events until cond holds or ms have passed.
inline bool WaitUntil(const std::function<bool()> &cond, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!cond()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

inline void DrainLog()
{
    std::pair<QString, OrbLogLevel> entry;
    while (TbxLogger::getInstance()->GetLog(entry)) {
    }
}

inline TbxRegItem *Item(const QString &page, const QString &group, const QString &name)
{
    return TbxDebugManager::getInstance()->QueryItem(page, group, name);
}

// Answers every message box and file dialog from a script, in order. A request that
// the script does not expect is answered with Cancel (or a cancelled dialog) and counted.
class DialogScript
{
public:
    DialogScript()
        : m_guard([this](const TbxDialogSeam::Request &request) { return Answer(request); })
    {
    }

    // The next message box; its text must contain textPart.
    DialogScript &Box(const QString &textPart, QMessageBox::StandardButton button)
    {
        m_steps.push_back({false, textPart, button, QString()});
        return *this;
    }
    // The next file dialog chooses path; an empty path cancels it.
    DialogScript &File(const QString &path)
    {
        m_steps.push_back({true, QString(), QMessageBox::NoButton, path});
        return *this;
    }

    bool Done() const { return m_steps.empty(); }
    int Unexpected() const { return m_unexpected; }
    const std::vector<TbxDialogSeam::Request> &Requests() const { return TbxDialogSeam::Requests(); }
    // Texts of the message boxes shown so far.
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const TbxDialogSeam::Request &request : Requests()) {
            if (request.kind == TbxDialogSeam::MessageBox)
                texts.append(request.text);
        }
        return texts;
    }

private:
    struct Step {
        bool file;
        QString textPart;
        QMessageBox::StandardButton button;
        QString path;
    };

    TbxDialogSeam::Answer Answer(const TbxDialogSeam::Request &request)
    {
        TbxDialogSeam::Answer answer;
        const bool isFile = request.kind != TbxDialogSeam::MessageBox;
        if (m_steps.empty() || m_steps.front().file != isFile) {
            ++m_unexpected;
            ADD_FAILURE() << "unexpected dialog: " << request.title.toStdString() << " / "
                          << request.text.toStdString();
            answer.button = QMessageBox::Cancel;
            return answer;
        }
        const Step step = m_steps.front();
        m_steps.pop_front();
        if (isFile) {
            answer.accepted = !step.path.isEmpty();
            if (answer.accepted)
                answer.selected << step.path;
            return answer;
        }
        EXPECT_TRUE(request.text.contains(step.textPart))
            << request.text.toStdString() << " lacks " << step.textPart.toStdString();
        answer.button = step.button;
        answer.accepted = true;
        return answer;
    }

    std::deque<Step> m_steps;
    int m_unexpected = 0;
    TbxDialogSeam::ScopedResponder m_guard;
};

// The shell as the program entry builds it: main window, tuning tool switched to,
// the window's parts. Torn down in the exit order.
class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DrainLog();
        window = new TbxMainWindow(nullptr);
        tool = new TbxTuningTool();
        OrbToolManager::getInstance()->tools.append(tool);
        OrbToolManager::getInstance()->SwitchTool(0);
        tool->settings.autoRead = false;
        tool->settings.pageRead = false;
        OrbComponentManager::getInstance()->ScanComponents();
        window->SetUp();
    }

    void TearDown() override
    {
        if (TbxDebugManager::getInstance()->QueryActiveInstance())
            tool->session.CloseTable();
        QPointer<QWidget> panel = tool->rwPanel;
        OrbUIManager::getInstance()->RemoveAllParts();
        OrbUIManager::getInstance()->RemoveAllEventHandlers();
        OrbComponentManager::getInstance()->UnloadComponents();
        OrbToolManager::getInstance()->UnloadTools();
        delete window;
        delete panel.data();
        OrbToolManager::getInstance()->tools.clear();
        OrbToolManager::getInstance()->currentTool = nullptr;
        delete tool;
        TbxDebugManager::getInstance()->Reset();
        ModifyRecorder::getInstance()->ReSet();
        CommProxy::getInstance()->Reset();
        DrainLog();
    }

    // Opens the sample template as a new table; no question is asked without a table.
    void OpenTemplate()
    {
        DialogScript none;
        ASSERT_TRUE(tool->session.OpenTable(TemplatePath(), false));
        ASSERT_EQ(none.Unexpected(), 0);
    }

    TbxMainWindow *window = nullptr;
    TbxTuningTool *tool = nullptr;
};
