#pragma once

// A 12-bit Bayer frame of a checker chart whose R and B planes are the G plane magnified
// about the frame centre: the R sample of pixel p sees the chart at c + (p - c) / mR, so R
// features lie (mR - 1) |p - c| farther out than in G (B likewise). Samples are area
// integrals of the chart over each pixel.

#include <cstdint>
#include <vector>

namespace gcactest {

struct CheckerScene {
    int width = 512;
    int height = 384;
    int bayer = 0;
    double period = 24.0;   // checker square edge, pixels
    double phaseX = 5.0;    // chart offset, pixels
    double phaseY = 0.0;    // 0: the middle row crosses the middle of a square
    double low = 400.0;
    double high = 3200.0;
    int black = 64;
    double blur = 3.0;      // width of a box blur of the chart's edges (the lens), pixels; 0: sharp
    double redShift = 2.0;  // outward displacement of R at the left and right edges, pixels
    double blueShift = 1.5;

    double CentreX() const { return width / 2.0; }
    double CentreY() const { return height / 2.0; }
    double Magnification(double shift) const { return 1.0 + shift / CentreX(); }

    // Outward displacement of a colour at pixel centre (x + 0.5, y + 0.5), pixels.
    double DisplacementX(double shift, double x) const { return (Magnification(shift) - 1.0) * (x + 0.5 - CentreX()); }

    // Mean of the chart over [x0, x1] x [y0, y1] (chart coordinates).
    double ChartMean(double x0, double x1, double y0, double y1) const;
    std::vector<uint16_t> Render() const;
};

// Position where a profile crosses level between columns from and to (linear between
// samples); negative when there is none.
double CrossingNear(const std::vector<double> &profile, int from, int to, double level);

} // namespace gcactest
