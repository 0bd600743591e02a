#pragma once

#include "manager/TbxFAStatistics.h"

#include <QByteArray>

#include <opencv2/core.hpp>

// What the board's AF block reports for a frame of 8-bit luma: the grid cut into rows x columns
// zones, and per zone the mean absolute responses of fixed high-pass filters (H1 and V1 of
// [-1 2 -1], H2 and V2 of [-1 0 2 0 -1], each times 16, horizontal and vertical), the mean luma
// Y and HlCnt, the pixels above 230. Both zone arrays hold the same records.
QByteArray FAStatisticsOf(const cv::Mat &luma, quint32 mode = 1, int rows = FA_ZONE_ROWS,
                          int columns = FA_ZONE_COLUMNS);

// One zone's record as FAStatisticsOf computes it, for the zone's pixels.
TbxFAZoneMetrics FAZoneMetricsOf(const cv::Mat &zone);
