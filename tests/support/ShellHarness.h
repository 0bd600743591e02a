#pragma once

#include "EmulatorLink.h"
#include "WorkFolder.h"

#include <QString>

#include <gtest/gtest.h>

class TbxMainWindow;
class TbxTuningTool;

// The shell as the program entry builds it (main window, tuning tool switched to, the
// window's parts) inside a fresh current folder; torn down in the program's exit order.
// Settings flags start false (no guide, no board reads); nothing is read from a file.
class ShellHarness : public ::testing::Test
{
public:
    // The sample table template of the source tree.
    static QString TemplatePath();

protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the sample template as a new table; no question is asked without a table.
    void OpenTemplate();

    // Settings written by the shell land in a folder of this test's own.
    WorkFolder work;
    TbxMainWindow *window = nullptr;
    TbxTuningTool *tool = nullptr;
};

// The same with the communicator linked to the emulated board on demand; the link is
// closed before the shell is torn down.
class ShellBoardHarness : public ShellHarness
{
protected:
    void TearDown() override;

    // Puts the back-end in place through the connection tool bar, as the user does.
    EmulatorLink::Select SelectOnToolBar() const;
    // Puts the back-end in place at its own list index, without the tool bar.
    static EmulatorLink::Select SelectAtListIndex();

    EmulatorLink link;
    BoardEmulator &board = link.board;
    EmulatorTcpServer &server = link.server;
    EmulatorPty &pty = link.pty;
    // How long the teardown waits for the reads in flight.
    int readWaitMs = EmulatorLink::WAIT_MS;
};
