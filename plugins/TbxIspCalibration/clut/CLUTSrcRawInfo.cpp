#include "clut/CLUTSrcRawInfo.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

bool CLUTSrcRawInfo::MakePreview()
{
    if (!m_raw)
        return false;
    // The image refers to the buffer's pixels: let it go before they are freed.
    m_preview = QImage();
    const TbxCalibRGBBuffer &shared = TbxCalibManager::GetInstance()->m_preview;
    if (!m_buffer.Create(shared.GetWidth(), shared.GetHeight(), shared.GetBits()))
        return false;
    if (!m_raw->MakeColorPreview(m_buffer) || m_buffer.GetBits() != 32)
        return false;
    // A copy of its own, which viewers share beyond the buffer's life.
    m_preview = QImage(m_buffer.GetData(), m_buffer.GetWidth(), m_buffer.GetHeight(), m_buffer.GetWidth() * 4,
                       QImage::Format_RGB32)
                    .copy();
    return true;
}

void CLUTSrcRawInfo::Clear()
{
    m_raw = nullptr;
    m_roi24 = CALIB_ROI_S();
    m_roi140 = CALIB_ROI_S();
    m_preview = QImage();
}
