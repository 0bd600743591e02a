// The colour matrix data block: the board's fixed-point form of a matrix, the corrected
// preview against values computed here, and the patch measurement.

#include "CcmTestKit.h"

#include "ccm/CCMCalibData.h"
#include "ccm/CCMCalibManager.h"
#include "ccm/CCMCalibUnit.h"
#include "rawlist/TbxCalibManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Returns the manager's own data block, not a copy: what a test changes here stays until ResetCcm
// runs in TearDown.
CCMCalibData &Data()
{
    return CCMCalibManager::GetInstance()->GetCalibData();
}

class CcmDataTest : public ::testing::Test
{
protected:
    void TearDown() override { ccmkit::ResetCcm(); }
};

TEST_F(CcmDataTest, FixedRowsSumTo256WithSignMagnitudeWords)
{
    // fixed holds signed units of 1/256. hex holds the same number as a word with bit 15 for the
    // sign and the magnitude below it, so -77 becomes 0x804d and not a two's complement value.
    struct Case {
        double row[3];
        qint32 fixed[3];
        qint32 hex[3];
    };
    // Rows are scaled by their own sum before rounding: 0.1 of 0.3 is a third, 85.33 of 256 each,
    // rounded to 85 three times. That makes 255, and the missing unit goes to the first column,
    // giving 86, 85, 85.
    const Case cases[] = {
        {{1.5, -0.3, -0.2}, {384, -77, -51}, {0x0180, 0x804d, 0x8033}},
        {{1.2, -0.1, -0.1}, {308, -26, -26}, {308, 0x801a, 0x801a}},
        {{-1.0, 1.5, 0.5}, {-256, 384, 128}, {0x8100, 384, 128}},
        {{0.0, 1.0, 0.0}, {0, 256, 0}, {0, 256, 0}},
        // The missing unit goes to the column with the largest excess, ties to the lower one.
        {{0.1, 0.1, 0.1}, {86, 85, 85}, {86, 85, 85}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row[0]);
        // The row under test replaces the middle row of an identity matrix, so results are read
        // from index 3 on and the other rows need no correction.
        double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::copy(c.row, c.row + 3, m + 3);
        qint32 fixed[9], hex[9];
        ASSERT_TRUE(CCMCalibData::FixedMatrix(m, fixed, hex));
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(fixed[3 + j], c.fixed[j]) << j;
            EXPECT_EQ(hex[3 + j], c.hex[j]) << j;
        }
        // The first row must keep its own 256, whatever the middle row needed.
        EXPECT_EQ(fixed[0], 256);
    }
}

TEST_F(CcmDataTest, ARowSummingToZeroOrNotFiniteHasNoFixedForm)
{
    CCMCalibParam &p = Data().GetParam();
    const double good[9] = {1.5, -0.3, -0.2, 0, 1, 0, 0, 0, 1};
    std::copy(good, good + 9, p.ccm);
    p.useManualCcm = false;
    // Valid fixed forms have to exist first, otherwise the later checks could not tell kept values
    // from ones that were never set.
    ASSERT_TRUE(Data().CalcFixedCCM());
    // The middle row sums to zero, so it cannot be scaled to a sum of 256. The first row is valid
    // and would give 256 in place of 384 if rows were stored before all of them had passed.
    const double zeroRow[9] = {1, 0, 0, 0.5, -0.5, 0, 0, 0, 1};
    std::copy(zeroRow, zeroRow + 9, p.ccm);
    EXPECT_FALSE(Data().CalcFixedCCM());
    EXPECT_EQ(p.ccmFixed[0], 384) << "nothing changed";
    // Makes the same middle row not a number, the second way to have no fixed form.
    p.ccm[4] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(Data().CalcFixedCCM());
    // Still the word for -0.3 of the good matrix, so the hex forms are kept as well as the signed
    // ones.
    EXPECT_EQ(p.ccmFixedHex[1], 0x804d);
}

TEST_F(CcmDataTest, TheManualMatrixFillsOnlyItsOwnFixedForms)
{
    CCMCalibParam &p = Data().GetParam();
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double manual[9] = {1.2, -0.1, -0.1, 0, 1, 0, 0, 0, 1};
    std::copy(identity, identity + 9, p.ccm);
    std::copy(manual, manual + 9, p.manualCcm);
    p.useManualCcm = false;
    ASSERT_TRUE(Data().CalcFixedCCM());
    // The flag picks which matrix is converted and which pair of result arrays receives it.
    p.useManualCcm = true;
    ASSERT_TRUE(Data().CalcFixedCCM());
    // Would be 308 if the manual run had written into the automatic matrix's result.
    EXPECT_EQ(p.ccmFixed[0], 256);
    EXPECT_EQ(p.manualCcmFixed[0], 308);
    EXPECT_EQ(p.manualCcmFixedHex[1], 0x801a);
}

