#include "colour/RawFrameFormat.h"

namespace RawBayer {

namespace {

constexpr int kBits[kDepthCount] = {10, 12, 16};

// Channel of the top-left 2 x 2 cell, row by row, per Bayer index.
constexpr int kChannels[kBayerCount * 4] = {
    CHANNEL_R,  CHANNEL_GR, CHANNEL_GB, CHANNEL_B,  // RGGB
    CHANNEL_GR, CHANNEL_R,  CHANNEL_B,  CHANNEL_GB, // GRBG
    CHANNEL_GB, CHANNEL_B,  CHANNEL_R,  CHANNEL_GR, // GBRG
    CHANNEL_B,  CHANNEL_GB, CHANNEL_GR, CHANNEL_R,  // BGGR
};

} // namespace

int BitDepth(int32_t depthIndex) { return depthIndex >= 0 && depthIndex < kDepthCount ? kBits[depthIndex] : 0; }

int32_t DepthIndexOfBits(int bits)
{
    for (int32_t index = 0; index < kDepthCount; ++index) {
        if (kBits[index] == bits)
            return index;
    }
    return -1;
}

int ChannelAt(int32_t bayerIndex, int x, int y) { return kChannels[bayerIndex * 4 + (y % 2) * 2 + (x % 2)]; }

} // namespace RawBayer
