#pragma once

#include "TbxCoreExport.h"
#include "toolkit/ColorBase.h"

// Colour-chart statistics. The running extremes are process-wide: one chart calculation at a time.
class TBXCORE_EXPORT ColorAlg
{
public:
    ColorAlg();
    virtual ~ColorAlg();

    // Measured and reference Lab, saturation ratio and all six error series.
    static void CalcCIEInstance(ColorBase::CcInstS &inst, ColorBase::CcModeE mode);
    static void CalculateCIE1976(ColorBase::CcInstS &inst);
    static void CalculateCIE2000(ColorBase::CcInstS &inst);
    static void CalcMean(ColorBase::CcCieS &s);
    // Root mean square about 0.
    static void CalcSigma(ColorBase::CcCieS &s);
    // Resets the running extremes of the calling thread's calculation.
    static void CalcReset();
    static void CalculateHSL(ColorBase::CcRgbS rgb, float &h, float &s, float &l);
    static void CalculateHSV(ColorBase::CcRgbS rgb, float &h, float &s, float &v);
    static void CalculateWBSNR(ColorBase::CcSnrS &snr);
};
