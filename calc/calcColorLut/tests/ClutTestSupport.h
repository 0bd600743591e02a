#pragma once

/* Small fixtures shared by the calcColorLut tests. */

#include "clut_types.h"

#include <opencv2/core.hpp>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

namespace cluttest {

/* The JFIF YUV-to-RGB matrix with zero offsets, five values per row as the plug-in passes it. */
inline clut_colors JfifInverse()
{
    return {{1.0, 0.0, 1.402, 0.0, 0.0}, {1.0, -0.34414, -0.71414, 0.0, 0.0}, {1.0, 1.772, 0.0, 0.0, 0.0}};
}

/* A power-law encoding curve of 1025 entries scaled to largest (entry i = (i/1024)^(1/gamma)). */
inline std::vector<double> EncodingCurve(double gamma, double largest = 1.0)
{
    std::vector<double> curve(1025);
    for (int i = 0; i < 1025; ++i)
        curve[i] = largest * pow(i / 1024.0, 1.0 / gamma);
    return curve;
}

/* Uniform three-plane image of rows x columns with one value per plane. */
template <typename T>
std::vector<std::vector<std::vector<T>>> Planes(size_t rows, size_t columns, T v0 = T(), T v1 = T(), T v2 = T())
{
    return {std::vector<std::vector<T>>(rows, std::vector<T>(columns, v0)),
            std::vector<std::vector<T>>(rows, std::vector<T>(columns, v1)),
            std::vector<std::vector<T>>(rows, std::vector<T>(columns, v2))};
}

template <size_t Size>
void SetField(char (&field)[Size], const std::string &text)
{
    memset(field, 0, Size);
    memcpy(field, text.data(), std::min(text.size(), Size - 1));
}

/* Means of a colour list of the 0 ... 1 range encoded through a power curve into 0 ... 255. */
inline double Encode(double linear, double gamma)
{
    return 255.0 * pow(linear, 1.0 / gamma);
}

} // namespace cluttest
