#pragma once

#include "ColorSampleUnit.h"

// The per-patch statistics of a colour-chart sampling, shared by the sampling thread and
// the colour-matrix calibration's own sampling task. Reads only the unit's frame and
// writes only the unit's results; safe on any thread for distinct units.
class ColorPatchSampler
{
public:
    // Chart patches with a role in the noise record.
    static constexpr int WhitePatch = 18;
    static constexpr int LightGreyPatch = 19;
    static constexpr int MiddleGreyPatch = 21;
    static constexpr int BlackPatch = 23;

    // 8-bit levels of a patch mean: red, green, blue and luma, the order of the noise record.
    struct Levels {
        qint32 value[4];
    };

    explicit ColorPatchSampler(ColorPixelOrder order);

    // Mean red, green and blue of the patch (0..1) with their HSL and HSV into the unit's
    // patch record; returns the mean's 8-bit levels. A patch without pixels gives zeros.
    Levels SamplePatch(COLOR_SAMPLE_UNIT_S &unit, int patch) const;
    // Root mean square distance of the patch's pixels from the given levels, per channel
    // (red, green, blue, luma); zeros for a patch without pixels.
    void PatchNoise(const COLOR_SAMPLE_UNIT_S &unit, int patch, const Levels &levels, float sigma[4]) const;
    // The whole chart: all 24 patch records; white, black and grey levels from patches 18, 23
    // and greyPatch; the noise of patch 21 about its own mean; the signal-to-noise ratios.
    void SampleChart(COLOR_SAMPLE_UNIT_S &unit, int greyPatch = LightGreyPatch) const;

    // Luma of 8-bit levels, truncated.
    static qint32 Luma(qint32 red, qint32 green, qint32 blue);

private:
    ColorPixelOrder m_order;
};
