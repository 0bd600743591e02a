#pragma once

#include "EmulatorCaptureHandler.h"

#include <QByteArray>
#include <QList>

#include <vector>

// One RAW frame as the board sends it: the 152-byte frame header, the rows packed at the frame's
// depth with its stride, and any extra bytes behind them.
struct EmulatorRawFrame {
    static constexpr int HEAD_SIZE = 152;

    quint32 width = 0;
    quint32 height = 0;
    quint32 stride = 0;    // bytes per packed row; 0: the packed row itself
    quint32 depthCode = 2; // 0: 8, 1: 10, 2: 12, 3: 16 bits; other codes are sent as they are (rows of 16 bits)
    quint32 bayer = 0;
    std::vector<quint16> samples; // width x height, row by row; missing samples are 0
    QByteArray extra;
    int cut = -1; // the package is cut to this many bytes (-1: whole)

    quint32 wdrMode = 0;
    quint32 black[4] = {};
    quint32 iso = 0;
    quint32 exposure[4] = {};
    quint32 ispDGain[4] = {};
    quint32 aGain[4] = {};
    quint32 dGain[4] = {};
    quint32 ratio[3] = {};
    quint32 nrStrength = 0;
    quint32 fNumber = 0;
    quint32 sensorId = 0;
    quint32 sensorMode = 0;
    quint32 vcNumber = 0;
    quint64 pts = 0;

    static int Bits(quint32 depthCode);
    quint32 Stride() const;
    QByteArray Head() const;
    // Head, rows and extra bytes; rows of a frame whose stride x height passes 256 MB are left out
    // (a head that claims more than the package holds).
    QByteArray Package() const;
};

// Command 102 at 0xff093000: the frames the test gives, package k carrying frame k modulo their
// number. The count is the parameter block's frame count (offset 0) times the pipe count of a
// several-pipe capture times the packages per frame; without frames it is 0 (the board kept the
// capture). Frames given for a depth answer the requests that ask for that depth (offset 4) instead.
class EmulatorRawCapture : public EmulatorCaptureHandler
{
public:
    static constexpr quint32 COMMAND = 102;
    static constexpr quint32 ADDRESS = 0xff093000u;
    static constexpr int DEPTHS = 4;

    void SetFrames(const QList<EmulatorRawFrame> &frames);
    // The frames of the requests for depth code depthCode (0 to 3).
    void SetDepthFrames(quint32 depthCode, const QList<EmulatorRawFrame> &frames);

protected:
    Plan MakePlan(const EmulatorPacket &packet) const override;

private:
    static QList<QByteArray> Packages(const QList<EmulatorRawFrame> &frames);

    QList<QByteArray> m_depthPackages[DEPTHS];
};
