// Finding and binding the back-ends, and each back-end through its nine functions.

#include "CommTestSupport.h"

#include "BoardEmulator.h"
#include "EmulatorTcpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString ComponentPath(const QString &file)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/components/") + file;
}

// Scans afresh on each call, so a test does not depend on another having run first. Callers assert
// that the result is not null before using it.
CommInterface *Bound(const QString &name)
{
    CommInterfaceManager::GetInstance()->ScanInterfaces();
    return EmulatorLink::FindBackend(name);
}

} // namespace

TEST(CommBinding, ScanKeepsOnlyLibrariesWithAllNineFunctions)
{
    CommInterfaceManager *manager = CommInterfaceManager::GetInstance();
    // The second scan must replace the first result: still two entries, not four.
    for (int scan = 0; scan < 2; ++scan) {
        manager->ScanInterfaces();
        ASSERT_EQ(manager->GetInterfaceCount(), 2u);
        EXPECT_EQ(QFileInfo(manager->GetInterface(0)->GetDllPath()).fileName(), "libLinkNetwork.so");
        EXPECT_EQ(QFileInfo(manager->GetInterface(1)->GetDllPath()).fileName(), "libLinkSerial.so");
        EXPECT_EQ(manager->GetInterface(0)->GetName(), "Network");
        EXPECT_EQ(manager->GetInterface(1)->GetName(), "Serial Port");
        EXPECT_TRUE(manager->GetInterface(0)->IsLoaded());
        // One past the last valid index gives null.
        EXPECT_EQ(manager->GetInterface(2), nullptr);
    }
    // This library lacks one of the nine functions, as the next test counts. Loading must then
    // fail as a whole, and calls on the unbound object give an empty name and 0.
    CommInterface unbound(ComponentPath("libLinkPartial.so"));
    EXPECT_FALSE(unbound.LoadInterface());
    EXPECT_FALSE(unbound.IsLoaded());
    EXPECT_EQ(unbound.GetName(), QString());
    EXPECT_EQ(unbound.InitInterface("x", 1), 0);
}

