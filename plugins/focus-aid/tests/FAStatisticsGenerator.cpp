/*
 * Turns a frame of luma into the bytes of an AF statistics block. FAStatisticsOf cuts the frame
 * into zones and hands each to FAZoneMetricsOf, which filters the pixels and brings every figure
 * into 16 bits through Saturated. The returned array is a copy, so it outlives the local block.
 */
#include "FAStatisticsGenerator.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr double GAIN = 16.0;
constexpr int HIGHLIGHT = 230;

// Clamps before narrowing, so 70000 becomes 65535 and does not wrap to 4464.
quint16 Saturated(double value) { return quint16(std::clamp(std::lround(value), 0L, 65535L)); }

// The mean absolute response of the kernel over the zone, inside its borders.
double MeanResponse(const cv::Mat &zone, const cv::Mat &kernel)
{
    cv::Mat response;
    cv::filter2D(zone, response, CV_32F, kernel, cv::Point(-1, -1), 0, cv::BORDER_REFLECT);
    return cv::mean(cv::abs(response))[0];
}

} // namespace

TbxFAZoneMetrics FAZoneMetricsOf(const cv::Mat &zone)
{
    const cv::Mat narrow = (cv::Mat_<float>(1, 3) << -1, 2, -1);
    const cv::Mat wide = (cv::Mat_<float>(1, 5) << -1, 0, 2, 0, -1);
    cv::Mat grey;
    // The conversion also makes a separate matrix. filter2D on a part of a larger matrix reads the
    // neighbouring pixels beyond its edge; on the copy it reflects the zone's own.
    zone.convertTo(grey, CV_32F);
    TbxFAZoneMetrics metrics{};
    metrics.h1 = Saturated(GAIN * MeanResponse(grey, narrow));
    metrics.v1 = Saturated(GAIN * MeanResponse(grey, narrow.t()));
    metrics.h2 = Saturated(GAIN * MeanResponse(grey, wide));
    metrics.v2 = Saturated(GAIN * MeanResponse(grey, wide.t()));
    metrics.y = Saturated(cv::mean(grey)[0]);
    metrics.hlCnt = Saturated(cv::countNonZero(zone > HIGHLIGHT));
    return metrics;
}

QByteArray FAStatisticsOf(const cv::Mat &luma, quint32 mode, int rows, int columns)
{
    TbxFAStatistics block{};
    block.mode = mode;
    block.rows = quint16(rows);
    block.columns = quint16(columns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Each edge is computed from the whole size, so zones meet without gaps: 100 pixels in
            // 17 columns give widths of 5 and 6.
            const cv::Rect zone(column * luma.cols / columns, row * luma.rows / rows,
                                (column + 1) * luma.cols / columns - column * luma.cols / columns,
                                (row + 1) * luma.rows / rows - row * luma.rows / rows);
            const TbxFAZoneMetrics metrics = FAZoneMetricsOf(luma(zone));
            block.first[row * columns + column] = metrics;
            block.second[row * columns + column] = metrics;
        }
    }
    return QByteArray(reinterpret_cast<const char *>(&block), sizeof(block));
}