// The expected corrected byte triple of one pixel, computed step by step as the board's
// preview pipeline does.
void Expected(const CCMCalibParam &p, const quint8 in[3], quint8 out[3])
{
    // Each stage cuts the fraction off and limits to 0..255 before the next one starts. With a
    // dGain of 1300, 200 becomes 253.9 and then 253; a gain of 1.4 makes that 354.2, limited to
    // 255. Rounding, or clamping only at the end, would give other bytes.
    const auto clamp = [](double v) { return quint8(std::clamp(std::trunc(v), 0.0, 255.0)); };
    // Pixels are stored blue, green, red, while the gains and the matrix work on red, green, blue.
    // The last loop turns the order back.
    double rgb[3] = {double(in[2]), double(in[1]), double(in[0])};
    for (double &v : rgb)
        v = clamp(v * (p.dGain / 1024.0));
    rgb[0] = clamp(rgb[0] * p.wbGain[0]);
    rgb[1] = clamp(rgb[1] * p.wbGain[1]);
    // Blue uses gain 3; gain 2 is left out.
    rgb[2] = clamp(rgb[2] * p.wbGain[3]);
    const double *m = p.useManualCcm ? p.manualCcm : p.ccm;
    double mixed[3];
    for (int r = 0; r < 3; ++r)
        mixed[r] = clamp(m[3 * r] * rgb[0] + m[3 * r + 1] * rgb[1] + m[3 * r + 2] * rgb[2]);
    for (int c = 0; c < 3; ++c) {
        const int n = p.ispGammaCount;
        // Spreads 0..255 over the n - 1 intervals of the table, to interpolate between two
        // neighbours. A full 255 lands exactly on the last entry, which has no right neighbour, so
        // that case returns 255 without reading past the table.
        const double pos = (n - 1) * (mixed[c] / 255.0);
        const int i = int(std::floor(pos));
        const double t = i < n - 1 ? 255.0 * (p.ispGamma[i] + (p.ispGamma[i + 1] - p.ispGamma[i]) * (pos - i)) : 255.0;
        out[2 - c] = clamp(t);
    }
}

TEST_F(CcmDataTest, TheCorrectedImageFollowsGainsMatrixAndGammaPerPixel)
{
    TbxCalibRGBBuffer &shared = TbxCalibManager::GetInstance()->m_preview;
    ASSERT_TRUE(shared.Create(7, 5, 32));
    quint8 *bytes = shared.GetData();
    for (int i = 0; i < 7 * 5; ++i) {
        // The three channels step by different amounts and wrap at 256, so swapped channels or
        // shifted pixels would not match.
        bytes[4 * i] = quint8((i * 37) % 256);
        bytes[4 * i + 1] = quint8((i * 91 + 13) % 256);
        bytes[4 * i + 2] = quint8((i * 53 + 200) % 256);
        bytes[4 * i + 3] = quint8(0xA5);
    }
    // A white pixel reaches the top of the range: its red comes to 265 after the matrix, is
    // limited to 255 and takes the last gamma entry.
    bytes[0] = bytes[1] = bytes[2] = 255;
    // Has to follow Create, as the corrected buffer is later expected to match the preview's size.
    ASSERT_TRUE(Data().SetCurRaw(nullptr));
    CCMCalibParam &p = Data().GetParam();
    p.dGain = 1300;
    p.wbGain[0] = 1.4;
    p.wbGain[1] = 1.0;
    p.wbGain[2] = 7.0; // takes no part
    p.wbGain[3] = 0.8;
    const double m[9] = {1.5, -0.3, -0.2, -0.25, 1.4, -0.15, 0.05, -0.45, 1.4};
    std::copy(m, m + 9, p.ccm);
    p.useManualCcm = false;
    double gamma[CCM_GAMMA_ENTRIES];
    for (int i = 0; i < CCM_GAMMA_ENTRIES; ++i)
        gamma[i] = std::pow(i / 1024.0, 1 / 2.2);
    // The table must be in place before Expected runs, as it reads the curve and its count from
    // the same parameters.
    ASSERT_TRUE(Data().SetISPGammaTable(0, gamma, CCM_GAMMA_ENTRIES));

    ASSERT_TRUE(Data().MakeCorrectedImage());
    EXPECT_TRUE(Data().IsCorrected());
    const quint8 *out = Data().GetCorrectedBuffer().GetData();
    for (int i = 0; i < 7 * 5; ++i) {
        quint8 want[3];
        Expected(p, bytes + 4 * i, want);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(int(out[4 * i + c]), int(want[c])) << "pixel " << i << " byte " << c;
        EXPECT_EQ(out[4 * i + 3], 0xA5) << "the fourth byte is copied";
    }

    // A shared preview smaller than the corrected buffer: nothing is made.
    Data().SetCorrected(false);
    ASSERT_TRUE(shared.Create(3, 3, 32));
    EXPECT_FALSE(Data().MakeCorrectedImage());
    // The flag was lowered by hand just before, so this shows that the failed call does not raise
    // it again.
    EXPECT_FALSE(Data().IsCorrected());
}

