/*
 * Measures colour patches on the shared preview, renders a corrected copy of that preview and
 * converts the colour matrix to fixed-point integers. The parameters in m_param link these jobs:
 * measuring fills the white balance gains that the rendering uses, and one switch selects the
 * manual or the calculated matrix for both rendering and conversion. SetCurRaw must succeed before
 * MakeCorrectedImage, because it sizes the target buffer from the preview. The image steps work in
 * place on bytes in blue, green, red order.
 */
#include "ccm/CCMCalibData.h"

#include "rawlist/TbxCalibManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Truncated toward zero and clamped to a byte; not-a-number gives 0.
quint8 ClampByte(double value)
{
    // Written as a negated comparison because not-a-number fails every ordering test and so lands
    // here, before the cast.
    if (!(value > 0.0))
        return 0;
    if (value >= 255.0)
        return 255;
    return static_cast<quint8>(value);
}

int BytesPerPixel(const CCMImage &image)
{
    return image.bitsPerPixel / 8;
}

bool Usable(const CCMImage &image)
{
    // At least three bytes a pixel are needed for the colours; with 32 bits the step is four and
    // the fourth byte stays untouched.
    return image.data && image.width > 0 && image.height > 0 && BytesPerPixel(image) >= 3;
}

// Applies one byte table per colour (blue, green, red in memory order) to every pixel.
bool ApplyByteTables(CCMImage &image, const quint8 blue[256], const quint8 green[256], const quint8 red[256])
{
    if (!Usable(image))
        return false;
    const int step = BytesPerPixel(image);
    const qint64 count = qint64(image.width) * image.height;
    quint8 *pixel = image.data;
    for (qint64 i = 0; i < count; ++i, pixel += step) {
        pixel[0] = blue[pixel[0]];
        pixel[1] = green[pixel[1]];
        pixel[2] = red[pixel[2]];
    }
    return true;
}

void ScaleTable(double factor, quint8 table[256])
{
    for (int v = 0; v < 256; ++v)
        table[v] = ClampByte(std::trunc(v * factor));
}

// A clipped patch rectangle (left, top, right, bottom; right and bottom exclusive).
struct Span
{
    int left, top, right, bottom;
    qint64 Count() const { return right > left && bottom > top ? qint64(right - left) * (bottom - top) : 0; }
};

// Clipping may leave right at or before left, for a patch wholly outside the image; Count then
// reports 0, and callers must check it before dividing.
Span Clip(const qint32 rect[4], int width, int height)
{
    return {std::max(rect[0], 0), std::max(rect[1], 0), std::min(rect[2], width), std::min(rect[3], height)};
}

// The row of a matrix rounded half away from zero with its rounding excess.
struct RoundedRow
{
    qint32 q[3];
    double excess[3];
};

// Scales a row so that its coefficients total 256, then rounds them. A zero or non-finite sum is
// refused because it cannot be scaled.
bool RoundRow(const double *row, RoundedRow &out)
{
    const double sum = row[0] + row[1] + row[2];
    if (!std::isfinite(sum) || sum == 0.0)
        return false;
    const double scale = 256.0 / sum;
    for (int j = 0; j < 3; ++j) {
        const double v = row[j] * scale;
        // The limit keeps each rounded value within 15 bits, since SignMagnitude uses bit 15 for
        // the sign.
        if (!std::isfinite(v) || std::fabs(v) > 32767.0)
            return false;
        out.q[j] = static_cast<qint32>(v >= 0.0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5));
        out.excess[j] = out.q[j] - v;
    }
    // Rounding can miss the total, so the difference goes into one column. For 171, 171, 170 the
    // scaled values 85.5, 85.5, 85 round to 86, 86, 85, which is one too many; the first column
    // wins the tie and becomes 85.
    const qint32 missing = 256 - (out.q[0] + out.q[1] + out.q[2]);
    if (missing != 0) {
        const double *e = out.excess;
        const int column = (e[0] >= e[1] && e[0] >= e[2]) ? 0 : (e[1] >= e[0] && e[1] >= e[2]) ? 1 : 2;
        out.q[column] += missing;
    }
    return true;
}

} // namespace

