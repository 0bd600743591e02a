#pragma once

// Lens data sheets of a known lens: image height h = f (t + a t^3 + b t^5) over t = tan(angle).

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

} // namespace camgeomtest
