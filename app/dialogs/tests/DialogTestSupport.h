#pragma once

// Fixtures of the dialog tests: the shell as the program entry builds it, run in a
// fresh working folder (so ./Config.ini starts absent), message boxes and file dialogs
// answered through the dialog seam, and the emulated board on 127.0.0.1.

#include "regview/TbxRWPanel.h"
#include "shell/TbxConnToolBar.h"
#include "shell/TbxMainWindow.h"
#include "shell/TbxProgram.h"
#include "shell/TbxTuningTool.h"

#include "BoardEmulator.h"
#include "EmulatorPty.h"
#include "EmulatorTcpServer.h"

#include "comm/CommInterface.h"
#include "comm/CommInterfaceManager.h"
#include "comm/CommProxy.h"
#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "model/ModifyRecorder.h"
#include "model/TbxDebugManager.h"
#include "util/TbxDialogSeam.h"
#include "util/TbxLogger.h"

#include "OrbComponentManager.h"
#include "OrbToolManager.h"
#include "OrbUIManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

inline QString TemplatePath()
{
    return QStringLiteral(DIALOG_TEMPLATES_DIR "/KV530/base.xml");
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

inline void WriteText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers file dialogs with queued paths (none left: cancelled) and every message box
// with OK, recording the boxes.
class SeamScript
{
public:
    SeamScript()
        : m_guard([this](const TbxDialogSeam::Request &request) { return Answer(request); })
    {
    }

    SeamScript &File(const QString &path)
    {
        m_files.push_back(path);
        return *this;
    }

    QStringList Boxes() const
    {
        QStringList texts;
        for (const TbxDialogSeam::Request &request : TbxDialogSeam::Requests()) {
            if (request.kind == TbxDialogSeam::MessageBox)
                texts.append(request.title + QStringLiteral(" | ") + request.text);
        }
        return texts;
    }
    int FileDialogs() const
    {
        int count = 0;
        for (const TbxDialogSeam::Request &request : TbxDialogSeam::Requests())
            count += request.kind != TbxDialogSeam::MessageBox ? 1 : 0;
        return count;
    }

private:
    TbxDialogSeam::Answer Answer(const TbxDialogSeam::Request &request)
    {
        TbxDialogSeam::Answer answer;
        if (request.kind == TbxDialogSeam::MessageBox) {
            answer.accepted = true;
            answer.button = QMessageBox::Ok;
            return answer;
        }
        if (!m_files.empty()) {
            answer.accepted = !m_files.front().isEmpty();
            if (answer.accepted)
                answer.selected << m_files.front();
            m_files.pop_front();
        }
        return answer;
    }

    std::deque<QString> m_files;
    TbxDialogSeam::ScopedResponder m_guard;
};

// The shell (main window, tuning tool switched to, the window's parts) inside a fresh
// working folder; the emulated board is started on demand.
class DialogShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        previousFolder = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(work.path()));
        DrainLog();
        window = new TbxMainWindow(nullptr);
        tool = new TbxTuningTool();
        OrbToolManager::getInstance()->tools.append(tool);
        OrbToolManager::getInstance()->SwitchTool(0);
        // No guide while the window is set up; afterwards the flags as the file gives them.
        tool->settings.showGuide = false;
        OrbComponentManager::getInstance()->ScanComponents();
        window->SetUp();
        tool->settings.Load();
        tool->settings.autoRead = false;
        tool->settings.pageRead = false;
    }

    void TearDown() override
    {
        Communicator *comm = Communicator::GetInstance();
        EXPECT_TRUE(WaitUntil([comm]() { return comm->GetState() != Communicator::STATE_OPENING; }));
        if (comm->GetState() == Communicator::STATE_CONNECTED) {
            EXPECT_TRUE(WaitUntil([comm]() { return comm->IsReadFinished(); }));
            comm->Close();
        }
        EXPECT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CLOSED; }));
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
        server.Stop();
        pty.Stop();
        DrainLog();
        QDir::setCurrent(previousFolder);
    }

    // List index of the back-end of that name; -1 when it is not bound.
    static int BackendIndex(const QString &name)
    {
        CommInterfaceManager *manager = CommInterfaceManager::GetInstance();
        for (unsigned i = 0; i < manager->GetInterfaceCount(); ++i) {
            if (manager->GetInterface(i)->GetName() == name)
                return int(i);
        }
        return -1;
    }

    // Selects the back-end named backend and opens the link with the given target.
    bool OpenLink(const QString &backend, const QString &target, unsigned number)
    {
        const int index = BackendIndex(backend);
        if (index < 0)
            return false;
        tool->connToolBar->SelectInterface(index);
        Communicator *comm = Communicator::GetInstance();
        return comm->Open(target, number)
               && WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CONNECTED; });
    }

    // Opens the link to the emulated board through the network back-end.
    bool Connect()
    {
        return server.Start() && OpenLink(QStringLiteral("Network"), QStringLiteral("127.0.0.1"), server.Port());
    }

    // Opens the link through the serial back-end on the emulated board's pseudo-terminal and
    // starts a read that the board never answers, so the line stays busy for the read's wait.
    bool ConnectSerialAndKeepBusy()
    {
        if (!pty.Start() || !OpenLink(QStringLiteral("Serial Port"), pty.SlavePath(), 0))
            return false;
        Communicator *comm = Communicator::GetInstance();
        board.QueueReply(EmulatorReply::Silence());
        silent.SetCmdCode(0);
        silent.SetAddress(0x100);
        silent.SetValidateLength(4);
        silent.SetPktType(CommRequest::PKT_SERIAL);
        silent.SetSendInterval(500);
        return comm->AddRequest(&silent) && WaitUntil([this]() { return board.PacketCount() == 1; });
    }

    void OpenTemplate()
    {
        SeamScript none;
        ASSERT_TRUE(tool->session.OpenTable(TemplatePath(), false));
        ASSERT_TRUE(none.Boxes().isEmpty());
    }

    QTemporaryDir work;
    QString previousFolder;
    TbxMainWindow *window = nullptr;
    TbxTuningTool *tool = nullptr;
    BoardEmulator board;
    EmulatorTcpServer server{&board};
    EmulatorPty pty{&board};
    CommRequest silent{CommRequest::TYPE_READ, nullptr, false, true};
};
