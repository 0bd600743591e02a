/*
 * Computes the error statistics of a 24-patch colour chart, along with HSL, HSV and
 * signal-to-noise helpers. CalcCIEInstance fills the Lab values and the saturation ratio, then
 * runs the CIE 1976 and CIEDE2000 passes, which read them from the same record. Each pass produces
 * three series and finds their extremes through three slots of per-thread state. Because both
 * passes use the same slots, each one calls CalcReset before its loop.
 */
#include "toolkit/ColorAlg.h"

#include "toolkit/CIEColor.h"
#include "toolkit/QValueMan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using namespace ColorBase;

namespace {

// The running extremes of the calling thread's calculation: calculations on two threads never
// mix theirs.
thread_local float g_max[3] = {0.0f, 0.0f, 0.0f};
// Starting at the largest float lets the first ordinary value become the minimum.
thread_local float g_min[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::max()};

// Slot is the series' place in the running extremes and must stay the same for a whole pass. The
// strict comparisons keep the first patch among equals, and maxIndex is written only once a value
// exceeds 0.
void Track(CcCieS &series, int slot, int index, float value)
{
    if (value > g_max[slot]) {
        series.maxIndex = index;
        g_max[slot] = value;
    }
    if (value < g_min[slot]) {
        series.minIndex = index;
        g_min[slot] = value;
    }
}

void Summarise(CcCieS &series)
{
    ColorAlg::CalcMean(series);
    ColorAlg::CalcSigma(series);
}

CcLabS LabOf(const float (&lab)[3])
{
    return CcLabS{lab[0], lab[1], lab[2]};
}

// Hue in degrees of the HSL and HSV models; 0 for greys.
float Hue(float r, float g, float b, float max, float min)
{
    // The negated test below covers greys and NaN, and keeps the divisions by d away from zero.
    const float d = max - min;
    if (!(d > 0.0f))
        return 0.0f;
    float h = 0.0f;
    if (r == max)
        h = 60.0f * (g - b) / d;
    else if (g == max)
        h = 60.0f * ((b - r) / d + 2.0f);
    else
        h = 60.0f * ((r - g) / d + 4.0f);
    // Red as the maximum with blue above green gives a negative angle: (1, 0, 0.5) yields -30,
    // returned as 330.
    return h < 0.0f ? h + 360.0f : h;
}

} // namespace

ColorAlg::ColorAlg() = default;

ColorAlg::~ColorAlg() = default;

void ColorAlg::CalcReset()
{
    for (int i = 0; i < 3; ++i) {
        g_max[i] = 0.0f;
        g_min[i] = std::numeric_limits<float>::max();
    }
}

// Needs only the patches' r, g and b filled in; the Lab arrays, the ratio and the series are
// written here.
void ColorAlg::CalcCIEInstance(CcInstS &inst, CcModeE mode)
{
    QValueMan *values = QValueMan::GetInstance();
    float sumMeas = 0.0f;
    float sumRef = 0.0f;
    for (int i = 0; i < CC_PATCH_NUM; ++i) {
        float *ref = inst.referenceLab[i];
        values->GetDefaultLAB(i, ref[0], ref[1], ref[2]);
        float *meas = inst.measuredLab[i];
        const CcRgbS rgb{inst.patch[i].r, inst.patch[i].g, inst.patch[i].b};
        CIEColor::Rgb2LabColor(rgb, meas[0], meas[1], meas[2], mode);
        // Sums chroma, the distance sqrt(a * a + b * b) from the grey axis, so lightness plays no
        // part in the ratio.
        sumMeas += static_cast<float>(std::sqrt(static_cast<double>(meas[1] * meas[1] + meas[2] * meas[2])));
        sumRef += static_cast<float>(std::sqrt(static_cast<double>(ref[1] * ref[1] + ref[2] * ref[2])));
    }
    // Total measured chroma over total reference chroma: sums of 480 and 400 give 1.2, a chart
    // more saturated than its reference. It has to be set before the two calls below, whose
    // corrected series use it.
    inst.satRatio = sumMeas / sumRef;
    CIEColor::ApplyPrecision(inst.satRatio, 4);
    CalculateCIE1976(inst);
    CalculateCIE2000(inst);
}

