#pragma once

#include "widgets/TbxChartCurve.h"

#include <array>

// The vertical five-tap FIR sharpness filter: its taps as the board takes them, its amplitude
// response in dB at normalised frequency i / 4096 and the chart curve drawing it.
struct TbxAFFIRFilter
{
    static constexpr int TAPS = 5;
    static constexpr int POINTS = 4096;
    static constexpr int TAP_MIN = -32;
    static constexpr int TAP_MAX = 31;
    // Responses below this are off the FIR chart.
    static constexpr float FLOOR_DB = -25.0f;

    TbxAFFIRFilter();
    // A reference snapshot: the taps, the response and a copy of the curve's points.
    TbxAFFIRFilter(const TbxAFFIRFilter &other);
    TbxAFFIRFilter &operator=(const TbxAFFIRFilter &) = delete;

    const int *GetParams() const { return taps.data(); }
    int GetParam(int index) const { return taps[size_t(index)]; }
    // Index 0 .. 4, the value clamped to -32 .. 31; other indexes are ignored.
    void SetParam(int index, int value);
    // The taps of the table entry of the band; nothing changes without one.
    void GenerateFromFreq(float low, float high);
    TbxChartCurve *GetCurve() { return &curve; }
    void UpdateCurve();

    std::array<int, TAPS> taps{};
    std::array<float, POINTS> response{};
    TbxChartCurve curve;
};
