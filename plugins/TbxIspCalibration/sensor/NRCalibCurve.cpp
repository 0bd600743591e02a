/*
 * Sorts the curve's parallel arrays by ISO through one index order.
 */
#include "sensor/NRCalibCurve.h"

#include <algorithm>
#include <numeric>

void NRCalibCurve::Sort()
{
    const int n = std::clamp(count, 0, Capacity);
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b_) { return iso[a] < iso[b_]; });
    // Reading from a copy keeps rows intact while the arrays are overwritten; equal ISOs keep
    // their order.
    const NRCalibCurve copy = *this;
    for (int i = 0; i < n; ++i) {
        iso[i] = copy.iso[order[size_t(i)]];
        k[i] = copy.k[order[size_t(i)]];
        b[i] = copy.b[order[size_t(i)]];
    }
}
