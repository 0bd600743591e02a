#pragma once

// Flat-field Bayer frames rendered with a known per-channel fall-off for the lens-shading
// tests: channel c (R 0, Gr 1, Gb 2, B 3, at the pixels whose code bayer ^ (row parity x 2
// + column parity) is c) holds black[c] + level[c] x (1 - depth[c] rho^2) plus noise,
// where rho is the distance from the channel's centre divided by the largest distance from
// that centre to a frame corner. Header-only test support.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace shadingtest {

// A small deterministic generator (splitmix64) with Box-Muller normals, so that every
// build renders the same frames.
class Noise
{
public:
    explicit Noise(uint64_t seed) : state(seed) {}
    double Uniform()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;
    }
    double Normal()
    {
        const double r = std::sqrt(-2.0 * std::log(Uniform()));
        return r * std::cos(6.283185307179586 * Uniform());
    }

private:
    uint64_t state;
};

struct Channel {
    double level = 2000.0;   // signal above black at the centre
    double depth = 0.5;      // fall-off at the farthest corner
    double centreX = -1.0;   // pixels; negative: the frame centre
    double centreY = -1.0;
    int black = 0;
};

struct FlatField {
    int width = 640;
    int height = 480;
    int bayer = 0;
    int rawBit = 12;
    double noise = 0.0; // standard deviation of the added noise, in codes
    uint64_t seed = 1;
    Channel channel[4];

    static int Code(int bayer, int x, int y) { return bayer ^ (((y & 1) << 1) | (x & 1)); }

    double CentreX(int c) const { return channel[c].centreX < 0 ? width / 2.0 : channel[c].centreX; }
    double CentreY(int c) const { return channel[c].centreY < 0 ? height / 2.0 : channel[c].centreY; }

    // The noise-free fall-off of channel c at pixel (x, y): 1 at its centre.
    double FallOff(int c, double x, double y) const
    {
        const double cx = CentreX(c);
        const double cy = CentreY(c);
        const double fx = std::max(cx, width - cx);
        const double fy = std::max(cy, height - cy);
        const double rho2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (fx * fx + fy * fy);
        return 1.0 - channel[c].depth * rho2;
    }

    // Noise-free sample at (x, y), before black.
    double Signal(int x, int y) const
    {
        const int c = Code(bayer, x, y);
        return channel[c].level * FallOff(c, x, y);
    }

    std::vector<uint16_t> Render() const
    {
        Noise rng(seed);
        const double top = (1 << rawBit) - 1;
        std::vector<uint16_t> frame(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int c = Code(bayer, x, y);
                double value = channel[c].black + Signal(x, y);
                if (noise > 0.0)
                    value += noise * rng.Normal();
                frame[static_cast<size_t>(y) * width + x] = static_cast<uint16_t>(std::clamp(std::lround(value), 0L, long(top)));
            }
        }
        return frame;
    }
};

// Mean of channel c's samples minus black over the cells [x0, x1) x [y0, y1).
inline double BlockMean(const std::vector<uint16_t> &frame, const FlatField &scene, int c, int x0, int y0, int x1, int y1)
{
    const int rowOffset = ((c ^ scene.bayer) >> 1) & 1;
    const int colOffset = (c ^ scene.bayer) & 1;
    double sum = 0.0;
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            sum += frame[static_cast<size_t>(2 * y + rowOffset) * scene.width + 2 * x + colOffset] - scene.channel[c].black;
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

} // namespace shadingtest
