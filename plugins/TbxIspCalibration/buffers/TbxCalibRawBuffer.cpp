/*
 * Returns RAW samples with the black level removed, choosing the level from the pixel's place in
 * the 2 x 2 Bayer pattern. The stored samples stay unchanged, so new black levels or another Bayer
 * index take effect on the next GetPixel.
 */
#include "buffers/TbxCalibRawBuffer.h"

namespace {

// Channel by Bayer index and by (row parity, column parity).
const int kChannels[4][2][2] = {
    {{0, 1}, {2, 3}}, // RGGB
    {{1, 0}, {3, 2}}, // GRBG
    {{2, 3}, {0, 1}}, // GBRG
    {{3, 2}, {1, 0}}, // BGGR
};

} // namespace

TbxCalibRawBuffer::TbxCalibRawBuffer() = default;

TbxCalibRawBuffer::~TbxCalibRawBuffer() = default;

bool TbxCalibRawBuffer::Create(int width, int height, int bits)
{
    return TbxCalibImgBuffer::Create(width, height, bits);
}

quint32 TbxCalibRawBuffer::GetPixel(int x, int y) const
{
    if (!IsInside(x, y))
        return 0xFFFFFFFFu;
    const quint32 sample = GetSampleAt(static_cast<qint64>(y) * m_width + x);
    const int channel = GetChannel(x, y);
    const quint32 black = channel < 0 ? 0u : blackLevels[channel];
    // The comparison prevents unsigned wrap-around: with black 240, sample 200 gives 0 and sample
    // 1000 gives 760.
    return black > sample ? 0u : sample - black;
}

int TbxCalibRawBuffer::GetChannel(int x, int y) const
{
    if (bayer < 0 || bayer > 3)
        return -1;
    // Only parity matters: with Bayer index 1, the pixel at x 3, y 2 uses row 0, column 1 and is
    // channel 0.
    return kChannels[bayer][y & 1][x & 1];
}
