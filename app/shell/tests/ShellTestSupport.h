#pragma once

// Fixtures of the shell tests: the whole shell as the program entry builds it, dialogs
// answered from a script, modal dialogs answered while they run, the sample template and
// waits that pump events.

#include "regview/TbxRWPanel.h"
#include "shell/TbxMainWindow.h"
#include "shell/TbxProgram.h"
#include "shell/TbxTuningTool.h"

#include "comm/CommProxy.h"
#include "comm/Communicator.h"
#include "model/ModifyRecorder.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "util/INIAgent.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxLogger.h"

#include "OrbComponentManager.h"
#include "OrbToolManager.h"
#include "OrbUIManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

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

// Ends a board link a test opened: waits for the reads in flight (at most readWaitMs), then closes.
inline void CloseBoardLink(int readWaitMs = 10000)
{
    Communicator *comm = Communicator::GetInstance();
    if (comm->GetState() == Communicator::STATE_CONNECTED) {
        EXPECT_TRUE(WaitUntil([comm]() { return comm->IsReadFinished(); }, readWaitMs));
        comm->Close();
    }
    EXPECT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CLOSED; }));
}

// Runs then once cond holds, checking every few milliseconds while an event loop turns
// (also a modal dialog's); gives up after ms with a test failure. Cancel() stops it.
class WhenReady
{
public:
    WhenReady(std::function<bool()> cond, std::function<void()> then, int ms = 10000)
        : m_state(std::make_shared<State>())
    {
        m_state->cond = std::move(cond);
        m_state->then = std::move(then);
        m_state->clock.start();
        m_state->deadline = ms;
        Schedule(m_state);
    }
    ~WhenReady() { Cancel(); }
    WhenReady(const WhenReady &) = delete;
    WhenReady &operator=(const WhenReady &) = delete;

    void Cancel() { m_state->stopped = true; }
    bool Ran() const { return m_state->ran; }

private:
    struct State {
        std::function<bool()> cond;
        std::function<void()> then;
        QElapsedTimer clock;
        int deadline = 0;
        bool stopped = false;
        bool ran = false;
    };

    static void Schedule(const std::shared_ptr<State> &state)
    {
        QTimer::singleShot(5, [state]() {
            if (state->stopped)
                return;
            if (state->cond()) {
                state->stopped = true;
                state->ran = true;
                state->then();
                return;
            }
            if (state->clock.elapsed() > state->deadline) {
                state->stopped = true;
                ADD_FAILURE() << "the awaited state did not come";
                return;
            }
            Schedule(state);
        });
    }

    std::shared_ptr<State> m_state;
};

// Answers the next modal dialog that is run: answer gets it once it is the active modal
// widget. A dialog of another class than className is rejected and fails the test.
class ModalAnswer
{
public:
    ModalAnswer(const char *className, std::function<void(QDialog *)> answer, int ms = 10000)
        : m_wait([]() { return qobject_cast<QDialog *>(QApplication::activeModalWidget()) != nullptr; },
                 [this, className, answer]() {
                     auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                     m_className = QLatin1String(dialog->metaObject()->className());
                     if (m_className != QLatin1String(className)) {
                         ADD_FAILURE() << "unexpected modal dialog " << m_className.toStdString();
                         dialog->reject();
                         return;
                     }
                     answer(dialog);
                 },
                 ms)
    {
    }

    bool Answered() const { return m_wait.Ran(); }
    QString ClassName() const { return m_className; }

private:
    QString m_className;
    WhenReady m_wait;
};

// A fresh current folder for one test, so that "./Config.ini" starts absent; restored after.
class WorkFolder
{
public:
    WorkFolder()
        : m_previous(QDir::currentPath())
    {
        EXPECT_TRUE(m_folder.isValid());
        QDir::setCurrent(m_folder.path());
    }
    ~WorkFolder() { QDir::setCurrent(m_previous); }
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    QString Path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QString m_previous;
};

// Stores the show-guide flag in "./Config.ini", as the preferences do.
inline void StoreShowGuide(bool show)
{
    INIAgent::WriteIni(QStringLiteral("General"), QStringLiteral("ShowGuideDlg"),
                       show ? QStringLiteral("1") : QStringLiteral("0"), QString());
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
        tool->settings.showGuide = false;
        OrbComponentManager::getInstance()->ScanComponents();
        window->SetUp();
    }

    void TearDown() override
    {
        if (TbxDebugManager::getInstance()->QueryActiveInstance())
            tool->session.CloseTable();
        QPointer<QWidget> panel = tool->rwPanel;
        TbxProgram::ShutDown();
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

    // Settings written by the dialogs land in a folder of this test's own.
    WorkFolder work;
    TbxMainWindow *window = nullptr;
    TbxTuningTool *tool = nullptr;
};
