#pragma once

// Fixtures of the dialog tests: the shell as the program entry builds it, run in a
// fresh working folder (so ./Config.ini starts absent), message boxes and file dialogs
// answered through the dialog seam, and the emulated board on 127.0.0.1.

#include "regview/TbxRWPanel.h"
#include "shell/TbxConnToolBar.h"
#include "shell/TbxMainWindow.h"
#include "shell/TbxProgram.h"
#include "shell/TbxTuningTool.h"

#include "DialogAnswers.h"
#include "ShellHarness.h"
#include "TestLog.h"
#include "TestWait.h"

#include "model/CommProxy.h"
#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "model/ModifyRecorder.h"
#include "model/TbxDebugManager.h"

#include "OrbComponentManager.h"
#include "OrbToolManager.h"
#include "OrbUIManager.h"

#include <QFile>

#include <gtest/gtest.h>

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

// The shell with the settings flags as "./Config.ini" gives them (no board reads); the
// emulated board is started on demand.
class DialogShellTest : public ShellBoardHarness
{
protected:
    void SetUp() override
    {
        ShellHarness::SetUp();
        tool->settings.Load();
        tool->settings.autoRead = false;
        tool->settings.pageRead = false;
    }

    static int BackendIndex(const QString &name) { return EmulatorLink::BackendIndex(name); }

    // Selects the back-end named backend through the connection tool bar and opens the link.
    bool OpenLink(const QString &backend, const QString &target, unsigned number)
    {
        return link.Open(backend, target, number, SelectOnToolBar(), EmulatorLink::WAIT_MS);
    }

    // Opens the link to the emulated board through the network back-end.
    bool Connect() { return link.OpenNetwork(SelectOnToolBar()); }

    // Opens the link through the serial back-end on the emulated board's pseudo-terminal and
    // starts a read that the board never answers, so the line stays busy for the read's wait.
    bool ConnectSerialAndKeepBusy()
    {
        if (!link.OpenSerial(SelectOnToolBar()))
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

    CommRequest silent{CommRequest::TYPE_READ, nullptr, false, true};
};