// Expects both Lab arrays and satRatio to be filled already, as CalcCIEInstance does.
void ColorAlg::CalculateCIE1976(CcInstS &inst)
{
    CalcReset();
    for (int i = 0; i < CC_PATCH_NUM; ++i) {
        const float *ref = inst.referenceLab[i];
        const float *meas = inst.measuredLab[i];
        const std::pair<float, float> plain = CIEColor::Cie1976Uncorr(LabOf(inst.referenceLab[i]), meas[0], meas[1], meas[2]);
        const float corrected = CIEColor::Cie1976Corr(ref[1], ref[2], meas[1], meas[2], inst.satRatio);
        inst.cie1976.value[i] = plain.first;
        inst.cie1976Corr.value[i] = corrected;
        inst.cie1976Full.value[i] = plain.second;
        Track(inst.cie1976, 0, i, plain.first);
        Track(inst.cie1976Corr, 1, i, corrected);
        Track(inst.cie1976Full, 2, i, plain.second);
    }
    Summarise(inst.cie1976);
    Summarise(inst.cie1976Corr);
    Summarise(inst.cie1976Full);
}

// Has the same needs as CalculateCIE1976, and works in the same way with the CIEDE2000 formulas.
void ColorAlg::CalculateCIE2000(CcInstS &inst)
{
    CalcReset();
    for (int i = 0; i < CC_PATCH_NUM; ++i) {
        const float *ref = inst.referenceLab[i];
        const float *meas = inst.measuredLab[i];
        const std::pair<float, float> plain = CIEColor::Cie2000Uncorr(LabOf(inst.referenceLab[i]), meas[0], meas[1], meas[2]);
        const float corrected = CIEColor::Cie2000Corr(ref[1], ref[2], meas[1], meas[2], inst.satRatio);
        inst.cie2000.value[i] = plain.first;
        inst.cie2000Corr.value[i] = corrected;
        inst.cie2000Full.value[i] = plain.second;
        Track(inst.cie2000, 0, i, plain.first);
        Track(inst.cie2000Corr, 1, i, corrected);
        Track(inst.cie2000Full, 2, i, plain.second);
    }
    Summarise(inst.cie2000);
    Summarise(inst.cie2000Corr);
    Summarise(inst.cie2000Full);
}

void ColorAlg::CalcMean(CcCieS &s)
{
    float sum = 0.0f;
    for (float v : s.value)
        sum += v;
    s.mean = sum / static_cast<float>(CC_PATCH_NUM);
}

// The mean is not subtracted, so 24 errors of 3 give a sigma of 3 and not 0.
void ColorAlg::CalcSigma(CcCieS &s)
{
    float sum = 0.0f;
    for (float v : s.value)
        sum += v * v;
    s.sigma = static_cast<float>(std::sqrt(static_cast<double>(sum / static_cast<float>(CC_PATCH_NUM))));
}

void ColorAlg::CalculateHSL(CcRgbS rgb, float &h, float &s, float &l)
{
    const float max = std::max(rgb.r, std::max(rgb.g, rgb.b));
    const float min = std::min(rgb.r, std::min(rgb.g, rgb.b));
    h = Hue(rgb.r, rgb.g, rgb.b, max, min);
    l = (max + min) / 2.0f;
    if (l > 0.0f && l <= 0.5f) {
        // As 2 * l is max + min, a maximum of 0.6 and a minimum of 0.2 give l = 0.4 and s = 0.4 /
        // 0.8 = 0.5.
        s = (max - min) / (2.0f * l);
    } else if (l > 0.5f) {
        // This equals 2 - max - min, which reaches 0 at white.
        const float divisor = 2.0f - 2.0f * l;
        // White has no saturation.
        s = divisor > 0.0f ? (max - min) / divisor : 0.0f;
    }
}

void ColorAlg::CalculateHSV(CcRgbS rgb, float &h, float &s, float &v)
{
    const float max = std::max(rgb.r, std::max(rgb.g, rgb.b));
    const float min = std::min(rgb.r, std::min(rgb.g, rgb.b));
    h = Hue(rgb.r, rgb.g, rgb.b, max, min);
    v = max;
    // Black has no saturation.
    s = max != 0.0f ? (max - min) / max : 0.0f;
}

void ColorAlg::CalculateWBSNR(CcSnrS &snr)
{
    for (int k = 0; k < 4; ++k) {
        // Equal levels or zero noise would lead to a division by zero or the logarithm of 0, so
        // such a channel reports 0 dB.
        if (snr.level[k] == snr.black[k] || snr.sigma[k] == 0.0f) {
            snr.snr[k] = 0.0f;
            continue;
        }
        const float diff = static_cast<float>(snr.level[k] - snr.black[k]);
        // The minus sign turns noise over signal into signal over noise: a level of 210, a black
        // of 10 and a sigma of 2 give 2 / 200 = 0.01, hence 40 dB.
        snr.snr[k] = -20.0f * static_cast<float>(std::log10(static_cast<double>(snr.sigma[k] / diff)));
    }
}
