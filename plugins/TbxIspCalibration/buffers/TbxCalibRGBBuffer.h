#pragma once

#include "buffers/TbxCalibImgBuffer.h"

// A 32-bit RGB image (bits 32): each pixel's bytes are blue, green, red and a fourth byte
// that the previews leave alone, the byte layout of QImage::Format_RGB32; rows of width
// pixels without gaps.
class TbxCalibRGBBuffer : public TbxCalibImgBuffer
{
public:
    TbxCalibRGBBuffer();
    ~TbxCalibRGBBuffer() override;

    bool Create(int width, int height, int bits) override;
    // The stored sample; 0xFFFFFFFF outside the image.
    quint32 GetPixel(int x, int y) const override;

    // Writes red, green and blue into the pixel at a linear index of a 32-bit buffer.
    void SetRgbAt(qint64 index, quint8 red, quint8 green, quint8 blue);
    // True when the buffer holds width x height pixels of 32 bits.
    bool Fits(int width, int height) const;
};
