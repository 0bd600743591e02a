#pragma once

#include "buffers/TbxCalibRGBBuffer.h"

#include <QImage>

class TbxCalibRaw;

// The two previews of the local black level page: the bound RAW's colour preview (input)
// and the colour preview of its corrected samples (output). Built on the GUI thread but
// for RenderSamples, which any thread may call; the output image is replaced on the GUI
// thread only.
class TbxLocalBLCPreview
{
public:
    const QImage &GetInputImage() const { return m_input; }
    const QImage &GetOutputImage() const { return m_output; }
    TbxCalibRaw *GetRaw() const { return m_raw; }
    void SetRaw(TbxCalibRaw *raw) { m_raw = raw; }
    void ClearRaw() { m_raw = nullptr; }

    // The bound RAW's colour preview becomes the input image; false (image kept) without a
    // RAW or when the preview fails.
    bool UpdateInput();
    void SetOutputImage(const QImage &image) { m_output = image; }

    // The colour preview of width x height corrected samples at the RAW options' bit depth;
    // a null image when it cannot be rendered.
    static QImage RenderSamples(int width, int height, const quint16 *samples);

private:
    QImage m_input;
    QImage m_output;
    TbxCalibRaw *m_raw = nullptr;
    TbxCalibRGBBuffer m_buffer;
};
