#pragma once

#include "TbxCoreExport.h"
#include "toolkit/ColorBase.h"
#include "toolkit/ColorTypes.h"

#include <cstddef>
#include <cstdint>
#include <utility>

// CIE L*a*b* conversions and the CIE 1976 and CIEDE2000 colour differences. Single-precision
// arithmetic with powers, roots and trigonometry taken in double precision.
class TBXCORE_EXPORT CIEColor
{
public:
    // Linear RGB.
    struct RgbDataS {
        double r;
        double g;
        double b;
    };

    CIEColor();
    virtual ~CIEColor();

    // Rounds to the given number of decimals (toward zero after adding 0.5).
    static void ApplyPrecision(float &value, int digits);
    // One row (element index 0, 3 or 6) of the mode's RGB-to-XYZ matrix times (r, g, b); row += 3.
    static float CalXyz4Rgb2Lab(ColorBase::CcModeE mode, unsigned &row, float r, float g, float b);
    // The same over the XYZ-to-RGB matrix.
    static float CalRgb4Lab2Rgb(ColorBase::CcModeE mode, unsigned &row, float x, float y, float z);
    static void Rgb2LabColor(ColorBase::CcRgbS rgb, float &L, float &a, float &b, ColorBase::CcModeE mode);
    // Each output channel clamped to 0..1.
    static void Lab2RgbColor(ColorBase::CcLabS lab, float &r, float &g, float &b, ColorBase::CcModeE mode);
    // Each pixel (0xAARRGGBB) through Rgb2LabColor of its channels over 255, a* and b* times
    // chromaScale, and back through Lab2RgbColor, each channel written as v * 255 + 0.5
    // truncated into 0..255 (0 when not finite) and alpha 0xff: the same bytes as those calls.
    static void ChromaRoundTrip(const uint32_t *in, uint32_t *out, size_t count, float chromaScale,
                                ColorBase::CcModeE mode);
    static void Rgb2labByTool(const RgbDataS &rgb, double *L, double *a, double *b);
    // first: chroma difference, second: full difference.
    static std::pair<float, float> Cie1976Uncorr(ColorBase::CcLabS reference, float L, float a, float b);
    static float Cie1976Corr(float aRef, float bRef, float aMeas, float bMeas, float ratio);
    // Returns deltaHue.
    static float Cie2000Value(float h1, float h2, float &deltaHue, float &meanHue);
    // first: CIEDE2000 without the lightness term, second: full CIEDE2000.
    static std::pair<float, float> Cie2000Uncorr(ColorBase::CcLabS reference, float L, float a, float b);
    static float Cie2000Corr(float aRef, float bRef, float aMeas, float bMeas, float ratio);
};

namespace TUNEBENCH {

// Linear sRGB to L*a*b* (D65), double precision.
TBXCORE_EXPORT void Rgb2labByTool(const rgb &c, double *L, double *a, double *b);
// sRGB decoding and encoding of one channel.
TBXCORE_EXPORT double Srgb2rgb(double v);
TBXCORE_EXPORT double Rgb2srgb(double v);

} // namespace TUNEBENCH
