/*
 * Adds colour access to the sample buffer: whole pixels are read through the base class's linear
 * index, while colours are written byte by byte. Callers can use Fits to decide whether an
 * existing buffer matches before filling it.
 */
#include "buffers/TbxCalibRGBBuffer.h"

TbxCalibRGBBuffer::TbxCalibRGBBuffer() = default;

TbxCalibRGBBuffer::~TbxCalibRGBBuffer() = default;

bool TbxCalibRGBBuffer::Create(int width, int height, int bits)
{
    return TbxCalibImgBuffer::Create(width, height, bits);
}

quint32 TbxCalibRGBBuffer::GetPixel(int x, int y) const
{
    if (!IsInside(x, y))
        return 0xFFFFFFFFu;
    return GetSampleAt(static_cast<qint64>(y) * m_width + x);
}

void TbxCalibRGBBuffer::SetRgbAt(qint64 index, quint8 red, quint8 green, quint8 blue)
{
    // Depths of 25 to 31 bits also take four bytes, but only exactly 32 is accepted as colour.
    if (!m_data || m_bits != 32 || index < 0 || index >= static_cast<qint64>(m_width) * m_height)
        return;
    quint8 *pixel = m_data.get() + index * 4;
    pixel[0] = blue;
    pixel[1] = green;
    pixel[2] = red;
}

bool TbxCalibRGBBuffer::Fits(int width, int height) const
{
    return m_data && m_bits == 32 && m_width == width && m_height == height;
}
