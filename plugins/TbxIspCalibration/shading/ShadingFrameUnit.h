#pragma once

#include "buffers/TbxCalibRGBBuffer.h"
#include "buffers/TbxCalibRawBuffer.h"
#include "rawlist/TbxCalibRawOptions.h"

#include <QString>

#include <functional>
#include <new>
#include <vector>

class TbxCalibRaw;

// What the mesh and radial shading units share: the flat-field RAW (borrowed from the RAW
// list), its shading-corrected samples in the RAW's own geometry, their 32-bit grey
// display image and the calibrated mark.
class ShadingFrameUnit
{
public:
    explicit ShadingFrameUnit(TbxCalibRaw *raw);
    virtual ~ShadingFrameUnit();
    ShadingFrameUnit(const ShadingFrameUnit &) = delete;
    ShadingFrameUnit &operator=(const ShadingFrameUnit &) = delete;

    TbxCalibRaw *GetRaw() const { return m_raw; }
    QString GetRawName() const;
    bool IsCalibrated() const { return m_calibrated; }
    void SetCalibrated(bool calibrated) { m_calibrated = calibrated; }
    TbxCalibRawBuffer &GetCorrectedBuffer() { return m_corrected; }
    const TbxCalibRawBuffer &GetCorrectedBuffer() const { return m_corrected; }
    TbxCalibRGBBuffer &GetDisplayBuffer() { return m_display; }

    // The corrected buffer in the width, height and bit depth of the RAW's own options,
    // with its Bayer and IR pattern and black levels 0. False when it cannot be made.
    bool CreateBuffer();
    // Stores the frame's samples (width x height, row by row) at every position that lies
    // inside the corrected buffer.
    void StoreCorrected(const std::vector<quint16> &frame, int width, int height);
    // The display image: the RAW's own size, 32 bits a pixel, each pixel the corrected
    // sample scaled to 8 bits as grey. False when it cannot be allocated.
    bool MakeDisplayImage();

private:
    TbxCalibRaw *m_raw;
    TbxCalibRawBuffer m_corrected;
    TbxCalibRGBBuffer m_display;
    bool m_calibrated = false;
};

// The frame rules of the shading calibrations.
namespace ShadingFrames {

// "The RAW data '%1' is %2 x %3 pixels, but the RAW options are %4 x %5." when the RAW's
// samples do not have the options' size; empty when they do.
QString GeometryError(const TbxCalibRaw &raw, const RAW_OPTIONS_S &options);
// The same check for a buffer of the RAW named name.
QString GeometryError(const QString &name, const TbxCalibImgBuffer &buffer, quint32 width, quint32 height);

// The pixel values of a RAW (each sample less its channel's black level, not below 0) as a
// frame of width x height 16-bit samples; false when the frame cannot be allocated.
bool ReadFrame(const TbxCalibRaw &raw, int width, int height, std::vector<quint16> &frame);

extern const QString NoMemoryText;      // "Failed to allocate memory."
extern const QString CorrectionFailed;  // "Failed to correct Frame.Please check ..."

// The library steps of one unit's calibration: calibrate the input frame into the unit's
// table, correct the input into the output with it; 0 on success.
struct CalibrationSteps
{
    std::function<int(const quint16 *input)> calibrate;
    std::function<int(const quint16 *input, quint16 *output)> correct;
    // The message of a failed calibrate step.
    QString calibrationFailed;
};

// Reads the unit's RAW into input (width x height), calibrates and corrects it, stores the
// output as the unit's corrected frame, makes its display image and marks it calibrated.
// False with error at the first step that fails.
bool CalibrateUnit(ShadingFrameUnit &unit, int width, int height, std::vector<quint16> &input,
                   std::vector<quint16> &output, const CalibrationSteps &steps, QString &error);

// Runs step for every unit with an input and an output frame of width x height samples;
// false at the first step that fails, or with NoMemoryText when the frames cannot be made.
template <typename Unit, typename Step>
bool ForEachUnit(const std::vector<Unit *> &units, int width, int height, QString &error, Step step)
{
    std::vector<quint16> input;
    std::vector<quint16> output;
    try {
        input.assign(size_t(width) * size_t(height), 0);
        output.assign(input.size(), 0);
    } catch (const std::bad_alloc &) {
        error = NoMemoryText;
        return false;
    }
    for (Unit *unit : units) {
        if (!step(*unit, input, output))
            return false;
    }
    return true;
}

} // namespace ShadingFrames
