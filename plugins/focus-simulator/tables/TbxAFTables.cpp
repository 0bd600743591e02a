#include "TbxAFTables.h"

namespace {

// Index of (L, H) in a table of N: the entries of the groups before L, then H - L - 1.
int TableIndex(float low, float high, int n)
{
    const int l = int(low * float(n) + 0.5f);
    const int h = int(high * float(n) + 0.5f);
    if (l == h)
        return -1;
    int index = 0;
    for (int k = 0; k < l; ++k)
        index += n - k;
    return index + (h - l - 1);
}

} // namespace

const TbxAFFIRTableEntry *FindFIRTableEntry(float low, float high)
{
    const int index = TableIndex(low, high, 10);
    return index >= 0 && index < AF_FIR_TABLE_SIZE ? &kAFFIRTable[index] : nullptr;
}

const TbxAFIIRTableEntry *FindIIRTableEntry(float low, float high)
{
    const int index = TableIndex(low, high, 100);
    return index >= 0 && index < AF_IIR_TABLE_SIZE ? &kAFIIRTable[index] : nullptr;
}
