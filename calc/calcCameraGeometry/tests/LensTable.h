#pragma once

// Lens data sheets of a known lens: image height h = f (t + a t^3 + b t^5) over t = tan(angle);
// and the LDC attributes of a known barrel lens.

#include "gdc_ldc.h"

#include <cmath>
#include <vector>

namespace camgeomtest {

struct LensTable {
    std::vector<double> heights; // millimetres
    std::vector<double> angles;  // degrees
};

// `count` samples from 0.5 degrees up to maxAngle.
inline LensTable MakeLensTable(double focal, double a, double b, double maxAngle, int count)
{
    LensTable table;
    for (int i = 0; i < count; ++i) {
        const double angle = 0.5 + (maxAngle - 0.5) * i / (count - 1);
        const double t = std::tan(angle * M_PI / 180.0);
        table.angles.push_back(angle);
        table.heights.push_back(focal * (t + a * t * t * t + b * t * t * t * t * t));
    }
    return table;
}

// LDC attributes of a 1920 x 1080 barrel lens (k1 -0.12345, k2 0.01234, f 1000 px), all source.
inline gdc_ldc_v3_attr BarrelAttributes()
{
    gdc_ldc_v3_attr attr{};
    attr.aspect = true;
    attr.x_ratio = attr.y_ratio = attr.xy_ratio = 100;
    attr.focal_len_x = attr.focal_len_y = 100000;
    attr.coord_shift_x = 96000;
    attr.coord_shift_y = 54000;
    attr.src_calibration_ratio[0] = 100000;
    attr.src_calibration_ratio[1] = -12345;
    attr.src_calibration_ratio[2] = 1234;
    attr.dst_calibration_ratio[0] = 100000;
    attr.src_jun_pt = attr.dst_jun_pt = 3200000;
    attr.max_du = 0x8000;
    return attr;
}

} // namespace camgeomtest
