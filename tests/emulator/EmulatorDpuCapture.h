#pragma once

#include "EmulatorCaptureHandler.h"

#include <QByteArray>
#include <QList>

// The frames of one run of the depth unit with known codes: four 8-bit luma camera frames (left
// and right before correction, Wb x Hb, then after correction, W x H), the W x H disparity in
// 16-bit fixed point with invalid samples, and for "CHIP14" the 4-bit confidence and the 16-bit
// depth. Each package is a 32-byte head and the frame.
struct EmulatorDpuFrames {
    static constexpr quint16 INVALID_CODE = 65472; // -1 with 6 fractional bits

    int beforeWidth = 64;
    int beforeHeight = 48;
    int width = 32;
    int height = 24;
    bool chip14 = true;

    static quint8 Luma(int slot, int x, int y) { return quint8((x + 2 * y + 40 * slot) & 0xFF); }
    // Every 7th sample is invalid; the others grow with x and y.
    static quint16 Disparity(int x, int y) { return (x + y) % 7 == 3 ? INVALID_CODE : quint16(64 * (1 + x + y)); }
    static quint8 Confidence(int x, int y) { return quint8((x + 3 * y) % 16); }
    static quint16 Depth(int x, int y) { return quint16(1000 + 10 * x + y); }

    // The row stride of the confidence frame: a byte for two samples.
    int ConfidenceStride() const { return (width + 1) / 2; }
    // The packages of a run: 7 for "CHIP14", else 5.
    QList<QByteArray> Packages() const;
};

// Command 101 at the depth unit's address 0xff097000: the board sends the packages it was given,
// one frame a package without a byte sum, each made when the connection has taken the one before, so a reader that
// holds back its read of the next package holds back the board. Other addresses are refused.
class EmulatorDpuCapture : public EmulatorCaptureHandler
{
public:
    static constexpr quint32 COMMAND = 101;
    static constexpr quint32 ADDRESS = 0xff097000u;

    void SetPackages(const QList<QByteArray> &packages);

protected:
    Plan MakePlan(const EmulatorPacket &packet) const override;
    // The depth unit's packages carry no byte sums.
    bool PackageSums() const override { return false; }

private:
    quint32 m_count = 0;
};
