#pragma once

// Gaussian smoothing of small histograms at one-bin spacing: out[i] = sum over j of
// K(|i - j|) in[j].
//   cyclic:    K(d) = phi(min(d, n - d)), phi the standard normal density; the kernel wraps.
//   one-sided: K(d) = exp(-d^2 / 2) / Z, Z the sum of exp(-d^2 / 2) over d = 0 .. n - 1, so
//              that K(0) + ... + K(n - 1) = 1; nothing wraps.
// out and in may be the same array.

#include <array>

namespace panocalib {

using Histogram32 = std::array<double, 32>;
using Histogram64 = std::array<double, 64>;

void smooth_histogram_32(Histogram32 &out, const Histogram32 &in, bool cyclic);
void smooth_histogram_64(Histogram64 &out, const Histogram64 &in, bool cyclic);

} // namespace panocalib
