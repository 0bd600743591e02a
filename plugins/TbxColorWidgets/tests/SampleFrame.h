#pragma once

#include "ColorSampleUnit.h"

#include <QtGlobal>

#include <array>
#include <vector>

// An image buffer of exactly height x bytesPerLine bytes (no slack, so that a read past it
// shows under AddressSanitizer) with the 24 patches laid out 6 x 4 in square cells.
class SampleFrame
{
public:
    using Bytes = std::array<quint8, 3>; // pixel bytes in memory order

    SampleFrame(int cell, int bitsPerPixel, int rowPadding = 0);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Cell() const { return m_cell; }
    // Fills the whole frame, or the inner rectangle of one patch.
    void FillAll(Bytes bytes);
    void FillPatch(int patch, Bytes bytes);
    void SetPixel(int x, int y, Bytes bytes);
    // Inner rectangle of a patch: its cell less a margin of a tenth of the cell.
    std::array<qint32, 4> PatchRect(int patch) const;

    // A unit on this frame with every patch's inner rectangle.
    COLOR_SAMPLE_UNIT_S Unit();

private:
    int m_cell;
    int m_width;
    int m_height;
    int m_step;
    int m_bytesPerLine;
    int m_bitsPerPixel;
    std::vector<quint8> m_bytes;
};
