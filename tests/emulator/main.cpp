// tunebench-emulator: an emulated board to try the program without hardware.
//   tunebench-emulator --port 5555   network framing on 127.0.0.1:5555
//   tunebench-emulator --pty         serial framing on a pseudo-terminal

#include "BoardEmulator.h"
#include "EmulatorPty.h"
#include "EmulatorTcpServer.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStringList>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

// Only wakes the event loop through the pipe; quitting happens there.
void OnSignal(int)
{
    const char byte = 1;
    const ssize_t ignored = ::write(g_signalPipe[1], &byte, 1);
    (void)ignored;
}

int Usage()
{
    std::fprintf(stderr, "usage: tunebench-emulator --port <port> | --pty\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool usePty = false;
    int port = -1;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--pty")) {
            usePty = true;
        } else if (args.at(i) == QLatin1String("--port") && i + 1 < args.size()) {
            bool ok = false;
            port = args.at(++i).toInt(&ok);
            if (!ok || port < 0 || port > 65535)
                return Usage();
        } else {
            return Usage();
        }
    }
    if (usePty == (port >= 0))
        return Usage();

    if (::pipe(g_signalPipe) != 0)
        return 1;
    QSocketNotifier quitNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&quitNotifier, SIGNAL(activated(int)), &app, SLOT(quit()));
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    BoardEmulator board;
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
        std::printf("Listening on 127.0.0.1:%u\n", unsigned(server.Port()));
    }
    std::fflush(stdout);

    const int code = app.exec();
    server.Stop();
    pty.Stop();
    return code;
}
