#pragma once

#include <cstdint>

// The layout of a RAW Bayer frame: 16-bit little-endian samples, row after row, no header.
struct RawFrameFormat {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depthIndex = 0; // 0: 10 bits, 1: 12 bits, 2: 16 bits
    int32_t bayerIndex = 0; // 0: RGGB, 1: GRBG, 2: GBRG, 3: BGGR
};

namespace RawBayer {

// Channel codes of the Bayer cells.
enum Channel { CHANNEL_R = 0, CHANNEL_GR = 1, CHANNEL_GB = 2, CHANNEL_B = 3 };

constexpr int kDepthCount = 3;
constexpr int kBayerCount = 4;

// Bits per sample of a depth index, or 0 for an index that names none.
int BitDepth(int32_t depthIndex);
// The depth index of 10, 12 or 16 bits, or -1.
int32_t DepthIndexOfBits(int bits);
// The channel code of pixel (x, y) in a frame of this Bayer index (0..3).
int ChannelAt(int32_t bayerIndex, int x, int y);

} // namespace RawBayer

inline bool operator==(const RawFrameFormat &a, const RawFrameFormat &b)
{
    return a.width == b.width && a.height == b.height && a.depthIndex == b.depthIndex && a.bayerIndex == b.bayerIndex;
}
inline bool operator!=(const RawFrameFormat &a, const RawFrameFormat &b) { return !(a == b); }
