#pragma once

#include "ModelTestUtil.h"

#include "BoardEmulator.h"
#include "EmulatorTcpServer.h"
#include "comm/CommInterface.h"
#include "comm/CommInterfaceManager.h"
#include "comm/CommProxy.h"
#include "comm/Communicator.h"
#include "util/TbxLogger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <functional>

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

inline QStringList TakeLogLines()
{
    QStringList lines;
    std::pair<QString, OrbLogLevel> entry;
    while (TbxLogger::getInstance()->GetLog(entry))
        lines.append(entry.first);
    return lines;
}

// The communicator connected over the network back-end to an emulated board on 127.0.0.1.
class BoardLink : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        CommInterfaceManager::GetInstance()->ScanInterfaces();
        Communicator::GetInstance()->Initialize('Z' | ('X' << 8) | ('T' << 16) | ('B' << 24));
    }

    void SetUp() override
    {
        CommProxy::getInstance()->Reset();
        TakeLogLines();
    }

    void TearDown() override
    {
        board.SetHoldReplies(false);
        server.ReleaseHeld();
        Communicator *comm = Communicator::GetInstance();
        if (comm->GetState() == Communicator::STATE_CONNECTED) {
            EXPECT_TRUE(WaitUntil([comm]() { return comm->IsReadFinished(); }));
            comm->Close();
        }
        EXPECT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CLOSED; }));
        server.Stop();
        CommProxy::getInstance()->Reset();
    }

    bool Connect()
    {
        CommInterfaceManager *manager = CommInterfaceManager::GetInstance();
        CommInterface *backend = nullptr;
        for (unsigned i = 0; i < manager->GetInterfaceCount(); ++i) {
            if (manager->GetInterface(i)->GetName() == QLatin1String("Network"))
                backend = manager->GetInterface(i);
        }
        Communicator *comm = Communicator::GetInstance();
        if (!backend || !server.Start() || !comm->SetInterface(backend, 0)
            || !comm->Open(QStringLiteral("127.0.0.1"), server.Port()))
            return false;
        return WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CONNECTED; });
    }

    QList<quint32> Commands() const
    {
        QList<quint32> codes;
        for (const EmulatorPacket &packet : board.Packets())
            codes.append(packet.command);
        return codes;
    }

    BoardEmulator board;
    EmulatorTcpServer server{&board};
    // Outlives TearDown, which waits for every request that may point into it.
    Definitions defs;
};
