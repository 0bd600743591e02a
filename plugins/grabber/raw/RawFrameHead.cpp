/*
 * Decodes the frame header from fixed little-endian offsets and derives from it the sizes used for
 * unpacking and saving. Read() checks nothing, so FitsPackage() has to accept the header before
 * its sizes are relied on.
 */
#include "raw/RawFrameHead.h"

#include <QtEndian>

namespace TbxGrab {

namespace {

const int kBits[4] = {8, 10, 12, 16};
const char *const kBayer[4] = {"RGGB", "GRBG", "GBRG", "BGGR"};

// Works at any alignment and on any host byte order.
quint32 U32(const uchar *bytes, int offset) { return qFromLittleEndian<quint32>(bytes + offset); }

void ReadAll(const uchar *bytes, int offset, quint32 *out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = U32(bytes, offset + 4 * i);
}

} // namespace

RawFrameHead RawFrameHead::Read(const uchar *bytes)
{
    RawFrameHead h;
    h.width = U32(bytes, 0);
    h.height = U32(bytes, 4);
    h.stride = U32(bytes, 8);
    h.depthCode = U32(bytes, 12);
    h.bayer = U32(bytes, 16);
    h.wdrMode = U32(bytes, 20);
    ReadAll(bytes, 24, h.black, 4);
    h.iso = U32(bytes, 40);
    ReadAll(bytes, 44, h.exposure, 4);
    ReadAll(bytes, 60, h.ispDGain, 4);
    ReadAll(bytes, 76, h.aGain, 4);
    ReadAll(bytes, 92, h.dGain, 4);
    ReadAll(bytes, 108, h.ratio, 3);
    h.nrStrength = U32(bytes, 120);
    h.fNumber = U32(bytes, 124);
    h.sensorId = U32(bytes, 128);
    h.sensorMode = U32(bytes, 132);
    h.vcNumber = U32(bytes, 136);
    // Bytes 140 to 143 are skipped; the 8 bytes from 144 end exactly at SIZE, 152.
    h.pts = qFromLittleEndian<quint64>(bytes + 144);
    return h;
}

bool RawFrameHead::FitsPackage(quint64 size) const
{
    if (depthCode > 3 || bayer > 3 || width == 0 || height == 0)
        return false;
    // Rounded up to whole bytes: 1001 samples of 10 bits are 10010 bits, so 1252 bytes.
    const quint64 row = (quint64(width) * quint64(Bits()) + 7) / 8;
    // size >= SIZE is tested first because the unsigned difference after it would wrap for a
    // shorter package.
    return stride >= row && size >= SIZE && size - SIZE >= PackedBytes();
}

quint64 RawFrameHead::UnpackedBytes() const
{
    const quint64 samples = quint64(width) * height;
    return depthCode == 0 ? samples : 2 * samples;
}

quint64 RawFrameHead::PackedBytes() const { return quint64(stride) * height; }

int RawFrameHead::Bits() const { return depthCode < 4 ? kBits[depthCode] : 0; }

QString RawFrameHead::BayerName() const { return bayer < 4 ? QLatin1String(kBayer[bayer]) : QString(); }

} // namespace TbxGrab
