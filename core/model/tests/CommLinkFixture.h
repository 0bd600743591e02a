#pragma once

#include "ModelTables.h"
#include "ModelTestUtil.h"

#include "EmulatorLink.h"
#include "TestLog.h"
#include "TestWait.h"

#include "model/CommProxy.h"
#include "comm/Communicator.h"

#include <QCoreApplication>

// The communicator connected over the network back-end to an emulated board on 127.0.0.1.
class BoardLink : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        CommProxy::getInstance()->Reset();
        DrainLog();
    }

    void TearDown() override
    {
        link.Close();
        CommProxy::getInstance()->Reset();
    }

    bool Connect() { return link.OpenNetwork(); }
    QList<quint32> Commands() const { return link.Commands(); }

    EmulatorLink link;
    BoardEmulator &board = link.board;
    EmulatorTcpServer &server = link.server;
    // Outlives TearDown, which waits for every request that may point into it.
    Definitions defs;
};

// A table loaded into the manager whose pages talk to the emulated board over TCP.
class TableBoardLink : public BoardLink
{
protected:
    void SetUp() override
    {
        BoardLink::SetUp();
        ASSERT_TRUE(Connect());
    }

    void TearDown() override
    {
        BoardLink::TearDown();
        Communicator::GetInstance()->SetAsyncProcLimit(10);
        manager->Reset();
    }

    TbxDebugManager *manager = TbxDebugManager::getInstance();
    TableFiles files;
};
