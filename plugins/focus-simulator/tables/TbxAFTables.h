#pragma once

// The coefficient tables of the AF filter simulator: a ready parameter set for every pair of
// lower and upper band edges on a fixed grid, entries grouped by the lower edge index L and, within
// a group, by the upper edge index H = L+1 .. N.

#define AF_FIR_TABLE_SIZE 55
#define AF_IIR_TABLE_SIZE 5050

struct TbxAFFIRTableEntry
{
    double low;
    double high;
    int taps[5];
};

struct TbxAFIIRTableEntry
{
    double low;
    double high;
    double unused[2];
    // G0 .. G6, SHIFT0 .. SHIFT3, EN1 .. EN3.
    int params[14];
    int reserved[2];
};

// Band edges on the 0.1 grid, N = 10.
extern const TbxAFFIRTableEntry kAFFIRTable[AF_FIR_TABLE_SIZE];
// Band edges on the 0.01 grid, N = 100 (edges in units of half the sampling rate).
extern const TbxAFIIRTableEntry kAFIIRTable[AF_IIR_TABLE_SIZE];

// The entry of the band whose edges round (half up, in single precision) to L and H of the
// grid; null when they round to the same index. The callers keep 0 <= L <= H <= N.
const TbxAFFIRTableEntry *FindFIRTableEntry(float low, float high);
const TbxAFIIRTableEntry *FindIIRTableEntry(float low, float high);
