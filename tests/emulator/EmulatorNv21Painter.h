#pragma once

#include "EmulatorYuvCapture.h"

#include <array>
#include <vector>

class BoardEmulator;

// Draws 8-bit 4:2:0 frames with interleaved chroma of chosen sRGB colours through the inverse of
// the board's colour-space matrix, so that the program's conversion of the frame gives the colours
// back. The matrix is held as the board holds "csc_magtrx" of "isp_csc_attr": three rows of three
// coefficients in thousandths, an offset added to the colour channel before the row is applied
// and an offset added to the row's result; row 0 gives the luma, row 1 the second and row 2 the
// first byte of each chroma pair. The board's matrix has the blue difference (U) in row 1 and the
// red difference (V) in row 2, so its frames hold V before U (NV21).
class EmulatorNv21Painter
{
public:
    using Csc = std::array<double, 15>;

    struct Colour {
        int r;
        int g;
        int b;
        bool operator==(const Colour &other) const { return r == other.r && g == other.g && b == other.b; }
    };

    // width and height even.
    EmulatorNv21Painter(quint32 width, quint32 height, const Csc &csc);

    // The matrix as the board's memory holds it: 15 signed 32-bit values from address.
    static Csc ReadCsc(const BoardEmulator &board, int addressType, quint32 address);
    // The bytes of a matrix as the board's memory holds it.
    static QByteArray CscBytes(const Csc &csc);

    void Fill(const Colour &colour);
    // A rectangle in pixels, clipped to the frame; even corners keep every chroma pair whole.
    void FillRect(int x, int y, int width, int height, const Colour &colour);

    // The colour the program's conversion shows for a colour drawn here (the nearest the
    // 8-bit planes can carry).
    Colour Rendered(const Colour &colour) const;

    EmulatorYuvFrame Frame() const;

private:
    struct Sample {
        int y;
        int first;  // first byte of the chroma pair
        int second; // second byte of the chroma pair
    };

    Sample Encode(const Colour &colour) const;
    Colour Decode(const Sample &sample) const;

    quint32 m_width;
    quint32 m_height;
    Csc m_csc;
    double m_inverse[9];
    std::vector<quint16> m_luma;
    std::vector<quint16> m_chroma;
};