// Reads each library's dynamic symbol table with nm and crosses off what is expected. Whatever
// remains must be a linker or sanitizer symbol, so an internal function that becomes visible fails
// the test.
TEST(CommBinding, BackendsExportTheNineFunctions)
{
    struct Case {
        const char *file;
        QStringList extra; // exported besides the entry points
        int entries;
    };
    const Case cases[] = {
        {"libLinkSerial.so", {"StopComm", "LinkSerial::LinkSerial()"}, 9},
        {"libLinkNetwork.so", {}, 9},
        {"libLinkPartial.so", {}, 8},
    };
    // What the linker and sanitizer builds add.
    const QRegularExpression linker(QStringLiteral("^(_edata|_end|__bss_start|_init|_fini|__odr_asan.*|__asan.*|__ubsan.*|__tsan.*)$"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QProcess nm;
        nm.start(QStringLiteral(COMM_TEST_NM), {"-D", "--defined-only", "-C", "--format=just-symbols", ComponentPath(c.file)});
        ASSERT_TRUE(nm.waitForFinished(60000));
        ASSERT_EQ(nm.exitCode(), 0);
        QStringList symbols = QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        symbols.removeDuplicates(); // a constructor has two entries
        int found = 0;
        // removeAll both counts and removes: a name scores when it occurs exactly once, and is
        // then gone from the list checked at the end.
        for (const char *name : CommBackendApi::ENTRY_NAMES)
            found += symbols.removeAll(QLatin1String(name)) == 1 ? 1 : 0;
        EXPECT_EQ(found, c.entries);
        for (const QString &extra : c.extra)
            EXPECT_EQ(symbols.removeAll(extra), 1) << extra.toStdString();
        // Internals stay hidden.
        for (const QString &symbol : symbols)
            EXPECT_TRUE(linker.match(symbol).hasMatch()) << symbol.toStdString();
    }
}

// A pseudo-terminal stands in for the cable: the test plays the board on the master side, while
// the back-end opens the slave by its device name.
TEST(CommBinding, SerialBackendOnAPseudoTerminal)
{
    CommInterface *serial = Bound("Serial Port");
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->ReleaseInterface(), 1); // nothing open yet
    // A name of 16 characters is refused without an error text, unlike a port that does not exist,
    // which sets one below.
    EXPECT_EQ(serial->InitInterface(QString(16, QLatin1Char('t')), 0), 0);
    EXPECT_EQ(serial->GetErrorString(), QString());
    EXPECT_EQ(serial->InitInterface("ttyNoSuchPort9", 0), 0);
    EXPECT_EQ(serial->GetConnectionString(), "ttyNoSuchPort9");
    EXPECT_EQ(serial->GetErrorString(), "Can not connect to the Serial Port! It may be in use or not exist.");

    int master = -1;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    ASSERT_EQ(serial->InitInterface(QString::fromLocal8Bit(name), 0), 1);
    EXPECT_EQ(serial->GetConnectionString(), QString::fromLocal8Bit(name));
    const quint64 handle = serial->CreateConnection(300);
    EXPECT_EQ(handle, 1u);

    // Raw 8N1 without flow control.
    termios tio {};
    // Terminal settings belong to the device and not to a descriptor, so the test's own slave
    // descriptor shows what the back-end has set.
    ASSERT_EQ(tcgetattr(slave, &tio), 0);
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), tcflag_t(0));
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), tcflag_t(0));
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B115200));

    // 0x0A is the telling byte: with output processing left on, a newline could reach the master
    // as two bytes.
    const unsigned char out[5] = {1, 2, 3, 0x0A, 0xFF};
    EXPECT_EQ(serial->WriteData(handle, out, 5), 5);
    unsigned char seen[5] = {};
    ASSERT_EQ(read(master, seen, 5), 5);
    EXPECT_EQ(memcmp(seen, out, 5), 0);

    unsigned char in[6] = {};
    EXPECT_EQ(serial->ReadData(handle, in, 0), 0);
    // Two writes of three bytes answer one read of six, so ReadData has to keep collecting until
    // the count is full.
    ASSERT_EQ(write(master, "abc", 3), 3);
    ASSERT_EQ(write(master, "def", 3), 3);
    EXPECT_EQ(serial->ReadData(handle, in, 6), 6);
    EXPECT_EQ(memcmp(in, "abcdef", 6), 0);
    // Part of the bytes within the time limit is no read at all.
    ASSERT_EQ(write(master, "xy", 2), 2);
    // The back-end prints a line on a timeout; capturing it keeps it out of the test log and lets
    // its text be compared.
    testing::internal::CaptureStdout();
    EXPECT_EQ(serial->ReadData(handle, in, 6), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ReadData:nRecvThisTime 0\n");
    EXPECT_EQ(serial->GetErrorString(), "ReadFile Time Out. ");

    // A package that takes longer on the line than the allowance: the budget
    // grows with the bytes' transfer time at 115200 baud (4 s for these).
    const int large = 44000;
    // Eleven pieces of 4000 bytes, 100 ms apart, take about 1.1 s. That exceeds the 300 ms
    // allowance but stays below the roughly 3.8 s that 44000 bytes need at ten bits each and
    // 115200 baud.
    std::thread feeder([master, large]() {
        const std::vector<char> piece(4000, 0x5A);
        for (int sent = 0; sent < large; sent += int(piece.size())) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (write(master, piece.data(), piece.size()) != ssize_t(piece.size()))
                return;
        }
    });
    std::vector<unsigned char> package(large, 0);
    EXPECT_EQ(serial->ReadData(handle, package.data(), large), large);
    feeder.join();
    // The buffer started as zeros, so this value in the last place shows it was filled to the end.
    EXPECT_EQ(package.back(), 0x5A);
    // A silent line fails after the allowance, not after the transfer time.
    QElapsedTimer silent;
    silent.start();
    testing::internal::CaptureStdout();
    EXPECT_EQ(serial->ReadData(handle, package.data(), large), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_LT(silent.elapsed(), 10000);

    EXPECT_EQ(serial->ReleaseConnection(handle), 1);
    EXPECT_EQ(serial->ReleaseInterface(), 1);
    // Releasing a port that is already closed still reports success, while a write through the old
    // handle gives 0.
    EXPECT_EQ(serial->ReleaseInterface(), 1);
    unsigned char byte = 0;
    EXPECT_EQ(serial->WriteData(1, &byte, 1), 0);
    close(master);
    close(slave);

    // The device goes away while the port is open (an adapter unplugged).
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    ASSERT_EQ(serial->InitInterface(QString::fromLocal8Bit(name), 0), 1);
    // With both ends closed the device is gone, although the back-end still holds it open. The
    // write fails at the purge, as the error text shows, and the release must still succeed.
    close(master);
    close(slave);
    EXPECT_EQ(serial->WriteData(1, &byte, 1), 0);
    EXPECT_EQ(serial->GetErrorString(), "Failed to PurgeComm.");
    EXPECT_EQ(serial->ReleaseInterface(), 1);
}

