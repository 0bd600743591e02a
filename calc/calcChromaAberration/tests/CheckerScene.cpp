#include "CheckerScene.h"

#include <cmath>

namespace gcactest {

namespace {

// Integral of a +-1 square wave of the given half period from 0 to u.
double SquareIntegral(double u, double period)
{
    const double k = std::floor(u / period);
    const double r = u - k * period;
    return (static_cast<long long>(k) % 2 == 0) ? r : period - r;
}

// Integral of SquareIntegral from 0 to u: a period of two squares adds period^2.
double SquareIntegral2(double u, double period)
{
    const double pairs = std::floor(u / (2 * period));
    const double r = u - pairs * 2 * period;
    const double part = r <= period ? r * r / 2 : period * period / 2 + 2 * period * (r - period) - (r * r - period * period) / 2;
    return pairs * period * period + part;
}

// Mean over [a, b] of the square wave, box-blurred over `blur` first.
double SquareMean(double a, double b, double period, double blur)
{
    if (blur <= 0.0)
        return (SquareIntegral(b, period) - SquareIntegral(a, period)) / (b - a);
    const double h = blur / 2;
    const double sum = SquareIntegral2(b + h, period) - SquareIntegral2(b - h, period) - SquareIntegral2(a + h, period) +
                       SquareIntegral2(a - h, period);
    return sum / (blur * (b - a));
}

} // namespace

double CheckerScene::ChartMean(double x0, double x1, double y0, double y1) const
{
    // The chart starts a square at the centre row shifted by half a square, so that the
    // middle row runs through square centres.
    const double offsetY = CentreY() + period / 2.0 + phaseY + 8 * period;
    const double offsetX = phaseX + 8 * period;
    const double product =
        SquareMean(x0 + offsetX, x1 + offsetX, period, blur) * SquareMean(y0 + offsetY, y1 + offsetY, period, blur);
    return low + (high - low) * (1.0 + product) / 2.0;
}

std::vector<uint16_t> CheckerScene::Render() const
{
    std::vector<uint16_t> frame(static_cast<size_t>(width) * height);
    const double cx = CentreX();
    const double cy = CentreY();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int code = bayer ^ (((y & 1) << 1) | (x & 1));
            double m = 1.0;
            if (code == 0)
                m = Magnification(redShift);
            else if (code == 3)
                m = Magnification(blueShift);
            const double value = ChartMean(cx + (x - cx) / m, cx + (x + 1 - cx) / m, cy + (y - cy) / m, cy + (y + 1 - cy) / m);
            frame[static_cast<size_t>(y) * width + x] = static_cast<uint16_t>(std::lround(value) + black);
        }
    }
    return frame;
}

double CrossingNear(const std::vector<double> &profile, int from, int to, double level)
{
    for (int i = from; i < to && i + 1 < static_cast<int>(profile.size()); ++i) {
        const double a = profile[i] - level;
        const double b = profile[i + 1] - level;
        if (a == 0.0)
            return i;
        if ((a < 0) != (b < 0))
            return i + a / (a - b);
    }
    return -1.0;
}

} // namespace gcactest
