#pragma once

#include "buffers/TbxCalibRGBBuffer.h"

#include <QtGlobal>

#include <type_traits>

class TbxCalibRaw;

// Capacities of the colour matrix calibration's tables.
static constexpr int CCM_PATCHES = 24;
static constexpr int CCM_GAMMA_CAPACITY = 2049;
static constexpr int CCM_GAMMA_ENTRIES = 1025;

// The data block of one colour matrix calibration: copied whole into every recorded result
// set and back. Matrices are row-major (row = output R, G, B; column = input R, G, B).
struct CCMCalibParam
{
    double patchRgb[CCM_PATCHES][3];       // patch means, 0..255
    double ispGamma[CCM_GAMMA_CAPACITY];   // values 0..1
    qint32 ispGammaCount;
    double targetGamma[CCM_GAMMA_CAPACITY];
    qint32 targetGammaCount;
    double refLab[CCM_PATCHES][3];
    double patchWeight[CCM_PATCHES];
    qint32 errCriterion; // 0 "CIE2000", 1 "CIE76", 2 none
    qint32 errMetric;    // 0 "dCab", 1 "dEab"
    double calcCcm[9];
    double hueCorr;
    double satCorr;
    double wbGain[4];    // R, Gr, Gb, B; 1.0 = unity
    double ccm[9];
    qint32 ccmFixed[9];
    qint32 ccmFixedHex[9];
    qint32 autoGain;
    qint32 bt2020;
    qint32 autoWbGain;
    double rGain;        // 256 = 1.0
    double bGain;
    qint32 dGain;        // 1024 = 1.0
    double calcWbGain[2];
    bool useManualCcm;
    double manualCcm[9];
    qint32 manualCcmFixed[9];
    qint32 manualCcmFixedHex[9];
    qint32 labPoint[2];  // row, column, from 1
};

static_assert(std::is_trivially_copyable<CCMCalibParam>::value, "the data block is copied as plain memory");

// A view of an 8-bit preview image (B, G, R byte order) for the correction steps.
struct CCMImage
{
    quint8 *data = nullptr;
    qint32 width = 0;
    qint32 height = 0;
    qint32 bitsPerPixel = 0;
};

// The pixel steps of the corrected preview, in place, one pass each; every result is
// truncated and clamped to 0..255.
namespace CCMImageSteps {

bool ApplyDigitalGain(CCMImage &image, qint32 dGain);
bool ApplyWbGain(CCMImage &image, double rGain, double gGain, double bGain);
bool ApplyColorMatrix(CCMImage &image, const double m[9]);
bool ApplyGammaTable(CCMImage &image, const double *table, qint32 count);
// The four steps in order, with the block's gains, matrix and ISP gamma.
bool CorrectImage(const CCMCalibParam &param, CCMImage &image);

} // namespace CCMImageSteps

// The state of the colour matrix calibration: the data block, the current RAW (borrowed
// from the RAW list) and the display and corrected previews. GUI thread, except
// MakeCorrectedImage, which runs on the pool while the busy counter keeps the page idle.
class CCMCalibData
{
public:
    CCMCalibData();
    ~CCMCalibData();
    CCMCalibData(const CCMCalibData &) = delete;
    CCMCalibData &operator=(const CCMCalibData &) = delete;

    CCMCalibParam &GetParam() { return m_param; }
    const CCMCalibParam &GetParam() const { return m_param; }
    bool IsCorrected() const { return m_corrected; }
    void SetCorrected(bool corrected) { m_corrected = corrected; }

    TbxCalibRaw *GetCurRaw() const { return m_curRaw; }
    void ClearCurRaw() { m_curRaw = nullptr; }
    // Makes raw current and sizes both previews like the RAW manager's shared preview;
    // false (raw current all the same, corrected unchanged) when a buffer cannot be made.
    bool SetCurRaw(TbxCalibRaw *raw);

    TbxCalibRGBBuffer &GetCorrectedBuffer() { return m_correctedBuffer; }
    TbxCalibRGBBuffer &GetDisplayBuffer() { return m_displayBuffer; }

    // Copy count values (at most the capacity; false otherwise) and set the count.
    bool SetISPGammaTable(int choice, const double *table, int count);
    bool SetTargetGammaTable(int choice, const double *table, int count);
    // Ignored outside patches 0..23.
    void SetRefLab(int patch, double L, double a, double b);
    void SetPatchWeight(int patch, double weight);
    void SetRGain(int gain) { m_param.rGain = gain; }
    void SetBGain(int gain) { m_param.bGain = gain; }
    void SetDGain(int gain) { m_param.dGain = gain; }

    // Means of the 24 patches of the shared preview (left, top, right, bottom; right and
    // bottom exclusive; clipped to the image) and the white balance of patches 19 to 21.
    void MeasurePatches(const qint32 rects[CCM_PATCHES][4]);
    // The shared preview through gains, matrix and ISP gamma into the corrected buffer.
    bool MakeCorrectedImage();
    // The board form of the working (or manual) matrix; false, with nothing changed, when
    // a row sums to 0 or is not finite.
    bool CalcFixedCCM();

    // The fixed-point rows of a matrix: each sums to 256; false for a row summing to 0 or a
    // coefficient that is not finite.
    static bool FixedMatrix(const double m[9], qint32 fixed[9], qint32 hex[9]);
    // Sign-magnitude: bit 15 carries the sign.
    static qint32 SignMagnitude(qint32 value);

private:
    CCMCalibParam m_param;
    TbxCalibRaw *m_curRaw = nullptr;
    TbxCalibRGBBuffer m_correctedBuffer;
    TbxCalibRGBBuffer m_displayBuffer;
    bool m_corrected = false;
};