TEST_F(CcmDataTest, PatchMeansAreClippedToTheImageAndGreysGiveTheGains)
{
    TbxCalibRGBBuffer &shared = TbxCalibManager::GetInstance()->m_preview;
    ASSERT_TRUE(shared.Create(10, 8, 32));
    for (int y = 0; y < 8; ++y) {
        // Red depends only on the column and green only on the row, so the expected means can be
        // worked out by hand and show which pixels were taken.
        for (int x = 0; x < 10; ++x)
            shared.SetRgbAt(y * 10 + x, quint8(10 * x), quint8(20 + y), quint8(100));
    }
    // Rectangles are left, top, right, bottom, with right and bottom excluded. The default 0, 0,
    // 2, 2 covers four pixels with means 5, 20.5 and 100.
    qint32 rects[24][4] = {};
    for (auto &r : rects) {
        r[0] = 0;
        r[1] = 0;
        r[2] = 2;
        r[3] = 2;
    }
    const qint32 outside[4] = {8, 6, 14, 12}; // clipped to x 8..9, y 6..7
    std::copy(outside, outside + 4, rects[0]);
    // Left equals right, so no pixel is inside; the means must come out as 0 and not as a division
    // by zero.
    const qint32 empty[4] = {3, 3, 3, 5};
    std::copy(empty, empty + 4, rects[1]);
    Data().MeasurePatches(rects);
    const CCMCalibParam &p = Data().GetParam();
    // Columns 8 and 9 hold red 80 and 90, rows 6 and 7 hold green 26 and 27. Dividing by the
    // unclipped area would give a much lower mean.
    EXPECT_DOUBLE_EQ(p.patchRgb[0][0], 85.0);
    EXPECT_DOUBLE_EQ(p.patchRgb[0][1], 26.5);
    EXPECT_DOUBLE_EQ(p.patchRgb[0][2], 100.0);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(p.patchRgb[1][c], 0.0);
    EXPECT_DOUBLE_EQ(p.patchRgb[2][0], 5.0);
    // Gains bring red and blue to the green mean: 20.5 / 5 = 4.1 and 20.5 / 100 = 0.205. Both
    // green gains stay at 1.
    EXPECT_DOUBLE_EQ(p.wbGain[0], 20.5 / 5.0);
    EXPECT_DOUBLE_EQ(p.wbGain[3], 20.5 / 100.0);
    EXPECT_EQ(p.wbGain[1], 1.0);
    EXPECT_EQ(p.wbGain[2], 1.0);
}

TEST_F(CcmDataTest, TablesAndPatchSettersKeepToTheirRanges)
{
    CCMCalibData &data = Data();
    data.SetRefLab(3, 50, 1, 2);
    // Patches run from 0 to 23. The setters return nothing, so an index on either side has to be
    // dropped without touching memory.
    data.SetRefLab(24, 1, 1, 1);
    data.SetRefLab(-1, 1, 1, 1);
    EXPECT_EQ(data.GetParam().refLab[3][0], 50.0);
    data.SetPatchWeight(23, 4.0);
    data.SetPatchWeight(24, 9.0);
    EXPECT_EQ(data.GetParam().patchWeight[23], 4.0);
    const double table[3] = {0.0, 0.5, 1.0};
    ASSERT_TRUE(data.SetTargetGammaTable(0, table, 3));
    EXPECT_EQ(data.GetParam().targetGammaCount, 3);
    // The array has three values, so the count must be refused before any entry is read. The
    // earlier table stays in force.
    EXPECT_FALSE(data.SetTargetGammaTable(0, table, CCM_GAMMA_CAPACITY + 1));
    EXPECT_EQ(data.GetParam().targetGammaCount, 3);

    // A new unit starts unselected and in group 0, whatever the other arguments are, and takes the
    // reference values along with the parameters.
    CCMCalibUnit unit(nullptr, data.GetParam(), 1, 2, 1);
    EXPECT_FALSE(unit.IsSelected());
    EXPECT_EQ(unit.GetGroup(), 0);
    EXPECT_EQ(unit.GetTargetGamma(), 2);
    EXPECT_EQ(unit.GetData().refLab[3][0], 50.0);
}

} // namespace
