/*
 * Expands one 64-bit seed into four state words and turns them into uniform, normal and Poisson
 * samples. Each sampler draws through Next, and some take a varying number of draws, so the order
 * of calls decides the results, and an extra draw shifts everything after it. Stream avoids that
 * coupling by deriving a separate generator from a seed and two indices.
 */
#include "SeededRandom.h"

#include <cmath>

namespace synthcap {

namespace {

// The mix is one to one, so the constructor's four calls give four different words and the state
// cannot start as all zeros, from which Next would never escape.
std::uint64_t SplitMix64(std::uint64_t &x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// k must be 1 to 63: with 0 the right shift would be by 64, which is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

} // namespace

SeededRandom::SeededRandom(std::uint64_t seed)
{
    std::uint64_t x = seed;
    for (auto &s : m_state)
        s = SplitMix64(x);
}

SeededRandom SeededRandom::Stream(std::uint64_t seed, std::uint64_t a, std::uint64_t b)
{
    std::uint64_t x = seed;
    std::uint64_t mixed = SplitMix64(x);
    // The indices enter in separate rounds with different multipliers, so a and b are not
    // interchangeable.
    x = mixed ^ (a * 0xD1B54A32D192ED03ULL);
    mixed = SplitMix64(x);
    x = mixed ^ (b * 0x8CB92BA72F3D8DD7ULL);
    return SeededRandom(SplitMix64(x));
}

std::uint64_t SeededRandom::Next()
{
    const std::uint64_t result = Rotl(m_state[1] * 5, 7) * 9;
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = Rotl(m_state[3], 45);
    return result;
}

// Dropping 11 bits leaves 53, and the divisor is 2^53, so the largest result is 1 - 2^-53 and
// never 1.
double SeededRandom::Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

double SeededRandom::Normal()
{
    // Each accepted pair yields two normals; the second is kept here, so every other call takes no
    // draws.
    if (m_hasSpare) {
        m_hasSpare = false;
        return m_spare;
    }
    double u, v, s;
    do {
        u = 2.0 * Uniform() - 1.0;
        v = 2.0 * Uniform() - 1.0;
        // Zero must be rejected too, since s goes into both the logarithm and the division.
        s = u * u + v * v;
    } while (s >= 1.0 || s == 0.0);
    const double f = std::sqrt(-2.0 * std::log(s) / s);
    m_spare = v * f;
    m_hasSpare = true;
    return u * f;
}

std::uint64_t SeededRandom::Poisson(double lambda)
{
    // The negated test also sends NaN to 0.
    if (!(lambda > 0.0))
        return 0;
    return lambda < 10.0 ? PoissonSmall(lambda) : PoissonLarge(lambda);
}

std::uint64_t SeededRandom::PoissonSmall(double lambda)
{
    const double limit = std::exp(-lambda);
    std::uint64_t k = 0;
    double product = Uniform();
    // With lambda 2 the limit is about 0.135: uniforms 0.5, 0.4 and 0.6 give products 0.5, 0.2 and
    // 0.12, so k is 2.
    while (product > limit) {
        ++k;
        product *= Uniform();
    }
    return k;
}

std::uint64_t SeededRandom::PoissonLarge(double lambda)
{
    const double slam = std::sqrt(lambda);
    const double loglam = std::log(lambda);
    const double b = 0.931 + 2.53 * slam;
    const double a = -0.059 + 0.02483 * b;
    const double invalpha = 1.1239 + 1.1328 / (b - 3.4);
    const double vr = 0.9277 - 3.6224 / (b - 2.0);
    for (;;) {
        const double u = Uniform() - 0.5;
        const double v = Uniform();
        const double us = 0.5 - std::fabs(u);
        const double k = std::floor((2.0 * a / us + b) * u + lambda + 0.43);
        if (us >= 0.07 && v <= vr)
            return static_cast<std::uint64_t>(k);
        // This must precede the cast below, as a negative k has no unsigned value. It also catches
        // u = -0.5, where us is 0 and k becomes minus infinity.
        if (k < 0.0 || (us < 0.013 && v > us))
            continue;
        const double lhs = std::log(v) + std::log(invalpha) - std::log(a / (us * us) + b);
        const double rhs = -lambda + k * loglam - LogFactorial(static_cast<std::uint64_t>(k));
        if (lhs <= rhs)
            return static_cast<std::uint64_t>(k);
    }
}

double LogFactorial(std::uint64_t k)
{
    static const double table[10] = {0.0,
                                     0.0,
                                     0.69314718055994531,
                                     1.79175946922805500,
                                     3.17805383034794562,
                                     4.78749174278204599,
                                     6.57925121201010100,
                                     8.52516136106541430,
                                     10.60460290274525023,
                                     12.80182748008146961};
    // The table covers small k, where the series is least accurate and k = 0 would divide by zero.
    if (k < 10)
        return table[k];
    // Stirling's series for log Gamma(n + 1), n = k.
    const double n = static_cast<double>(k);
    const double inv = 1.0 / n;
    const double inv2 = inv * inv;
    const double series = inv * (1.0 / 12.0 - inv2 * (1.0 / 360.0 - inv2 * (1.0 / 1260.0 - inv2 / 1680.0)));
    return (n + 0.5) * std::log(n) - n + 0.91893853320467274 + series;
}

} // namespace synthcap