namespace CCMImageSteps {

bool ApplyDigitalGain(CCMImage &image, qint32 dGain)
{
    quint8 table[256];
    // A gain of 1024 leaves levels unchanged; 1536 is a factor of 1.5, taking 100 to 150 and 200
    // to the limit of 255.
    ScaleTable(dGain / 1024.0, table);
    return ApplyByteTables(image, table, table, table);
}

bool ApplyWbGain(CCMImage &image, double rGain, double gGain, double bGain)
{
    quint8 red[256], green[256], blue[256];
    ScaleTable(rGain, red);
    ScaleTable(gGain, green);
    ScaleTable(bGain, blue);
    return ApplyByteTables(image, blue, green, red);
}

// The matrix is stored by rows, with outputs and inputs both in red, green, blue order, the
// reverse of the bytes in memory. A first row of 1.5, -0.3, -0.2 turns red 200, green 100, blue 50
// into 260, stored as 255.
bool ApplyColorMatrix(CCMImage &image, const double m[9])
{
    if (!Usable(image))
        return false;
    // Per input level and coefficient, so that a pixel costs nine additions.
    double terms[9][256];
    for (int k = 0; k < 9; ++k) {
        for (int v = 0; v < 256; ++v)
            terms[k][v] = m[k] * v;
    }
    const int step = BytesPerPixel(image);
    const qint64 count = qint64(image.width) * image.height;
    quint8 *pixel = image.data;
    for (qint64 i = 0; i < count; ++i, pixel += step) {
        // All three inputs are read before any is overwritten, as every output depends on them.
        const quint8 b = pixel[0], g = pixel[1], r = pixel[2];
        pixel[2] = ClampByte(terms[0][r] + terms[1][g] + terms[2][b]);
        pixel[1] = ClampByte(terms[3][r] + terms[4][g] + terms[5][b]);
        pixel[0] = ClampByte(terms[6][r] + terms[7][g] + terms[8][b]);
    }
    return true;
}

bool ApplyGammaTable(CCMImage &image, const double *table, qint32 count)
{
    if (!table || count < 1)
        return false;
    quint8 levels[256];
    for (int v = 0; v < 256; ++v) {
        // Spreads the 256 levels over the table and interpolates between neighbours. With entries
        // 0, 0.6, 1, level 51 falls at 0.4 and gives 255 x 0.24, stored as 61. Level 255 falls on
        // the last entry, which has no right neighbour, so it is set to 255 without reading past
        // the table.
        const double p = (count - 1) * (v / 255.0);
        const int i = static_cast<int>(std::floor(p));
        levels[v] = i < count - 1 ? ClampByte(std::trunc(255.0 * (table[i] + (table[i + 1] - table[i]) * (p - i))))
                                  : quint8(255);
    }
    return ApplyByteTables(image, levels, levels, levels);
}

// The steps run in this order because each works on the bytes left by the one before. The first
// failure stops the chain but does not undo earlier steps. An empty gamma table fails the last
// step, so one must be set beforehand.
bool CorrectImage(const CCMCalibParam &param, CCMImage &image)
{
    const double *matrix = param.useManualCcm ? param.manualCcm : param.ccm;
    const qint32 gammaCount = std::min(param.ispGammaCount, CCM_GAMMA_CAPACITY);
    return ApplyDigitalGain(image, param.dGain) && ApplyWbGain(image, param.wbGain[0], param.wbGain[1], param.wbGain[3])
           && ApplyColorMatrix(image, matrix) && ApplyGammaTable(image, param.ispGamma, gammaCount);
}

} // namespace CCMImageSteps

CCMCalibData::CCMCalibData()
{
    // Zeroing leaves the gamma counts at 0 and the manual matrix off. It requires m_param to
    // remain a plain data structure.
    std::memset(&m_param, 0, sizeof m_param);
    m_param.autoGain = 1;
}

CCMCalibData::~CCMCalibData() = default;

bool CCMCalibData::SetCurRaw(TbxCalibRaw *raw)
{
    m_curRaw = raw;
    const TbxCalibRGBBuffer &shared = TbxCalibManager::GetInstance()->m_preview;
    const int width = shared.GetWidth(), height = shared.GetHeight(), bits = shared.GetBits();
    // A preview that has not been created has width 0, which Create refuses.
    if (!m_correctedBuffer.Create(width, height, bits) || !m_displayBuffer.Create(width, height, bits))
        return false;
    m_corrected = false;
    return true;
}

namespace {

bool CopyTable(double *target, qint32 &targetCount, const double *table, int count)
{
    // A table that is too long is refused rather than cut, leaving the old one in place. A count
    // of 0 is accepted and empties the table.
    if (!table || count < 0 || count > CCM_GAMMA_CAPACITY)
        return false;
    std::copy(table, table + count, target);
    targetCount = count;
    return true;
}

} // namespace

bool CCMCalibData::SetISPGammaTable(int, const double *table, int count)
{
    return CopyTable(m_param.ispGamma, m_param.ispGammaCount, table, count);
}

bool CCMCalibData::SetTargetGammaTable(int, const double *table, int count)
{
    return CopyTable(m_param.targetGamma, m_param.targetGammaCount, table, count);
}

void CCMCalibData::SetRefLab(int patch, double L, double a, double b)
{
    if (patch < 0 || patch >= CCM_PATCHES)
        return;
    m_param.refLab[patch][0] = L;
    m_param.refLab[patch][1] = a;
    m_param.refLab[patch][2] = b;
}

