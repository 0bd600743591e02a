#pragma once

// The bicubic kernel of the model's warp: Mitchell-Netravali with B = C = 1/3, evaluated in
// single precision in a fixed order of operations.

namespace stitchmodel {

// The single-precision values nearest -7/18, -10/3, 16/9, 7/6 and 8/9.
constexpr float kMitchellK1 = -7.0f / 18.0f;
constexpr float kMitchellK2 = -10.0f / 3.0f;
constexpr float kMitchellK3 = 16.0f / 9.0f;
constexpr float kMitchellK4 = 7.0f / 6.0f;
constexpr float kMitchellK5 = 8.0f / 9.0f;

// The four weights of the fraction t; Value is float or a vector of floats evaluated lane by
// lane in the same order.
template <class Value>
inline __attribute__((always_inline)) void mitchell_taps(Value t, Value &w0, Value &w1, Value &w2, Value &w3)
{
    const Value b = t + 1.0f;
    w0 = ((kMitchellK1 * b * b * b + (b + b) * b) + kMitchellK2 * b) + kMitchellK3;
    w1 = ((kMitchellK4 * t * t * t + (-2.0f * t) * t) + 0.0f * t) + kMitchellK5;
    const Value s = 1.0f - t;
    w2 = 0.0f * s + ((-2.0f * s) * s + kMitchellK4 * s * s * s) + kMitchellK5;
    w3 = 1.0f - (w2 + (w1 + w0));
}

// For every position (r, j) of a rows x columns grid of (x, y) pairs, the four weights of the
// fraction t = positions[(r x columns + j) x 2 + component] (0 <= t < 1) into
// weights[(r x columns + j) x 4 + 0..3]: the taps one before, at, one after and two after
// the base sample.
void mitchell_weights(const float *positions, int columns, int rows, int component, float *weights);

} // namespace stitchmodel
