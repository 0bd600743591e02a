#pragma once

#include <QString>
#include <QtGlobal>

namespace TbxGrab {

// The 152-byte little-endian header in front of every RAW frame the board sends, as read.
struct RawFrameHead {
    static constexpr quint32 SIZE = 152;

    quint32 width = 0;
    quint32 height = 0;
    quint32 stride = 0;
    quint32 depthCode = 0; // 0: 8, 1: 10, 2: 12, 3: 16 bits
    quint32 bayer = 0;     // 0 RGGB, 1 GRBG, 2 GBRG, 3 BGGR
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

    // The header at the start of bytes (at least SIZE of them).
    static RawFrameHead Read(const uchar *bytes);
    // Whether a package of size bytes that starts with this header holds a frame that can be
    // unpacked: depth and Bayer codes 0 to 3, a width and a height, rows of at least the packed
    // row's length and the package at least header + stride x height (computed in 64 bits).
    bool FitsPackage(quint64 size) const;

    // Bytes of the unpacked samples: one a sample at 8 bits, two otherwise.
    quint64 UnpackedBytes() const;
    quint64 PackedBytes() const;
    int Bits() const;
    QString BayerName() const;
};

} // namespace TbxGrab
