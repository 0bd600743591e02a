#pragma once

/* The parity banks of a CLUT lattice (internal). Bank b holds the nodes with i odd (bit 0 of
 * b), j odd (bit 1) and k odd (bit 2), appended with k outermost and i innermost; every
 * channel has its own eight banks. */

#include <cstddef>
#include <cstdint>
#include <memory>

namespace clut {

constexpr int kBanks = 8;

enum Channel { kRed = 0, kGreen = 1, kBlue = 2 };

class LatticeBanks {
public:
    /* Splits the three tables of a lattice of `nodes` per axis (element i*n*n + j*n + k), each
     * value cut to its low 16 bits. Returns null when memory cannot be had. */
    static std::unique_ptr<LatticeBanks> Split(int nodes, const int32_t *red, const int32_t *green,
                                               const int32_t *blue);

    size_t BankSize(int bank) const { return starts_[bank + 1] - starts_[bank]; }
    /* Entry `entry` (< BankSize) of a bank of one channel. */
    uint16_t Entry(Channel channel, int bank, size_t entry) const
    {
        return cells_[static_cast<size_t>(channel) * cellsPerChannel_ + starts_[bank] + entry];
    }

private:
    LatticeBanks(int nodes, std::unique_ptr<uint16_t[]> cells);
    void Fill(const int32_t *const tables[3]);

    const int nodes_;
    const size_t cellsPerChannel_;
    size_t starts_[kBanks + 1];
    std::unique_ptr<uint16_t[]> cells_;
};

} // namespace clut
