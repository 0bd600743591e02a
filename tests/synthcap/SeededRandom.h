#pragma once

#include <cstdint>

namespace synthcap {

// A seeded generator (xoshiro256**, state from SplitMix64) with its own
// samplers, so that one seed gives the same numbers on every build: the
// standard library's distributions differ between implementations.
class SeededRandom
{
public:
    explicit SeededRandom(std::uint64_t seed);
    // An independent stream for (seed, a, b), for instance (seed, frame, row).
    static SeededRandom Stream(std::uint64_t seed, std::uint64_t a, std::uint64_t b);

    std::uint64_t Next();
    // Uniform in [0, 1) with 53 random bits.
    double Uniform();
    // Standard normal (Marsaglia's polar method).
    double Normal();
    // Poisson with mean lambda >= 0: multiplication of uniforms below 10,
    // Hoermann's transformed rejection (PTRS) above.
    std::uint64_t Poisson(double lambda);

private:
    std::uint64_t PoissonSmall(double lambda);
    std::uint64_t PoissonLarge(double lambda);

    std::uint64_t m_state[4];
    bool m_hasSpare = false;
    double m_spare = 0.0;
};

// log(k!) without the C library's lgamma: a table below 10, Stirling's series above.
double LogFactorial(std::uint64_t k);

} // namespace synthcap
