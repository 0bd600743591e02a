#pragma once

#include "BoardEmulator.h"
#include "EmulatorPty.h"
#include "EmulatorTcpServer.h"

#include "comm/TbxProtocol.h"

#include <QList>
#include <QString>

#include <functional>

class CommInterface;

// The communicator linked to the board emulator: over TCP on 127.0.0.1 through the network
// back-end, or over a pseudo-terminal through the serial back-end. The back-ends come from
// the test's components/ folder.
class EmulatorLink
{
public:
    // The packet tag as the program passes it to Communicator::Initialize.
    static constexpr int TAG = TbxProtocol::PROGRAM_TAG;
    static constexpr int WAIT_MS = 10000;

    // Puts the back-end of that list index in place; true when it took it.
    using Select = std::function<bool(int index)>;

    // Binds the back-ends and initialises the communicator (once per test suite).
    static void Prepare();
    static CommInterface *FindBackend(const QString &name);
    // List index of the back-end of that name; -1 when it is not bound.
    static int BackendIndex(const QString &name);

    // Starts the transport and opens the link; select defaults to the communicator's
    // SetInterface(backend, 0). True once connected within ms.
    bool OpenNetwork(const Select &select = Select(), int ms = WAIT_MS);
    bool OpenSerial(const Select &select = Select(), int ms = WAIT_MS);
    bool Open(const QString &backend, const QString &target, unsigned number, const Select &select, int ms);

    // Ends what a test opened: releases held replies, waits (at most readWaitMs) for the reads
    // in flight, closes the link and waits until it is closed, then stops both transports.
    void Close(int readWaitMs = WAIT_MS, int closeWaitMs = WAIT_MS);

    // Command codes of the packets the board received, in order.
    QList<quint32> Commands() const;

    BoardEmulator board;
    EmulatorTcpServer server{&board};
    EmulatorPty pty{&board};
};
