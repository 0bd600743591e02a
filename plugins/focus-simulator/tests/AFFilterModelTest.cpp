/*
 * Checks the FIR and IIR filter models without a manager, page or board: how parameters are
 * clamped, how a table entry reaches a filter, and which points a response puts on the curve. The
 * curve test writes the response array directly and calls UpdateCurve before it reads the points
 * back.
 */
#include "TbxAFFIRFilter.h"
#include "TbxAFIIRFilter.h"
#include "TbxAFTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

std::vector<TbxChartCurve::KeyPoint> Points(TbxChartCurve &curve)
{
    std::vector<TbxChartCurve::KeyPoint> points;
    // GetCurPoint moves on at each call, so without this a second reading would start where the
    // last one ended.
    curve.ResetPointer();
    while (const TbxChartCurve::KeyPoint *point = curve.GetCurPoint())
        points.push_back(*point);
    return points;
}

TEST(AFFilterModels, SetParamClampsByIndex)
{
    TbxAFFIRFilter fir;
    const struct {
        int index, value, at, stored;
    } firCases[] = {{2, 40, 2, 31}, {2, -40, 2, -32}, {4, 7, 4, 7}};
    for (const auto &c : firCases) {
        fir.SetParam(c.index, c.value);
        EXPECT_EQ(fir.GetParam(c.at), c.stored) << c.index << "," << c.value;
    }
    // Indices 5 and -1 lie outside the five taps and must change nothing. The IIR filter below
    // instead moves such an index to the nearest end: 20 writes parameter 15, -4 writes parameter
    // 0.
    const std::array<int, 5> before = fir.taps;
    fir.SetParam(5, 9);
    fir.SetParam(-1, 9);
    EXPECT_EQ(fir.taps, before);

    TbxAFIIRFilter iir;
    const struct {
        int index, value, at, stored;
    } iirCases[] = {{0, 300, 0, 255},   {0, -3, 0, 0},     {3, -600, 3, -512}, {6, 600, 6, 511},
                    {8, 20, 8, 15},     {10, -1, 10, 0},   {12, 7, 12, 1},     {12, -3, 12, 0},
                    {14, 9999, 14, 9999}, {20, 5, 15, 5},  {-4, 77, 0, 77}};
    for (const auto &c : iirCases) {
        iir.SetParam(c.index, c.value);
        EXPECT_EQ(iir.GetParam(c.at), c.stored) << c.index << "," << c.value;
    }
    EXPECT_EQ(iir.GetParam(99), iir.GetParam(15));
    EXPECT_EQ(iir.GetParam(-5), iir.GetParam(0));
}

TEST(AFFilterModels, GenerateCopiesTheTableEntry)
{
    TbxAFFIRFilter fir;
    // On the FIR grid, 1.05 + 0.5 and 2.05 + 0.5 are cut to L = 1 and H = 2.
    fir.GenerateFromFreq(0.105f, 0.205f);
    EXPECT_EQ(fir.taps, (std::array<int, 5>{20, 16, 0, -16, -20}));
    fir.GenerateFromFreq(0.5f, 0.54f);
    EXPECT_EQ(fir.taps, (std::array<int, 5>{20, 16, 0, -16, -20})) << "equal edges keep the taps";

    TbxAFIIRFilter iir;
    // A table entry has 14 parameters, 0 to 13, so generating must leave 14 and 15 alone.
    iir.SetParam(14, 1234);
    iir.SetParam(15, -9);
    iir.GenerateFromFreq(0.20f, 0.40f);
    const std::array<int, 16> expected = {204, 335, -357, 0, 0, 162, -303, 5, 0, 0, 2, 1, 0, 1, 1234, -9};
    EXPECT_EQ(iir.params, expected);
    // Both edges round to index 12, which is no band, so the filter stays as it was.
    iir.GenerateFromFreq(0.12005f, 0.12005f);
    EXPECT_EQ(iir.params, expected);
}

TEST(AFFilterModels, CurvesSkipTheFloorAndKeepTheirLook)
{
    TbxAFFIRFilter fir;
    EXPECT_EQ(fir.GetCurve()->color, QColor(192, 0, 0));
    fir.response.fill(-25.5f);
    fir.UpdateCurve();
    EXPECT_EQ(fir.GetCurve()->GetKeyPtNum(), 0);
    fir.response.fill(-25.0f);
    // NaN compares false with the floor and is kept.
    fir.response[7] = std::numeric_limits<float>::quiet_NaN();
    fir.response[8] = -30.0f;
    fir.UpdateCurve();
    std::vector<TbxChartCurve::KeyPoint> points = Points(*fir.GetCurve());
    ASSERT_EQ(points.size(), 4095u) << "-25 dB stays, NaN stays, -30 dB goes";
    EXPECT_TRUE(std::isnan(points[7].y));
    // Point 8 was dropped, so the ninth point drawn is response index 9.
    EXPECT_FLOAT_EQ(points[8].x, 9 / 4096.0f);
    EXPECT_FLOAT_EQ(points.back().x, 4095 / 4096.0f);

    TbxAFIIRFilter iir;
    iir.response.fill(0.0f);
    iir.response[100] = -56.0f;
    iir.UpdateCurve();
    points = Points(*iir.GetCurve());
    ASSERT_EQ(points.size(), 4095u);
    EXPECT_NEAR(points.back().x, 0.2499, 1e-4);
    EXPECT_EQ(points.back().y, 0.0f);
    iir.SetWideBand(true);
    // A shift other than 0 shows that the copy does not take it over.
    iir.SetIIRShift(9);
    iir.UpdateCurve();
    EXPECT_NEAR(Points(*iir.GetCurve()).back().x, 0.4999, 1e-4);

    // A snapshot keeps its own points, its band and starts without a shift.
    TbxAFIIRFilter snapshot(iir);
    EXPECT_EQ(snapshot.GetCurve()->color, QColor(224, 224, 224));
    EXPECT_TRUE(snapshot.IsWideBand());
    EXPECT_EQ(snapshot.GetIIRShift(), 0);
    iir.response.fill(-60.0f);
    iir.UpdateCurve();
    EXPECT_EQ(iir.GetCurve()->GetKeyPtNum(), 0);
    EXPECT_EQ(snapshot.GetCurve()->GetKeyPtNum(), 4095);
    TbxAFFIRFilter firSnapshot(fir);
    fir.response.fill(-40.0f);
    fir.UpdateCurve();
    EXPECT_EQ(firSnapshot.GetCurve()->GetKeyPtNum(), 4095);
    EXPECT_EQ(firSnapshot.taps, fir.taps);
}

} // namespace
