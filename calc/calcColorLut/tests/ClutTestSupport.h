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

/* An image of flat patches of 8-bit RGB colours in rows of `columns`, each patch `size`
 * pixels square; rects are their inner parts (a margin of 3 pixels), counted from 1 with
 * both ends included. */
struct Chart {
    cv::Mat image; /* B, G, R */
    clut_int_rows rects;
};

inline Chart MakeChart(const std::vector<std::vector<int>> &rgb, int columns = 6, int size = 16)
{
    const int rows = (static_cast<int>(rgb.size()) + columns - 1) / columns;
    Chart chart{cv::Mat(rows * size, columns * size, CV_8UC3, cv::Scalar(0, 0, 0)), {}};
    for (size_t p = 0; p < rgb.size(); ++p) {
        const int x = static_cast<int>(p) % columns * size;
        const int y = static_cast<int>(p) / columns * size;
        chart.image(cv::Rect(x, y, size, size)).setTo(cv::Scalar(rgb[p][2], rgb[p][1], rgb[p][0]));
        chart.rects.push_back({x + 4, y + 4, x + size - 3, y + size - 3});
    }
    return chart;
}

/* A few chart colours: primaries, secondaries, greys and skin tones. */
inline std::vector<std::vector<int>> ChartColours()
{
    return {{200, 40, 40}, {40, 180, 60}, {50, 60, 210}, {220, 200, 40}, {190, 60, 170}, {60, 190, 200},
            {230, 230, 230}, {128, 128, 128}, {40, 40, 40}, {200, 150, 120}, {120, 80, 60}, {90, 120, 160}};
}

} // namespace cluttest
