#pragma once

#include "buffers/TbxCalibImgBuffer.h"

// The samples of a RAW frame with the black level of each Bayer channel (R, Gr, Gb, B),
// the Bayer index (0 RGGB, 1 GRBG, 2 GBRG, 3 BGGR; -1 none) and the IR pattern index.
class TbxCalibRawBuffer : public TbxCalibImgBuffer
{
public:
    TbxCalibRawBuffer();
    ~TbxCalibRawBuffer() override;

    bool Create(int width, int height, int bits) override;
    // The sample minus its channel's black level, not below 0; 0xFFFFFFFF outside the image.
    quint32 GetPixel(int x, int y) const override;

    // The Bayer channel of a pixel: 0 R, 1 Gr (green on a red row), 2 Gb, 3 B; -1 without
    // a valid Bayer index.
    int GetChannel(int x, int y) const;

    quint32 blackLevels[4] = {0, 0, 0, 0};
    int bayer = -1;
    int irPattern = -1;
};
