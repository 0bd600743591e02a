#pragma once

#include <QtGlobal>

#include <memory>

// A plain image buffer: width x height samples, row by row, in the host's byte order;
// one byte a sample up to 8 bits, two up to 16 bits and four from 25 to 32 bits (17 to 24
// bits are not supported).
class TbxCalibImgBuffer
{
public:
    TbxCalibImgBuffer();
    virtual ~TbxCalibImgBuffer();
    TbxCalibImgBuffer(const TbxCalibImgBuffer &) = delete;
    TbxCalibImgBuffer &operator=(const TbxCalibImgBuffer &) = delete;

    // Replaces the samples with width x height zeroed ones of bits each. False, leaving
    // the buffer unchanged, when the size is below one byte, too large or the depth is
    // not supported; false without samples when the allocation fails.
    virtual bool Create(int width, int height, int bits);
    // The base buffer has no pixel interpretation and returns 0.
    virtual quint32 GetPixel(int x, int y) const;

    // Stores value truncated to the sample width; a position outside the image is ignored.
    void SetPixel(int x, int y, quint32 value);
    // The sample at a linear index (row * width + column); 0 outside the buffer.
    quint32 GetSampleAt(qint64 index) const;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetBits() const { return m_bits; }
    int GetSize() const { return m_size; }
    quint8 *GetData() { return m_data.get(); }
    const quint8 *GetData() const { return m_data.get(); }
    bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    static int SampleBytes(int bits) { return (bits - 1) / 8 + 1; }

protected:
    int m_width = 0;
    int m_height = 0;
    int m_bits = 0;
    int m_size = 0;
    std::unique_ptr<quint8[]> m_data;
};
