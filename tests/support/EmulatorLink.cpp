/*
 * Drives the Communicator singleton through a whole link: a back-end is looked up by name, a
 * transport is started, and Open selects the back-end, opens it and waits for the connection.
 * Prepare has to run first, since the lookups search the interface list it scans. Close ends the
 * link before it stops the transports under it.
 */
#include "EmulatorLink.h"

#include "TestWait.h"

#include "comm/CommInterface.h"
#include "comm/CommInterfaceManager.h"
#include "comm/Communicator.h"

#include <gtest/gtest.h>

void EmulatorLink::Prepare()
{
    CommInterfaceManager::GetInstance()->ScanInterfaces();
    Communicator::GetInstance()->Initialize(TAG);
}

CommInterface *EmulatorLink::FindBackend(const QString &name)
{
    const int index = BackendIndex(name);
    return index < 0 ? nullptr : CommInterfaceManager::GetInstance()->GetInterface(unsigned(index));
}

int EmulatorLink::BackendIndex(const QString &name)
{
    CommInterfaceManager *manager = CommInterfaceManager::GetInstance();
    for (unsigned i = 0; i < manager->GetInterfaceCount(); ++i) {
        if (manager->GetInterface(i)->GetName() == name)
            return int(i);
    }
    return -1;
}

bool EmulatorLink::OpenNetwork(const Select &select, int ms)
{
    // The && keeps Port() from being read until the server has started; a failed start ends here
    // with false.
    return server.Start() && Open(QStringLiteral("Network"), QStringLiteral("127.0.0.1"), server.Port(), select, ms);
}

bool EmulatorLink::OpenSerial(const Select &select, int ms)
{
    return pty.Start() && Open(QStringLiteral("Serial Port"), pty.SlavePath(), 0, select, ms);
}

bool EmulatorLink::Open(const QString &backend, const QString &target, unsigned number, const Select &select, int ms)
{
    const int index = BackendIndex(backend);
    if (index < 0)
        return false;
    Communicator *comm = Communicator::GetInstance();
    const bool selected = select ? select(index) : comm->SetInterface(FindBackend(backend), 0);
    if (!selected || !comm->Open(target, number))
        return false;
    // Open returning true is not yet a connection, so the state is polled for up to ms.
    return WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CONNECTED; }, ms);
}

void EmulatorLink::Close(int readWaitMs, int closeWaitMs)
{
    // Held replies go out first: a read still waiting for one could not finish, and the
    // IsReadFinished wait below would run out.
    board.SetHoldReplies(false);
    server.ReleaseHeld();
    Communicator *comm = Communicator::GetInstance();
    // A link still opening settles first, so the check below can tell whether there is a
    // connection to close.
    EXPECT_TRUE(WaitUntil([comm]() { return comm->GetState() != Communicator::STATE_OPENING; }, closeWaitMs));
    if (comm->GetState() == Communicator::STATE_CONNECTED) {
        EXPECT_TRUE(WaitUntil([comm]() { return comm->IsReadFinished(); }, readWaitMs));
        EXPECT_TRUE(comm->Close()) << qPrintable(comm->GetLaseErrorMessage());
    }
    EXPECT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CLOSED; }, closeWaitMs));
    server.Stop();
    pty.Stop();
}

QList<quint32> EmulatorLink::Commands() const
{
    QList<quint32> codes;
    for (const EmulatorPacket &packet : board.Packets())
        codes.append(packet.command);
    return codes;
}
