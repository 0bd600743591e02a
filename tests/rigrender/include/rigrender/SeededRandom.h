#pragma once

// The renderer's own pseudo-random generator (xoshiro256** seeded through splitmix64), so
// that the same seed gives the same numbers on every build and standard library.

#include <cstdint>

namespace rigrender {

class SeededRandom
{
public:
    explicit SeededRandom(std::uint64_t seed);
    // A generator for one stream of a seed (a camera, an image row ...).
    static SeededRandom forStream(std::uint64_t seed, std::uint64_t stream, std::uint64_t substream = 0);

    std::uint64_t next();
    double uniform();                    // [0, 1)
    double uniform(double lo, double hi); // [lo, hi)
    int below(int count);                // 0 .. count - 1
    double gaussian();                   // mean 0, deviation 1 (polar method)

private:
    std::uint64_t s_[4];
    double spare_ = 0.0;
    bool hasSpare_ = false;
};

} // namespace rigrender
