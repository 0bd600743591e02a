/*
 * Runs the emulator as a child process and learns its port from what it prints. Start must succeed
 * before Port means anything; Stop ends the child and gathers its last error output, and the
 * destructor calls it too.
 */
#include "EmulatorProgram.h"

#include <QElapsedTimer>
#include <QRegularExpression>

EmulatorProgram::EmulatorProgram(const QStringList &arguments)
    : m_arguments(arguments)
{
}

EmulatorProgram::~EmulatorProgram() { Stop(); }

QString EmulatorProgram::Path() { return QStringLiteral(TB_EMULATOR_PROGRAM); }

bool EmulatorProgram::Start(int ms)
{
    m_process.start(Path(), QStringList{QStringLiteral("--port"), QStringLiteral("0")} + m_arguments);
    // ms bounds this wait and the reading loop below separately, so Start can take about twice as
    // long.
    if (!m_process.waitForStarted(ms))
        return false;
    // The line break is part of the pattern because output arrives in pieces: without it, "4312"
    // could be taken for a port whose last digit is still to come.
    const QRegularExpression listening(QStringLiteral("Listening on 127\\.0\\.0\\.1:(\\d+)\\n"));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(50);
        m_output += m_process.readAllStandardOutput();
        const QRegularExpressionMatch match = listening.match(QString::fromLatin1(m_output));
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            return m_port != 0;
        }
    }
    return false;
}

QString EmulatorProgram::Errors()
{
    m_errors += m_process.readAllStandardError();
    return QString::fromLocal8Bit(m_errors);
}

int EmulatorProgram::Stop(int ms)
{
    // A child that has already ended keeps its result, so Stop can be called again.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    m_process.terminate();
    if (!m_process.waitForFinished(ms)) {
        m_process.kill();
        m_process.waitForFinished(ms);
        return -1;
    }
    Errors();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}
