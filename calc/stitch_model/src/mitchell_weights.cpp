#include "mitchell_weights.h"

#include <cstddef>

namespace stitchmodel {

namespace {

// The single-precision values nearest -7/18, -10/3, 16/9, 7/6 and 8/9.
constexpr float K1 = -7.0f / 18.0f;
constexpr float K2 = -10.0f / 3.0f;
constexpr float K3 = 16.0f / 9.0f;
constexpr float K4 = 7.0f / 6.0f;
constexpr float K5 = 8.0f / 9.0f;

void weights_of(float t, float *w)
{
    const float b = t + 1.0f;
    const float w0 = ((K1 * b * b * b + (b + b) * b) + K2 * b) + K3;
    const float w1 = ((K4 * t * t * t + (-2.0f * t) * t) + 0.0f * t) + K5;
    const float s = 1.0f - t;
    const float w2 = 0.0f * s + ((-2.0f * s) * s + K4 * s * s * s) + K5;
    w[0] = w0;
    w[1] = w1;
    w[2] = w2;
    w[3] = 1.0f - (w2 + (w1 + w0));
}

} // namespace

void mitchell_weights(const float *positions, int columns, int rows, int component, float *weights)
{
    for (int r = 0; r < rows; ++r)
        for (int j = 0; j < columns; ++j) {
            const std::size_t at = std::size_t(r) * std::size_t(columns) + std::size_t(j);
            weights_of(positions[at * 2 + std::size_t(component)], weights + at * 4);
        }
}

} // namespace stitchmodel
