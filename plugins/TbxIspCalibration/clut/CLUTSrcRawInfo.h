#pragma once

#include "buffers/TbxCalibRGBBuffer.h"
#include "storage/CalibRoi.h"

#include <QImage>

class TbxCalibRaw;

// The source RAW of a colour LUT chart calibration: a RAW of the RAW list (not owned), the
// chart regions drawn on it for the 24- and the 140-patch chart, and its colour preview.
// The preview image shares the preview buffer's pixels, so it is emptied before the buffer
// is rebuilt and stays empty when the rebuild fails.
class CLUTSrcRawInfo
{
public:
    CLUTSrcRawInfo() = default;
    CLUTSrcRawInfo(const CLUTSrcRawInfo &) = delete;
    CLUTSrcRawInfo &operator=(const CLUTSrcRawInfo &) = delete;

    TbxCalibRaw *GetRaw() const { return m_raw; }
    // Stores the reference only; the preview is not rebuilt.
    void SetRaw(TbxCalibRaw *raw) { m_raw = raw; }
    // Forgets the RAW; the preview stays.
    void ClearRaw() { m_raw = nullptr; }

    // The 24-patch record when chart24, else the 140-patch record.
    CALIB_ROI_S *GetRoi(bool chart24) { return chart24 ? &m_roi24 : &m_roi140; }
    QImage *GetPreview() { return &m_preview; }

    // Renders the RAW's colour preview in the size of the RAW manager's shared preview
    // buffer; false without a RAW (nothing changes) or when rendering fails (the preview
    // is then empty).
    bool MakePreview();

    // No RAW, no regions, no preview.
    void Clear();

private:
    TbxCalibRaw *m_raw = nullptr;
    CALIB_ROI_S m_roi24;
    CALIB_ROI_S m_roi140;
    QImage m_preview;
    TbxCalibRGBBuffer m_buffer;
};
