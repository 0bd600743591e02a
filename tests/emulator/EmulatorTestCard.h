#pragma once

#include "EmulatorNv21Painter.h"
#include "EmulatorRawCapture.h"
#include "EmulatorYuvCapture.h"

#include <vector>

class QImage;

// The picture the emulated board's camera sees: eight colour bars (white, yellow, cyan, green,
// magenta, red, blue, black) over the upper two thirds and a grey ramp from black to white below,
// every edge on an even pixel so that the chroma pairs stay whole. The board sends it as an RGGB
// RAW frame at any depth, an NV21 frame (V before U) and a picture of 8-bit RGB triples.
class EmulatorTestCard
{
public:
    using Colour = EmulatorNv21Painter::Colour;

    // width and height even, at least 2.
    EmulatorTestCard(quint32 width, quint32 height);

    quint32 Width() const { return m_width; }
    quint32 Height() const { return m_height; }

    Colour At(quint32 x, quint32 y) const;

    // The card through an RGGB mosaic, each channel scaled from 0..255 to the depth's range.
    EmulatorRawFrame RawFrame(quint32 depthCode) const;
    // The card as 8-bit NV21 through the full-range BT.601 matrix.
    EmulatorYuvFrame YuvFrame() const;
    // Row by row, three bytes a pixel.
    std::vector<uchar> Rgb() const;

    // The bars (0 white, 1 yellow ... 7 black) that a picture of the card shows left to right, on
    // the row that shows the most: each run of at least minRun pixels within a tolerance of one
    // bar's colour counts once. A window that shows the card right gives 0 .. 7.
    static std::vector<int> BarsSeen(const QImage &picture, int minRun = 3);

    // The full-range BT.601 matrix in the board's layout: luma, U and V rows.
    static EmulatorNv21Painter::Csc Bt601();

private:
    quint32 BarsBottom() const;
    quint32 BarEdge(quint32 bar) const;
    quint8 Ramp(quint32 x) const;

    quint32 m_width;
    quint32 m_height;
};
