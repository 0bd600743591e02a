/*
 * Shared helpers for the frame tests: they hand samples to the RAW agent, write them to files,
 * fetch reference statistics from a script and steer the mouse over a widget. Held and written
 * samples use the same byte layout, so a test can give one vector to the agent and to the script
 * and compare the results.
 */
#include "FrameTestKit.h"

#include "agent/TbxRAWAgent.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>

bool HoldFrame(int width, int height, unsigned bits, unsigned bayer, const std::vector<quint16> &samples)
{
    TbxFrame::TbxRAWAgent *agent = TbxFrame::TbxRAWAgent::GetInstance();
    TbxFrame::RawFrameInfoS info;
    info.width = width;
    info.height = height;
    info.bits = bits;
    info.bayer = bayer;
    // The description has to be accepted before the bytes are cached, because the bytes alone
    // carry neither size nor depth.
    if (!agent->SetRawInfo(info))
        return false;
    QByteArray bytes;
    for (quint16 s : samples) {
        bytes.append(char(s & 0xff));
        // Above 8 bits the low byte goes first: 0x0ABC becomes BC 0A.
        if (bits > 8)
            bytes.append(char(s >> 8));
    }
    return agent->CacheRAWImage(bytes.constData(), bytes.size());
}

bool WriteSamples(const QString &path, const std::vector<quint16> &samples, unsigned bits)
{
    QByteArray bytes;
    for (quint16 s : samples) {
        bytes.append(char(s & 0xff));
        if (bits > 8)
            bytes.append(char(s >> 8));
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QJsonDocument RunFrameStats(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(FRAME_STATS_SCRIPT)} + arguments);
    // A script that hangs for a minute, crashes or exits with a code other than 0 yields the null
    // document.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QJsonDocument();
    return QJsonDocument::fromJson(process.readAllStandardOutput());
}

void MoveMouse(QWidget &widget, QPoint to, Qt::MouseButtons buttons)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(to), QPointF(widget.mapToGlobal(to)), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void DragLeft(QWidget &widget, QPoint from, QPoint to)
{
    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, from);
    // The move carries the held left button, which a plain hover would not.
    MoveMouse(widget, to, Qt::LeftButton);
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, to);
}
