#include "ColorSampling.h"

#include "ColorPatchSampler.h"

ColorSampling::ColorSampling(ColorPixelOrder order)
    : QThread(nullptr)
    , m_order(order)
{
}

ColorSampling::~ColorSampling()
{
    // A run always completes; the unit it writes belongs to the caller.
    wait();
}

void ColorSampling::SetSampleUnit(COLOR_SAMPLE_UNIT_S *unit)
{
    m_unit = unit;
}

void ColorSampling::run()
{
    COLOR_SAMPLE_UNIT_S *unit = m_unit;
    if (!unit)
        return;
    ColorPatchSampler(m_order).SampleChart(*unit);
    emit ColorSampleOver();
}
