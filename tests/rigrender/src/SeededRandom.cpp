/*
 * Produces a repeatable sequence of pseudo-random numbers from a 64-bit seed. splitMix spreads the
 * seed over the state words, next() steps them as xoshiro256** does, and the uniform, integer and
 * normal draws are built on next(). The same seed with the same order of calls gives the same
 * values.
 */
#include "rigrender/SeededRandom.h"

#include <cmath>

namespace rigrender {

namespace {

std::uint64_t splitMix(std::uint64_t &state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

} // namespace

SeededRandom::SeededRandom(std::uint64_t seed)
{
    std::uint64_t state = seed;
    for (std::uint64_t &word : s_)
        word = splitMix(state);
}

SeededRandom SeededRandom::forStream(std::uint64_t seed, std::uint64_t stream, std::uint64_t substream)
{
    std::uint64_t state = seed;
    std::uint64_t mixed = splitMix(state);
    // Mixing between the two inputs makes their order matter: stream 1, substream 2 is not stream
    // 2, substream 1.
    state = mixed ^ (stream * 0xD1B54A32D192ED03ULL);
    mixed = splitMix(state);
    state = mixed ^ (substream * 0x8CB92BA72F3D8DD7ULL);
    return SeededRandom(splitMix(state));
}

std::uint64_t SeededRandom::next()
{
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

double SeededRandom::uniform()
{
    // The top 53 bits fit a double exactly, so the result lies in [0, 1).
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double SeededRandom::uniform(double lo, double hi)
{
    return lo + (hi - lo) * uniform();
}

int SeededRandom::below(int count)
{
    // This path consumes no draw.
    if (count <= 1)
        return 0;
    return static_cast<int>(uniform() * count);
}

double SeededRandom::gaussian()
{
    if (hasSpare_) {
        hasSpare_ = false;
        return spare_;
    }
    double u, v, s;
    do {
        u = 2.0 * uniform() - 1.0;
        v = 2.0 * uniform() - 1.0;
        // The loop's test keeps zero away from the logarithm and the division.
        s = u * u + v * v;
    } while (s >= 1.0 || s == 0.0);
    const double factor = std::sqrt(-2.0 * std::log(s) / s);
    spare_ = v * factor;
    hasSpare_ = true;
    return u * factor;
}

} // namespace rigrender
