/*
 * Sorts the nodes of a cubic lattice into eight parity banks per channel. Split allocates the
 * cells, the constructor turns the bank sizes into start offsets, and Fill then walks the lattice
 * once, using those offsets as write positions.
 */
#include "clut_banks.h"

#include <new>

namespace clut {

namespace {

size_t AxisCount(int nodes, bool odd)
{
    // 17 nodes give 9 even and 8 odd indices.
    return odd ? static_cast<size_t>(nodes / 2) : static_cast<size_t>((nodes + 1) / 2);
}

} // namespace

std::unique_ptr<LatticeBanks> LatticeBanks::Split(int nodes, const int32_t *red, const int32_t *green,
                                                  const int32_t *blue)
{
    const size_t perChannel = static_cast<size_t>(nodes) * nodes * nodes;
    std::unique_ptr<uint16_t[]> cells(new (std::nothrow) uint16_t[3 * perChannel]);
    if (!cells)
        return nullptr;
    std::unique_ptr<LatticeBanks> banks(new (std::nothrow) LatticeBanks(nodes, std::move(cells)));
    if (!banks)
        return nullptr;
    // This order must match enum Channel, since Entry finds a channel's cells by that value.
    const int32_t *const tables[3] = {red, green, blue};
    banks->Fill(tables);
    return banks;
}

LatticeBanks::LatticeBanks(int nodes, std::unique_ptr<uint16_t[]> cells)
    : nodes_(nodes), cellsPerChannel_(static_cast<size_t>(nodes) * nodes * nodes), cells_(std::move(cells))
{
    starts_[0] = 0;
    // starts_[8] ends up as the cell count of one channel: (9 + 8)^3 = 4913 for 17 nodes.
    for (int bank = 0; bank < kBanks; ++bank) {
        const size_t size = AxisCount(nodes, bank & 1) * AxisCount(nodes, bank & 2) * AxisCount(nodes, bank & 4);
        starts_[bank + 1] = starts_[bank] + size;
    }
}

void LatticeBanks::Fill(const int32_t *const tables[3])
{
    size_t cursor[kBanks];
    for (int bank = 0; bank < kBanks; ++bank)
        cursor[bank] = starts_[bank];
    const size_t n = static_cast<size_t>(nodes_);
    // The loop order fixes the entry order: bank 0 begins with nodes (0, 0, 0) and (2, 0, 0).
    for (size_t k = 0; k < n; ++k) {
        for (size_t j = 0; j < n; ++j) {
            for (size_t i = 0; i < n; ++i) {
                const int bank = static_cast<int>((i & 1) | (j & 1) << 1 | (k & 1) << 2);
                const size_t element = i * n * n + j * n + k;
                const size_t cell = cursor[bank]++;
                for (size_t channel = 0; channel < 3; ++channel)
                    cells_[channel * cellsPerChannel_ + cell] = static_cast<uint16_t>(tables[channel][element]);
            }
        }
    }
}

} // namespace clut
