/*
 * Carries one flat-field RAW through a shading calibration, from 16-bit input frame to corrected
 * samples to grey image. CalibrateUnit drives the sequence: ReadFrame fills the input, the two
 * callbacks compute the table and the output, and the unit stores that output and derives its
 * display image from it. CreateBuffer has to succeed beforehand, because StoreCorrected writes
 * only inside the buffer it made and MakeDisplayImage takes its size from there.
 */
#include "shading/ShadingFrameUnit.h"

#include "rawlist/TbxCalibRaw.h"

#include <algorithm>
#include <new>

ShadingFrameUnit::ShadingFrameUnit(TbxCalibRaw *raw)
    : m_raw(raw)
{
}

ShadingFrameUnit::~ShadingFrameUnit() = default;

QString ShadingFrameUnit::GetRawName() const
{
    return m_raw ? m_raw->GetName() : QString();
}

bool ShadingFrameUnit::CreateBuffer()
{
    if (!m_raw)
        return false;
    const RAW_OPTIONS_S &options = m_raw->GetRawOptions();
    const int depth = TbxCalibRawFormat::BitDepth(options.bits);
    if (depth == 0 || !m_corrected.Create(int(options.width), int(options.height), depth))
        return false;
    // ReadFrame has already taken the black level off, so a level other than 0 here would subtract
    // it a second time when the samples are read as pixels.
    std::fill(m_corrected.blackLevels, m_corrected.blackLevels + 4, 0u);
    m_corrected.bayer = options.bayer;
    m_corrected.irPattern = options.irPattern;
    return true;
}

void ShadingFrameUnit::StoreCorrected(const std::vector<quint16> &frame, int width, int height)
{
    // Only the overlap of frame and buffer is copied, while the row step stays the frame's own
    // width: with a frame 6 wide and a buffer 4 wide, row 1 starts at index 6 and the last two
    // samples of each row are dropped.
    const int rows = std::min(height, m_corrected.GetHeight());
    const int columns = std::min(width, m_corrected.GetWidth());
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x)
            m_corrected.SetPixel(x, y, frame[size_t(y) * size_t(width) + size_t(x)]);
    }
}

bool ShadingFrameUnit::MakeDisplayImage()
{
    const int width = m_corrected.GetWidth();
    const int height = m_corrected.GetHeight();
    if (!m_display.Create(width, height, 32))
        return false;
    const int depth = m_corrected.GetBits();
    // Brings the top of the depth's range to 255: 12 bits shift by 4, so 4095 becomes 255. Depths
    // up to 8 are not scaled. The clamp below catches samples above the range, such as 5000 in 12
    // bits, which shifts to 312.
    const int shift = depth > 8 ? depth - 8 : 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const qint64 at = qint64(y) * width + x;
            const quint8 grey = quint8(std::min<quint32>(m_corrected.GetSampleAt(at) >> shift, 255u));
            m_display.SetRgbAt(at, grey, grey, grey);
        }
    }
    return true;
}

namespace ShadingFrames {

const QString NoMemoryText = QStringLiteral("Failed to allocate memory.");
const QString CorrectionFailed = QStringLiteral(
    "Failed to correct Frame.Please check your RAW option and input parameters,then try to calibrate again.");

bool CalibrateUnit(ShadingFrameUnit &unit, int width, int height, std::vector<quint16> &input,
                   std::vector<quint16> &output, const CalibrationSteps &steps, QString &error)
{
    if (!ReadFrame(*unit.GetRaw(), width, height, input)) {
        error = NoMemoryText;
        return false;
    }
    if (steps.calibrate(input.data()) != 0) {
        error = steps.calibrationFailed;
        return false;
    }
    // Relies on the table the calibrate step has just filled, so the two cannot be swapped. Only a
    // pointer is passed, so output must already hold width x height samples, as ForEachUnit
    // provides.
    if (steps.correct(input.data(), output.data()) != 0) {
        error = CorrectionFailed;
        return false;
    }
    unit.StoreCorrected(output, width, height);
    if (!unit.MakeDisplayImage()) {
        error = QStringLiteral("Failed to create output RGB buffer.");
        return false;
    }
    // Set last, so the mark is given here only once the corrected frame and its display image
    // exist.
    unit.SetCalibrated(true);
    return true;
}

QString GeometryError(const QString &name, const TbxCalibImgBuffer &buffer, quint32 width, quint32 height)
{
    if (quint32(buffer.GetWidth()) == width && quint32(buffer.GetHeight()) == height)
        return QString();
    return QStringLiteral("The RAW data '%1' is %2 x %3 pixels, but the RAW options are %4 x %5.")
        .arg(name)
        .arg(buffer.GetWidth())
        .arg(buffer.GetHeight())
        .arg(width)
        .arg(height);
}

QString GeometryError(const TbxCalibRaw &raw, const RAW_OPTIONS_S &options)
{
    return GeometryError(raw.GetName(), raw.GetRawBuffer(), options.width, options.height);
}

bool ReadFrame(const TbxCalibRaw &raw, int width, int height, std::vector<quint16> &frame)
{
    try {
        // Reuses the vector's storage when it is already large enough, so units of equal size can
        // share one frame without a new allocation.
        frame.assign(size_t(width) * size_t(height), 0);
    } catch (const std::bad_alloc &) {
        return false;
    }
    const TbxCalibRawBuffer &buffer = raw.GetRawBuffer();
    for (int y = 0; y < height; ++y) {
        // Saturates instead of wrapping: a value of 70000 becomes 65535, where a plain cast would
        // give 4464.
        for (int x = 0; x < width; ++x)
            frame[size_t(y) * size_t(width) + size_t(x)] = quint16(std::min<quint32>(buffer.GetPixel(x, y), 65535u));
    }
    return true;
}

} // namespace ShadingFrames
