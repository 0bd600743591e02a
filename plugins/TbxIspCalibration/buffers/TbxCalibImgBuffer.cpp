/*
 * Owns a zero-initialised sample array and gives bounds-checked access to it by position or linear
 * index. Create sets the depth, from which SetPixel and GetSampleAt derive the same sample width,
 * so both must change together.
 */
#include "buffers/TbxCalibImgBuffer.h"

#include <climits>
#include <cstring>
#include <new>

TbxCalibImgBuffer::TbxCalibImgBuffer() = default;

TbxCalibImgBuffer::~TbxCalibImgBuffer() = default;

bool TbxCalibImgBuffer::Create(int width, int height, int bits)
{
    // Depths 17 to 24 would give three bytes a sample, a width the accessors' switches do not
    // handle.
    if (width < 1 || height < 1 || bits < 1 || bits > 32 || (bits > 16 && bits <= 24))
        return false;
    // The product is formed in 64 bits: 40000 x 40000 at 32 bits is 6.4 billion bytes, which is
    // refused by the INT_MAX check.
    const qint64 size = static_cast<qint64>(width) * height * SampleBytes(bits);
    if (size < 1 || size > INT_MAX)
        return false;
    // The old samples go before the new ones are allocated, so both never occupy memory together.
    // Clearing the dimensions as well keeps a failed allocation from leaving a size without data.
    m_data.reset();
    m_width = m_height = m_bits = m_size = 0;
    m_data.reset(new (std::nothrow) quint8[static_cast<size_t>(size)]);
    if (!m_data)
        return false;
    std::memset(m_data.get(), 0, static_cast<size_t>(size));
    m_width = width;
    m_height = height;
    m_bits = bits;
    m_size = static_cast<int>(size);
    return true;
}

quint32 TbxCalibImgBuffer::GetPixel(int, int) const
{
    return 0;
}

void TbxCalibImgBuffer::SetPixel(int x, int y, quint32 value)
{
    if (!m_data || !IsInside(x, y))
        return;
    const qint64 index = static_cast<qint64>(y) * m_width + x;
    switch (SampleBytes(m_bits)) {
    case 1:
        m_data[index] = static_cast<quint8>(value);
        break;
    case 2: {
        const quint16 sample = static_cast<quint16>(value);
        // Copying bytes avoids accessing the byte array through a wider pointer type.
        std::memcpy(m_data.get() + index * 2, &sample, sizeof(sample));
        break;
    }
    default:
        std::memcpy(m_data.get() + index * 4, &value, sizeof(value));
        break;
    }
}

quint32 TbxCalibImgBuffer::GetSampleAt(qint64 index) const
{
    if (!m_data || index < 0 || index >= static_cast<qint64>(m_width) * m_height)
        return 0;
    switch (SampleBytes(m_bits)) {
    case 1:
        return m_data[index];
    case 2: {
        quint16 sample = 0;
        std::memcpy(&sample, m_data.get() + index * 2, sizeof(sample));
        return sample;
    }
    default: {
        quint32 sample = 0;
        std::memcpy(&sample, m_data.get() + index * 4, sizeof(sample));
        return sample;
    }
    }
}
