/*
 * Turns the board's packed colour LUT into three plain lattices, one per channel, and reads
 * corrections between their nodes. Unpack sorts the words into eight sub-tables by the parity of
 * the node indices, then walks the lattice once to put each entry at its Index. Interpolate reads
 * one such lattice at a time and keeps no state, so Unpack has to run first.
 */
#include "ClutLattice.h"

#include <cstring>

namespace {

// Sub-tables by 4 (g & 1) + 2 (b & 1) + (r & 1).
const int kSubSizes[8] = {729, 648, 648, 576, 648, 576, 576, 512};
// Each group holds one word for each of four sub-tables, so the count follows the largest of them:
// 4 * 729 + 4 * 648 = 5508 words.
const int kFirstGroups = 729;
const int kSecondGroups = 648;

// Intermediate record: per channel the eight sub-tables, then the fill counters.
struct SplitLut {
    quint16 table[3][8][729];
    quint16 counters[8];
};

// 0x1FF stays 511, 0x200 becomes -512 and 0x3FF becomes -1.
qint16 SignExtend10(quint16 v)
{
    v &= 0x3FF;
    return static_cast<qint16>(v & 0x200 ? int(v) - 1024 : int(v));
}

void Store(SplitLut &split, int sub, int entry, quint32 word)
{
    // Shorter sub-tables still get a word from every group; sub-table 3 ends at entry 575, so its
    // words from groups 576 to 728 are dropped.
    if (entry >= kSubSizes[sub])
        return;
    split.table[0][sub][entry] = static_cast<quint16>(word & 0x3FF);
    split.table[1][sub][entry] = static_cast<quint16>((word >> 10) & 0x3FF);
    split.table[2][sub][entry] = static_cast<quint16>((word >> 20) & 0x3FF);
}

// One step of the walk: fraction times the corner difference, rounded away from zero by 128.
inline int Step(int fraction, int before, int after)
{
    const int diff = after - before;
    return (fraction * diff + (diff < 0 ? -128 : 128)) >> 8;
}

} // namespace

void ClutLattice::Unpack(const quint32 *packed, qint16 *red, qint16 *green, qint16 *blue)
{
    static_assert(sizeof(SplitLut) < 64 * 1024, "split record");
    SplitLut split;
    std::memset(&split, 0, sizeof(split));
    for (int j = 0; j < kFirstGroups; ++j) {
        for (int k = 0; k < 4; ++k)
            Store(split, k, j, packed[4 * j + k]);
    }
    const quint32 *second = packed + 4 * kFirstGroups;
    for (int j = 0; j < kSecondGroups; ++j) {
        for (int k = 0; k < 4; ++k)
            Store(split, 4 + k, j, second[4 * j + k]);
    }
    qint16 *out[3] = {red, green, blue};
    // The counters rely on this nesting, green outermost and red innermost, matching the packed
    // order within each sub-table.
    for (int g = 0; g < NODES; ++g) {
        for (int b = 0; b < NODES; ++b) {
            for (int r = 0; r < NODES; ++r) {
                const int sub = 4 * (g & 1) + 2 * (b & 1) + (r & 1);
                const int entry = split.counters[sub]++;
                for (int c = 0; c < 3; ++c)
                    out[c][Index(r, g, b)] = SignExtend10(split.table[c][sub][entry]);
            }
        }
    }
}

// The low corner may be at most 15 on each axis, because the far corner reads the next node.
int ClutLattice::Interpolate(const qint16 *lattice, int r, int g, int b, int fr, int fg, int fb)
{
    // The offsets come in the order red, blue, green, as in Index.
    auto at = [&](int dr, int db, int dg) { return int(lattice[Index(r + dr, g + dg, b + db)]); };
    const int c000 = at(0, 0, 0);
    const int c111 = at(1, 1, 1);
    // Walk from c(0,0,0) to c(1,1,1), the axis with the largest fraction first.
    if (fg >= fb && fb >= fr) { // green, blue, red
        const int c1 = at(0, 0, 1), c2 = at(0, 1, 1);
        return c000 + Step(fg, c000, c1) + Step(fb, c1, c2) + Step(fr, c2, c111);
    }
    if (fg >= fr && fr > fb) { // green, red, blue
        const int c1 = at(0, 0, 1), c2 = at(1, 0, 1);
        return c000 + Step(fg, c000, c1) + Step(fr, c1, c2) + Step(fb, c2, c111);
    }
    if (fr > fg && fg >= fb) { // red, green, blue
        const int c1 = at(1, 0, 0), c2 = at(1, 0, 1);
        return c000 + Step(fr, c000, c1) + Step(fg, c1, c2) + Step(fb, c2, c111);
    }
    if (fr > fb && fb > fg) { // red, blue, green
        const int c1 = at(1, 0, 0), c2 = at(1, 1, 0);
        return c000 + Step(fr, c000, c1) + Step(fb, c1, c2) + Step(fg, c2, c111);
    }
    if (fb > fg && fg >= fr) { // blue, green, red
        const int c1 = at(0, 1, 0), c2 = at(0, 1, 1);
        return c000 + Step(fb, c000, c1) + Step(fg, c1, c2) + Step(fr, c2, c111);
    }
    // blue, red, green
    const int c1 = at(0, 1, 0), c2 = at(1, 1, 0);
    // What remains is fb >= fr > fg, so a tie of blue and red ends up here.
    return c000 + Step(fb, c000, c1) + Step(fr, c1, c2) + Step(fg, c2, c111);
}
