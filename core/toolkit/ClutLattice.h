#pragma once

#include <QtGlobal>

// The board's colour LUT lattice: 17 nodes per axis (node k at the 12-bit level 256 k), three
// signed 10-bit corrections per node in units of 8 codes. Entry (r, g, b) lies at
// r * 289 + b * 17 + g of each channel's lattice.
class ClutLattice
{
public:
    static constexpr int NODES = 17;
    static constexpr int SIZE = NODES * NODES * NODES;
    // Words of the packed, parity-split LUT.
    static constexpr int PACKED_WORDS = 5508;

    static int Index(int r, int g, int b) { return r * 289 + b * 17 + g; }

    // Unpacks the packed words into the three lattices (SIZE entries each), sign-extended.
    static void Unpack(const quint32 *packed, qint16 *red, qint16 *green, qint16 *blue);
    // Tetrahedral interpolation of one lattice in the cell whose low corner is (r, g, b), at
    // the 8-bit fractions fr, fg, fb.
    static int Interpolate(const qint16 *lattice, int r, int g, int b, int fr, int fg, int fb);
};
