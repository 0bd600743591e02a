#pragma once

#include "ColorSampleUnit.h"

#include <QThread>

// Worker thread that samples the 24 patches of one COLOR_SAMPLE_UNIT_S and announces the
// end by ColorSampleOver. The unit is borrowed: the caller keeps it alive and leaves it
// alone until the signal arrives.
class ColorSampling : public QThread
{
    Q_OBJECT
public:
    explicit ColorSampling(ColorPixelOrder order = ColorPixelOrder::Bgr);
    ~ColorSampling() override;

    void SetSampleUnit(COLOR_SAMPLE_UNIT_S *unit);

signals:
    void ColorSampleOver();

protected:
    // Without a unit returns at once and emits nothing.
    void run() override;

private:
    COLOR_SAMPLE_UNIT_S *m_unit = nullptr;
    ColorPixelOrder m_order;
};