void CCMCalibData::SetPatchWeight(int patch, double weight)
{
    if (patch >= 0 && patch < CCM_PATCHES)
        m_param.patchWeight[patch] = weight;
}

void CCMCalibData::MeasurePatches(const qint32 rects[CCM_PATCHES][4])
{
    const TbxCalibRGBBuffer &shared = TbxCalibManager::GetInstance()->m_preview;
    const int step = TbxCalibImgBuffer::SampleBytes(shared.GetBits());
    const quint8 *data = shared.GetData();
    for (int k = 0; k < CCM_PATCHES; ++k) {
        double *mean = m_param.patchRgb[k];
        mean[0] = mean[1] = mean[2] = 0.0;
        const Span span = Clip(rects[k], shared.GetWidth(), shared.GetHeight());
        const qint64 count = span.Count();
        // A patch without pixels keeps the zero means set above, which also avoids dividing by
        // zero.
        if (!data || step < 3 || count == 0)
            continue;
        quint64 sum[3] = {0, 0, 0};
        for (int y = span.top; y < span.bottom; ++y) {
            const quint8 *pixel = data + (qint64(y) * shared.GetWidth() + span.left) * step;
            for (int x = span.left; x < span.right; ++x, pixel += step) {
                sum[0] += pixel[2];
                sum[1] += pixel[1];
                sum[2] += pixel[0];
            }
        }
        for (int c = 0; c < 3; ++c)
            mean[c] = double(sum[c]) / double(count);
    }
    // The gains bring red and blue to the green level of patches 19 to 21. Sums serve as well as
    // means, because the common divisor cancels: sums of 120, 150 and 100 give 1.25 for red and
    // 1.5 for blue. A zero sum gives gain 0 instead of a division by zero.
    double grey[3] = {0.0, 0.0, 0.0};
    for (int k = 19; k <= 21; ++k) {
        for (int c = 0; c < 3; ++c)
            grey[c] += m_param.patchRgb[k][c];
    }
    m_param.wbGain[0] = grey[0] != 0.0 ? grey[1] / grey[0] : 0.0;
    m_param.wbGain[3] = grey[2] != 0.0 ? grey[1] / grey[2] : 0.0;
    m_param.wbGain[1] = m_param.wbGain[2] = 1.0;
}

bool CCMCalibData::MakeCorrectedImage()
{
    const TbxCalibRGBBuffer &shared = TbxCalibManager::GetInstance()->m_preview;
    // The preview may have changed size since SetCurRaw; a smaller one would make the copy below
    // read past its end.
    if (!shared.GetData() || !m_correctedBuffer.GetData() || shared.GetSize() < m_correctedBuffer.GetSize())
        return false;
    // Starting from a fresh copy keeps repeated calls from stacking corrections and leaves the
    // shared preview as it was.
    std::memcpy(m_correctedBuffer.GetData(), shared.GetData(), size_t(m_correctedBuffer.GetSize()));
    CCMImage image;
    image.data = m_correctedBuffer.GetData();
    image.width = m_correctedBuffer.GetWidth();
    image.height = m_correctedBuffer.GetHeight();
    image.bitsPerPixel = m_correctedBuffer.GetBits();
    if (!CCMImageSteps::CorrectImage(m_param, image))
        return false;
    m_corrected = true;
    return true;
}

qint32 CCMCalibData::SignMagnitude(qint32 value)
{
    // The magnitude fills the low bits and bit 15 marks a negative value: -77 becomes 0x804D.
    return value >= 0 ? value : ((-value) | 0x8000);
}

bool CCMCalibData::FixedMatrix(const double m[9], qint32 fixed[9], qint32 hex[9])
{
    // All rows are rounded before anything is stored, so a refused row leaves both output arrays
    // unchanged.
    RoundedRow rows[3];
    for (int r = 0; r < 3; ++r) {
        if (!RoundRow(m + 3 * r, rows[r]))
            return false;
    }
    for (int r = 0; r < 3; ++r) {
        for (int j = 0; j < 3; ++j) {
            fixed[3 * r + j] = rows[r].q[j];
            hex[3 * r + j] = SignMagnitude(rows[r].q[j]);
        }
    }
    return true;
}

bool CCMCalibData::CalcFixedCCM()
{
    // Uses the same switch as CorrectImage, so the integers belong to the matrix shown in the
    // corrected image. Only the chosen matrix's results are updated.
    if (m_param.useManualCcm)
        return FixedMatrix(m_param.manualCcm, m_param.manualCcmFixed, m_param.manualCcmFixedHex);
    return FixedMatrix(m_param.ccm, m_param.ccmFixed, m_param.ccmFixedHex);
}
