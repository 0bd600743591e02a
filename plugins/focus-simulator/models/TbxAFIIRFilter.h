#pragma once

#include "widgets/TbxChartCurve.h"

#include <array>

// The horizontal IIR sharpness filter: G0 .. G6, SHIFT0 .. SHIFT3, EN1 .. EN3 (and two carried
// values), its amplitude response in dB, the chart curve, the band and the IIR shift that the
// last calculation returned.
struct TbxAFIIRFilter
{
    static constexpr int PARAMS = 16;
    static constexpr int TABLE_PARAMS = 14;
    static constexpr int POINTS = 4096;
    // Responses below this are off the IIR chart.
    static constexpr float FLOOR_DB = -55.0f;

    TbxAFIIRFilter();
    // A reference snapshot: parameters, response, band and a copy of the curve's points; its
    // IIR shift starts at 0.
    TbxAFIIRFilter(const TbxAFIIRFilter &other);
    TbxAFIIRFilter &operator=(const TbxAFIIRFilter &) = delete;

    const int *GetParams() const { return params.data(); }
    // The index clamped to 0 .. 15.
    int GetParam(int index) const;
    // The index clamped to 0 .. 15, the value to the range of its parameter.
    void SetParam(int index, int value);
    // The 14 parameters of the table entry of the band; nothing changes without one.
    void GenerateFromFreq(float low, float high);
    TbxChartCurve *GetCurve() { return &curve; }
    // The points from 0 .. 0.5 (wide band) or 0 .. 0.25 (narrow band).
    void UpdateCurve();
    bool IsWideBand() const { return wideBand; }
    void SetWideBand(bool wide) { wideBand = wide; }
    int GetIIRShift() const { return iirShift; }
    void SetIIRShift(int shift) { iirShift = shift; }

    std::array<int, PARAMS> params{};
    std::array<float, POINTS> response{};
    TbxChartCurve curve;
    bool wideBand = false;
    int iirShift = 0;
};
