#pragma once

#include <QtGlobal>

#include <utility>
#include <vector>

// The K curve of a noise calibration: per ISO the k and b of its photon-transfer line (rows
// 0 .. count - 1 belong together), and the points of the library's chart.
struct NRCalibCurve
{
    static constexpr int Capacity = 1024;

    qint32 count = 0;
    qint32 iso[Capacity] = {};
    float k[Capacity] = {};
    float b[Capacity] = {};
    std::vector<std::pair<int, double>> plotPoints;

    void Clear() { *this = NRCalibCurve(); }
    // Rows 0 .. count - 1 in ascending ISO order, whole rows moved.
    void Sort();
};
