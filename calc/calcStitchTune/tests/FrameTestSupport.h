#pragma once

// Small frames filled by functions of the sample position, for the warping and joining tests.

#include "yuv_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace stitchtest {

using sample_of = std::function<int(int column, int row)>;

inline std::uint8_t &sample(const stitchtune::yuv_frame &f, int plane, int column, int row)
{
    return f.plane(plane)[std::size_t(row) * std::size_t(f.stride(plane)) + std::size_t(column)];
}

// Y, U and V from their functions (chroma at chroma positions).
inline void fill_frame(stitchtune::yuv_frame &f, const sample_of &y, const sample_of &u, const sample_of &v)
{
    for (int r = 0; r < f.height(); ++r)
        for (int c = 0; c < f.width(); ++c)
            sample(f, 0, c, r) = std::uint8_t(y(c, r));
    for (int r = 0; r < f.chroma_height(); ++r)
        for (int c = 0; c < f.chroma_width(); ++c) {
            sample(f, 1, c, r) = std::uint8_t(u(c, r));
            sample(f, 2, c, r) = std::uint8_t(v(c, r));
        }
}

inline sample_of constant(int value)
{
    return [value](int, int) { return value; };
}

} // namespace stitchtest
