/*
 * Paints rectangles of RGB colours into a luma plane and an interleaved chroma plane of half the
 * height, using a given conversion matrix. The constructor inverts the matrix once; Decode uses
 * the inverse to turn a sample into the colour shown for it, and Encode searches for the bytes
 * that Decode brings closest to a wanted colour. Rendered tells which colour a painted area will
 * show, since rounding can move it away from the one asked for. Frame hands out the planes for
 * packaging.
 */
#include "EmulatorNv21Painter.h"

#include "BoardEmulator.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

int Clamp(int v, int lo, int hi)
{
    return std::min(std::max(v, lo), hi);
}

// As the program turns a converted value into a byte: rounded, clamped to 0..255.
int ToByte(double v)
{
    if (v < 0)
        return 0;
    if (v >= 255)
        return 255;
    return int(std::floor(v + 0.5));
}

} // namespace

EmulatorNv21Painter::EmulatorNv21Painter(quint32 width, quint32 height, const Csc &csc)
    : m_width(width)
    , m_height(height)
    , m_csc(csc)
    , m_luma(size_t(width) * height, 0)
    , m_chroma(size_t(width) * (height / 2), 128)
{
    // The 15 values are three rows of five: three coefficients in thousandths, the offset added to
    // the input and the offset added to the output. The coefficients are inverted by cofactors
    // over the determinant, so the matrix must not be singular.
    const double m[9] = {csc[0] / 1000, csc[1] / 1000, csc[2] / 1000, csc[5] / 1000, csc[6] / 1000,
                         csc[7] / 1000, csc[10] / 1000, csc[11] / 1000, csc[12] / 1000};
    const double c00 = m[4] * m[8] - m[5] * m[7];
    const double c01 = m[5] * m[6] - m[3] * m[8];
    const double c02 = m[3] * m[7] - m[4] * m[6];
    const double det = m[0] * c00 + m[1] * c01 + m[2] * c02;
    const double inv[9] = {c00 / det,
                           (m[2] * m[7] - m[1] * m[8]) / det,
                           (m[1] * m[5] - m[2] * m[4]) / det,
                           c01 / det,
                           (m[0] * m[8] - m[2] * m[6]) / det,
                           (m[2] * m[3] - m[0] * m[5]) / det,
                           c02 / det,
                           (m[1] * m[6] - m[0] * m[7]) / det,
                           (m[0] * m[4] - m[1] * m[3]) / det};
    std::copy(inv, inv + 9, m_inverse);
}

EmulatorNv21Painter::Csc EmulatorNv21Painter::ReadCsc(const BoardEmulator &board, int addressType, quint32 address)
{
    const QByteArray bytes = board.Register(addressType, address, 15 * 4);
    Csc csc{};
    for (int k = 0; k < 15; ++k)
        csc[size_t(k)] = qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(bytes.constData()) + 4 * k);
    return csc;
}

QByteArray EmulatorNv21Painter::CscBytes(const Csc &csc)
{
    QByteArray bytes;
    for (double v : csc)
        BoardEmulator::AppendU32(bytes, quint32(qint32(std::lround(v))));
    return bytes;
}

EmulatorNv21Painter::Colour EmulatorNv21Painter::Decode(const Sample &s) const
{
    const Csc &v = m_csc;
    const double *n = m_inverse;
    const double u = s.y - v[4];
    // The first chroma byte carries matrix row 2 with the output offset of row 1, the second
    // carries row 1 with the offset of row 2. Encode uses the same pairing; changing one without
    // the other breaks the round trip.
    const double ve = s.first - v[9];
    const double wo = s.second - v[14];
    return Colour{ToByte(n[0] * u + n[1] * wo + n[2] * ve - v[3]), ToByte(n[3] * u + n[4] * wo + n[5] * ve - v[8]),
                  ToByte(n[6] * u + n[7] * wo + n[8] * ve - v[13])};
}

EmulatorNv21Painter::Sample EmulatorNv21Painter::Encode(const Colour &colour) const
{
    const Csc &v = m_csc;
    const double in[3] = {colour.r + v[3], colour.g + v[8], colour.b + v[13]};
    double row[3];
    for (int k = 0; k < 3; ++k)
        row[k] = (v[5 * k] * in[0] + v[5 * k + 1] * in[1] + v[5 * k + 2] * in[2]) / 1000;
    const double ideal[3] = {row[0] + v[4], row[2] + v[9], row[1] + v[14]};
    // The 8-bit neighbours of the exact values: the one whose conversion comes closest.
    Sample best{};
    int bestError = 1 << 30;
    for (int corner = 0; corner < 8; ++corner) {
        int bytes[3];
        // Bit k of corner raises component k by one: corner 5 raises luma and the second chroma
        // byte.
        for (int k = 0; k < 3; ++k)
            bytes[k] = Clamp(int(std::floor(ideal[k])) + ((corner >> k) & 1), 0, 255);
        const Sample candidate{bytes[0], bytes[1], bytes[2]};
        const Colour back = Decode(candidate);
        // The largest channel error decides; the sum, at most 765 and so below 1024, breaks ties.
        // Errors of 1, 1, 1 score 1027 and beat 2, 0, 0 at 2050.
        const int error = std::max({std::abs(back.r - colour.r), std::abs(back.g - colour.g), std::abs(back.b - colour.b)})
                              * 1024
                          + std::abs(back.r - colour.r) + std::abs(back.g - colour.g) + std::abs(back.b - colour.b);
        if (error < bestError) {
            bestError = error;
            best = candidate;
        }
    }
    return best;
}

EmulatorNv21Painter::Colour EmulatorNv21Painter::Rendered(const Colour &colour) const
{
    return Decode(Encode(colour));
}

void EmulatorNv21Painter::Fill(const Colour &colour)
{
    FillRect(0, 0, int(m_width), int(m_height), colour);
}

void EmulatorNv21Painter::FillRect(int x, int y, int width, int height, const Colour &colour)
{
    const Sample s = Encode(colour);
    const int left = Clamp(x, 0, int(m_width));
    // Clamping both edges clips the rectangle: x = -5 with width 10 covers columns 0 to 4, and a
    // rectangle fully outside leaves the loops empty.
    const int right = Clamp(x + width, 0, int(m_width));
    const int top = Clamp(y, 0, int(m_height));
    const int bottom = Clamp(y + height, 0, int(m_height));
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column < right; ++column) {
            m_luma[size_t(row) * m_width + size_t(column)] = quint16(s.y);
            // With an odd height the last row has no chroma row of its own.
            if (row / 2 < int(m_height / 2)) {
                // Two columns and two rows share a chroma pair: in a frame 64 wide, row 5 and
                // column 3 use entries 130 and 131. A rectangle with an odd edge therefore also
                // recolours the chroma of pixels just outside it.
                const size_t pair = size_t(row / 2) * m_width + size_t(column & ~1);
                m_chroma[pair] = quint16(s.first);
                if (pair + 1 < m_chroma.size())
                    m_chroma[pair + 1] = quint16(s.second);
            }
        }
    }
}

EmulatorYuvFrame EmulatorNv21Painter::Frame() const
{
    EmulatorYuvFrame frame;
    frame.width = m_width;
    frame.height = m_height;
    frame.lumaStride = m_width;
    frame.chromaStride = m_width;
    frame.bitFlag = 0;
    frame.pixelFormat = 3;
    frame.luma = m_luma;
    frame.chroma = m_chroma;
    return frame;
}