TEST(CommBinding, NetworkBackendTargets)
{
    CommInterface *network = Bound("Network");
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->ReleaseInterface(), 1);
    // Releasing a connection handle of 0 fails, whereas releasing the interface with nothing open
    // succeeds.
    EXPECT_EQ(network->ReleaseConnection(0), 0);

    // Listening briefly makes the system pick a free port; once closed, its number serves as a
    // target where nothing answers.
    QTcpServer unused;
    ASSERT_TRUE(unused.listen(QHostAddress::LocalHost));
    const quint16 deadPort = unused.serverPort();
    unused.close();
    EXPECT_EQ(network->InitInterface("127.0.0.1", deadPort), 0);
    EXPECT_EQ(network->GetErrorString(), "Failed to connect network! socket: 0");
    EXPECT_EQ(network->GetConnectionString(), QStringLiteral("127.0.0.1(%1)").arg(deadPort));

    BoardEmulator board;
    EmulatorTcpServer server(&board);
    ASSERT_TRUE(server.Start());
    // The connection uses the low 16 bits; the text shows the number given.
    EXPECT_EQ(network->InitInterface("127.0.0.1", server.Port() + 65536u), 1);
    EXPECT_EQ(network->GetConnectionString(), QStringLiteral("127.0.0.1(%1)").arg(server.Port() + 65536u));

    const quint64 handle = network->CreateConnection(200);
    ASSERT_NE(handle, 0u);
    unsigned char byte = 0;
    testing::internal::CaptureStdout();
    // No request was sent, so the board has nothing to answer and the read runs into its time
    // limit.
    EXPECT_EQ(network->ReadData(handle, &byte, 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ReadData:nRecvThisTime 0\n");
    EXPECT_EQ(network->ReleaseConnection(handle), 1);

    server.Stop();
    // InitInterface succeeded earlier, yet this fails once the server is gone: each connection is
    // made anew. Its error text also differs from the one InitInterface leaves.
    EXPECT_EQ(network->CreateConnection(200), 0u);
    EXPECT_EQ(network->GetErrorString(), "Failed to connect network!");
}

// A write reports the bytes the connection took, not those left in a buffer for later: to a peer
// that reads nothing, a write larger than the system's buffers goes out only in part, and the
// next one takes nothing within its wait.
TEST(CommBinding, NetworkWritesCountOnlyWhatTheConnectionTook)
{
    CommInterface *network = Bound("Network");
    ASSERT_NE(network, nullptr);
    QLibrary library(ComponentPath(QStringLiteral("libLinkNetwork.so")));
    // Calls the exported function directly, so the test sees its raw byte count and not what
    // CommInterface makes of it. The library is already loaded, so the handle made through the
    // interface is valid here too.
    const auto write = reinterpret_cast<CommBackendApi::WriteFn>(library.resolve("Write"));
    ASSERT_NE(write, nullptr);
    QTcpServer silent; // never accepts, so nothing is read
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // Succeeds although nobody accepts, because the system completes the connection for a
    // listening socket.
    ASSERT_EQ(network->InitInterface("127.0.0.1", silent.serverPort()), 1);
    const quint64 handle = network->CreateConnection(200);
    ASSERT_NE(handle, 0u);
    // 64 MiB, meant to exceed what the socket buffers of both ends can hold together.
    const std::vector<unsigned char> bytes(64u * 1024 * 1024, 0x5A);
    const qint64 first = write(handle, bytes.data(), qint64(bytes.size()));
    EXPECT_GT(first, 0);
    EXPECT_LT(first, qint64(bytes.size()));
    // The first write filled the buffers and the peer drains nothing, so no byte of the second can
    // be taken.
    EXPECT_EQ(write(handle, bytes.data(), qint64(bytes.size())), 0);
    EXPECT_EQ(network->ReleaseConnection(handle), 1);
}
