#include "sensor/TbxLocalBLCPreview.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

#include <cstring>

namespace {

// A copy of a 32-bit RGB buffer as an image.
QImage ImageOf(const TbxCalibRGBBuffer &buffer)
{
    const QImage view(buffer.GetData(), buffer.GetWidth(), buffer.GetHeight(), buffer.GetWidth() * 4,
                      QImage::Format_RGB32);
    return view.copy();
}

} // namespace

bool TbxLocalBLCPreview::UpdateInput()
{
    if (!m_raw || !m_raw->MakeColorPreview(m_buffer))
        return false;
    m_input = ImageOf(m_buffer);
    return true;
}

QImage TbxLocalBLCPreview::RenderSamples(int width, int height, const quint16 *samples)
{
    RAW_OPTIONS_S options = TbxCalibManager::GetInstance()->m_rawOptions;
    if (width <= 0 || height <= 0 || quint32(width) != options.width || quint32(height) != options.height)
        return QImage();
    // A RAW in memory renders through a temporary file of its own, removed with it.
    TbxCalibRaw corrected;
    if (corrected.CreateBuffer(options) != TbxCalibRaw::LOAD_OK)
        return QImage();
    TbxCalibRawBuffer &buffer = corrected.GetRawBuffer();
    std::memcpy(buffer.GetData(), samples, size_t(width) * size_t(height) * sizeof(quint16));
    TbxCalibRGBBuffer rgb;
    if (!corrected.MakeColorPreview(rgb))
        return QImage();
    return ImageOf(rgb);
}
