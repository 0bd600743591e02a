#pragma once

#include "EmulatorCaptureHandler.h"

#include <QByteArray>
#include <QList>

#include <vector>

// One YUV frame as the board sends it: the 32-byte head, then the luma rows and the interleaved
// chroma rows at their strides (8 bits a byte, 10 bits four samples in five bytes), or in compact
// mode 2 the test's bytes as they are.
struct EmulatorYuvFrame {
    static constexpr int HEAD_SIZE = 32;

    quint32 width = 0;
    quint32 height = 0;
    quint32 lumaStride = 0;   // 0: the packed row
    quint32 chromaStride = 0; // 0: the luma stride
    quint32 bitFlag = 0;      // 0: 8 bits, 1: 10 bits
    quint32 pixelFormat = 3;  // 0 422p, 1 420p, 2 422sp, 3 420sp, 4 400
    quint32 compactMode = 0;
    std::vector<quint16> luma;   // width x height
    std::vector<quint16> chroma; // width x ChromaRows(), V U interleaved
    QByteArray block;            // the frame data of compact mode 2
    int cut = -1;                // the package is cut to this many bytes (-1: whole)

    quint32 ChromaRows() const;
    quint32 LumaStride() const;
    quint32 ChromaStride() const;
    QByteArray Head() const;
    QByteArray Package() const;
};

// Command 101 at the four capture points (VI 0xff091000, VPSS 0xff092000, VO 0xff094000, MCF
// 0xff096000): package k carries frame k modulo their number. The count is the frame count
// (offset 0) times the route count (offset 12) for multiple routes (mode 2 at offset 4), times
// the packages per frame for a stitch (mode 1), times 2 at MCF (colour and mono), else the
// frame count.
class EmulatorYuvCapture : public EmulatorCaptureHandler
{
public:
    static constexpr quint32 COMMAND = 101;

    void SetFrames(const QList<EmulatorYuvFrame> &frames);
    // Packages as they stand, such as a head that disagrees with its frame.
    void SetRawPackages(const QList<QByteArray> &packages) { SetPackages(packages); }

protected:
    Plan MakePlan(const EmulatorPacket &packet) const override;
};
