#pragma once

#include <QtGlobal>

namespace TUNEBENCH {

// One extra light source: its white gains, its point on the AWB graph, status and radius.
struct Tbx3ALightSource {
    quint16 whiteRGain = 0;
    quint16 whiteBGain = 0;
    quint16 x = 0;
    quint16 y = 0;
    quint8 status = 0; // 0 idle, 1 add, 2 delete
    quint8 radius = 0;
};

struct Tbx3AGraphPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// What the AWB graph draws, x an R/G and y a B/G ratio, both scaled by 256.
struct Tbx3AAwbGraphData {
    static constexpr int MAX_POINTS = 1024;
    static constexpr int LIGHT_SOURCES = 4;

    bool extraLightEnable = false;
    quint16 yMax = 0; // the white zone
    quint16 xMin = 0;
    quint16 xMax = 0;
    quint16 yMin = 0;
    Tbx3AGraphPoint lowerBand[MAX_POINTS] = {};
    int lowerCount = 0;
    Tbx3AGraphPoint centreCurve[MAX_POINTS] = {};
    int centreCount = 0;
    Tbx3AGraphPoint upperBand[MAX_POINTS] = {};
    int upperCount = 0;
    quint16 curveLeftLimit = 0;
    quint16 curveRightLimit = 0;
    Tbx3ALightSource lightSources[LIGHT_SOURCES] = {};
};

} // namespace TUNEBENCH
