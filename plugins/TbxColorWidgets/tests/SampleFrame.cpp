/*
 * Builds a synthetic patch chart in memory: pixel writes fill its buffer, and one rectangle
 * calculation serves both the painting and the unit. The unit points into the frame's own buffer,
 * so the frame must outlive it.
 */
#include "SampleFrame.h"

#include <cstring>

// Members initialise in declaration order, so each size builds on earlier ones: cell 20, 24 bits
// and padding 2 give 120 x 80 pixels and 362 bytes a line.
SampleFrame::SampleFrame(int cell, int bitsPerPixel, int rowPadding)
    : m_cell(cell)
    , m_width(6 * cell)
    , m_height(4 * cell)
    , m_step(bitsPerPixel / 8)
    , m_bytesPerLine(m_width * m_step + rowPadding)
    , m_bitsPerPixel(bitsPerPixel)
    , m_bytes(static_cast<size_t>(m_bytesPerLine) * m_height, 0)
{
}

void SampleFrame::SetPixel(int x, int y, Bytes bytes)
{
    // Three bytes are copied whatever the step, so a 32-bit pixel keeps its fourth byte.
    std::memcpy(&m_bytes[static_cast<size_t>(y) * m_bytesPerLine + static_cast<size_t>(x) * m_step], bytes.data(), 3);
}

void SampleFrame::FillAll(Bytes bytes)
{
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            SetPixel(x, y, bytes);
}

void SampleFrame::FillPatch(int patch, Bytes bytes)
{
    const std::array<qint32, 4> r = PatchRect(patch);
    for (int y = r[1]; y < r[3]; ++y)
        for (int x = r[0]; x < r[2]; ++x)
            SetPixel(x, y, bytes);
}

std::array<qint32, 4> SampleFrame::PatchRect(int patch) const
{
    // Right and bottom are exclusive: patch 8 with cell 20 gives {42, 22, 58, 38}.
    const int margin = m_cell / 10;
    const int left = (patch % 6) * m_cell;
    const int top = (patch / 6) * m_cell;
    return {left + margin, top + margin, left + m_cell - margin, top + m_cell - margin};
}

COLOR_SAMPLE_UNIT_S SampleFrame::Unit()
{
    COLOR_SAMPLE_UNIT_S unit{};
    unit.data = m_bytes.data();
    unit.width = m_width;
    unit.height = m_height;
    unit.bytesPerLine = m_bytesPerLine;
    unit.bitsPerPixel = m_bitsPerPixel;
    for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i) {
        const std::array<qint32, 4> r = PatchRect(i);
        std::copy(r.begin(), r.end(), unit.rects[i]);
    }
    return unit;
}
