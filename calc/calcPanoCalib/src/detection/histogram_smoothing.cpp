/*
 * Convolves 32- or 64-bin histograms with Gaussian kernels that are built on first use, one for
 * each size and mode, and then shared by later calls.
 */
#include "detection/histogram_smoothing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace panocalib {

namespace {

template <std::size_t N>
std::array<double, N> cyclic_kernel()
{
    const double norm = 1.0 / std::sqrt(2.0 * M_PI);
    std::array<double, N> k{};
    for (std::size_t d = 0; d < N; ++d) {
        // Takes the shorter way round the ring: for N = 32, bins 0 and 31 are 1 apart.
        const double t = double(std::min(d, N - d));
        k[d] = norm * std::exp(-t * t / 2.0);
    }
    return k;
}

template <std::size_t N>
std::array<double, N> one_sided_kernel()
{
    std::array<double, N> k{};
    double z = 0.0;
    for (std::size_t d = 0; d < N; ++d) {
        // The casts come before the negation because d is unsigned.
        k[d] = std::exp(-double(d) * double(d) / 2.0);
        z += k[d];
    }
    // Z is about 1.753, so an all-ones histogram stays 1 at the end bins but rises to about 1.43
    // in the middle.
    for (double &v : k)
        v /= z;
    return k;
}

template <std::size_t N>
void smooth(std::array<double, N> &out, const std::array<double, N> &in, const std::array<double, N> &kernel)
{
    // Each output bin needs the unsmoothed input, so writing straight to out would corrupt a call
    // where out is in.
    std::array<double, N> result{};
    for (std::size_t i = 0; i < N; ++i) {
        double sum = 0.0;
        for (std::size_t j = 0; j < N; ++j)
            sum += kernel[i > j ? i - j : j - i] * in[j];
        result[i] = sum;
    }
    out = result;
}

} // namespace

void smooth_histogram_32(Histogram32 &out, const Histogram32 &in, bool cyclic)
{
    static const Histogram32 cyclic32 = cyclic_kernel<32>();
    static const Histogram32 one_sided32 = one_sided_kernel<32>();
    smooth(out, in, cyclic ? cyclic32 : one_sided32);
}

void smooth_histogram_64(Histogram64 &out, const Histogram64 &in, bool cyclic)
{
    static const Histogram64 cyclic64 = cyclic_kernel<64>();
    static const Histogram64 one_sided64 = one_sided_kernel<64>();
    smooth(out, in, cyclic ? cyclic64 : one_sided64);
}

} // namespace panocalib
