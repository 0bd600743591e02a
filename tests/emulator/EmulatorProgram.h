#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The emulator program run as a user runs it, as a child process on a free TCP port of
// 127.0.0.1; it is stopped (SIGTERM, as Ctrl+C) when the object goes.
class EmulatorProgram
{
public:
    static constexpr int WAIT_MS = 10000;

    // Arguments after "--port 0", such as {"--size", "64x48"}.
    explicit EmulatorProgram(const QStringList &arguments = QStringList());
    ~EmulatorProgram();
    EmulatorProgram(const EmulatorProgram &) = delete;
    EmulatorProgram &operator=(const EmulatorProgram &) = delete;

    // Starts it and reads the port it listens on; false when it did not say so within ms.
    bool Start(int ms = WAIT_MS);
    quint16 Port() const { return m_port; }
    // What it wrote to standard output until it said where it listens.
    QString Output() const { return QString::fromLocal8Bit(m_output); }
    // What it wrote to standard error so far.
    QString Errors();
    // Ends it and waits; its exit code, or -1 when it did not end normally.
    int Stop(int ms = WAIT_MS);

    static QString Path();

private:
    QStringList m_arguments;
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
    quint16 m_port = 0;
};
