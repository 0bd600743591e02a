// tunebench-emulator: an emulated board to try the program without hardware.
//   tunebench-emulator --port 5555   network framing on 127.0.0.1:5555
//   tunebench-emulator --pty         serial framing on a pseudo-terminal
//   --size 1280x720                  the frame size of the captures (default 1920x1080)
//   --table Templates/KV530/base.xml the board starts holding that table's values

#include "BoardEmulator.h"
#include "EmulatorTableDefaults.h"
#include "EmulatorPty.h"
#include "EmulatorServices.h"
#include "EmulatorTcpServer.h"
#include "OrbNumericLocale.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QStringList>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

// Read end first, write end second; main() opens the pipe before it installs the handlers, so
// OnSignal() does not meet the -1 values.
int g_signalPipe[2] = {-1, -1};

// Only wakes the event loop through the pipe; quitting happens there.
void OnSignal(int)
{
    // A signal handler may call only async-signal-safe functions, which write() is and Qt's are
    // not. One byte is enough to make the read end readable.
    const char byte = 1;
    const ssize_t ignored = ::write(g_signalPipe[1], &byte, 1);
    (void)ignored;
}

constexpr quint32 MAX_SIDE = 8192;

int Usage()
{
    std::fprintf(stderr, "usage: tunebench-emulator (--port <port> | --pty) [--size <width>x<height>] [--table <file>]\n"
                         "  the size: even numbers from 2 to %u, default 1920x1080\n"
                         "  the table: a Tbx table whose values the board holds at its start (else zeros)\n",
                 unsigned(MAX_SIDE));
    // 2 marks a wrong command line; failures while starting up return 1.
    return 2;
}

// "<width>x<height>", both even and within 2..MAX_SIDE.
bool ParseSize(const QString &text, EmulatorServices::Options &options)
{
    // Five digits at most keep toUInt() from overflowing; the range is checked after that.
    // 1280x720 passes, 1281x720 fails as odd, and 8194x720 matches the pattern but exceeds
    // MAX_SIDE.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$")).match(text);
    if (!match.hasMatch())
        return false;
    const quint32 width = match.captured(1).toUInt();
    const quint32 height = match.captured(2).toUInt();
    const auto valid = [](quint32 side) { return side >= 2 && side <= MAX_SIDE && side % 2 == 0; };
    if (!valid(width) || !valid(height))
        return false;
    // Written only once both sides are valid, so a refused text leaves the options untouched.
    options.width = width;
    options.height = height;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    OrbNumericLocale::KeepC();
    const QStringList args = app.arguments().mid(1);
    bool usePty = false;
    // -1 means that no port was given, which leaves 0 usable as a port number.
    int port = -1;
    QString table;
    EmulatorServices::Options options;
    for (int i = 0; i < args.size(); ++i) {
        // An option that takes a value matches only when another argument follows, so a trailing
        // --port drops to the last branch and shows the usage. The ++i consumes the value.
        if (args.at(i) == QLatin1String("--pty")) {
            usePty = true;
        } else if (args.at(i) == QLatin1String("--size") && i + 1 < args.size()) {
            if (!ParseSize(args.at(++i), options))
                return Usage();
        } else if (args.at(i) == QLatin1String("--table") && i + 1 < args.size()) {
            table = args.at(++i);
        } else if (args.at(i) == QLatin1String("--port") && i + 1 < args.size()) {
            bool ok = false;
            port = args.at(++i).toInt(&ok);
            if (!ok || port < 0 || port > 65535)
                return Usage();
        } else {
            return Usage();
        }
    }
    // Exactly one transport must be chosen: both sides are true when --pty and --port are given
    // together, and both false when neither is.
    if (usePty == (port >= 0))
        return Usage();

    if (::pipe(g_signalPipe) != 0)
        return 1;
    QSocketNotifier quitNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&quitNotifier, SIGNAL(activated(int)), &app, SLOT(quit()));
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    BoardEmulator board;
    board.SetRecordPackets(false);
    if (!table.isEmpty()) {
        int groups = 0;
        QString error;
        if (!EmulatorTableDefaults::HoldFile(board, table, groups, error)) {
            std::fprintf(stderr, "tunebench-emulator: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("Holding the values of %s: %d register groups\n", qPrintable(table), groups);
    }
    const EmulatorServices services(options);
    services.Install(board);
    // Both transports are built, but only the chosen one is started. They are declared after the
    // board they point to, so they are destroyed before it.
    EmulatorTcpServer server(&board);
    EmulatorPty pty(&board);
    if (usePty) {
        if (!pty.Start()) {
            std::fprintf(stderr, "tunebench-emulator: cannot open a pseudo-terminal\n");
            return 1;
        }
        std::printf("Serial port: %s\n", qPrintable(pty.SlavePath()));
    } else {
        if (!server.Start(quint16(port))) {
            std::fprintf(stderr, "tunebench-emulator: cannot listen on 127.0.0.1:%d\n", port);
            return 1;
        }
        // The server's own port is printed instead of the requested one, because with port 0 the
        // system picks a free one.
        std::printf("Listening on 127.0.0.1:%u\n", unsigned(server.Port()));
    }
    // Stdout is fully buffered when it goes to a pipe or file; without the flush a script waiting
    // for the port or path would see nothing while the event loop runs.
    std::fflush(stdout);

    const int code = app.exec();
    // Reached once the event loop has quit; the transport that was not started is stopped as well.
    server.Stop();
    pty.Stop();
    return code;
}
