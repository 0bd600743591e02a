#pragma once

#include <QString>

#include <atomic>
#include <thread>

class BoardEmulator;

// The serial transport of the emulated board: a pseudo-terminal pair whose
// slave side a serial back-end opens like a UART.
class EmulatorPty
{
public:
    explicit EmulatorPty(BoardEmulator *board);
    ~EmulatorPty();

    bool Start();
    void Stop();
    // The device the serial back-end opens, e.g. "/dev/pts/3".
    QString SlavePath() const;

private:
    EmulatorPty(const EmulatorPty &) = delete;
    EmulatorPty &operator=(const EmulatorPty &) = delete;

    void Loop();
    bool WriteAll(const QByteArray &bytes);

    BoardEmulator *m_board = nullptr;
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};
