/*
 * Checks the colour error figures of a 24-patch chart, the HSL, HSV and signal-to-noise formulas,
 * and the reference Lab values read from and saved to the settings file. Charts are drawn from the
 * reference colours of QValueMan, measured back as patch means and passed to
 * ColorAlg::CalcCIEInstance, which fills the six error series of the same record. QValueMan is one
 * instance shared by the tests, so reference values set in one test stay until they are loaded
 * again. The fixture moves into an empty folder first, because the settings are found through the
 * current folder.
 */
#include "names/TbxColorValueKeys.h"
#include "toolkit/CIEColor.h"
#include "toolkit/ColorAlg.h"
#include "toolkit/QValueMan.h"
#include "util/INIAgent.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using namespace ColorBase;

namespace {

// Runs each test in an empty folder, so that ./Config.ini is the test's own.
class ChartStats : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The current folder belongs to the whole process, so the old one is remembered before the
        // change.
        previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    // Runs before the members are destroyed, so the temporary folder is no longer the current one
    // when QTemporaryDir removes it.
    void TearDown() override { QDir::setCurrent(previous); }

    QTemporaryDir dir;
    QString previous;
};

const int kPatch = 20;

// The reference chart drawn as 4 rows of 6 patches, then read back as patch means.
void RenderAndMeasure(CcInstS &inst)
{
    QImage chart(6 * kPatch, 4 * kPatch, QImage::Format_RGB32);
    QPainter painter(&chart);
    for (int i = 0; i < CC_PATCH_NUM; ++i) {
        float r = 0, g = 0, b = 0;
        QValueMan::GetInstance()->GetDefaultRGB(i, r, g, b);
        // Six patches to a row: patch 7 goes to column 7 % 6 = 1 and row 7 / 6 = 1, so its corner
        // is at pixel (20, 20). The 24 rectangles cover the whole image, which starts out
        // uninitialised.
        painter.fillRect((i % 6) * kPatch, (i / 6) * kPatch, kPatch, kPatch, QColor::fromRgbF(r, g, b));
    }
    painter.end();
    for (int i = 0; i < CC_PATCH_NUM; ++i) {
        double sum[3] = {0, 0, 0};
        // A margin of 2 pixels on each side is left out, so 16 by 16 pixels count for each patch.
        for (int y = 2; y < kPatch - 2; ++y) {
            for (int x = 2; x < kPatch - 2; ++x) {
                const QRgb px = chart.pixel((i % 6) * kPatch + x, (i / 6) * kPatch + y);
                sum[0] += qRed(px);
                sum[1] += qGreen(px);
                sum[2] += qBlue(px);
            }
        }
        // 256 pixels times the largest channel value: a patch of pure 255 sums to 65280 and gives
        // exactly 1.0.
        const double n = (kPatch - 4) * (kPatch - 4) * 255.0;
        inst.patch[i].r = static_cast<float>(sum[0] / n);
        inst.patch[i].g = static_cast<float>(sum[1] / n);
        inst.patch[i].b = static_cast<float>(sum[2] / n);
    }
}

// The order is fixed, first the three 1976 series and then the three 2000 ones, and k must be 0 to
// 5. The pointers lead into inst, so they show the latest calculation.
CcCieS *Series(CcInstS &inst, int k)
{
    CcCieS *all[6] = {&inst.cie1976, &inst.cie1976Corr, &inst.cie1976Full,
                      &inst.cie2000, &inst.cie2000Corr, &inst.cie2000Full};
    return all[k];
}

} // namespace

TEST_F(ChartStats, MeasuredEqualToReferenceGivesZeroAndOneShiftedPatchTakesTheMaximum)
{
    QValueMan *values = QValueMan::GetInstance();
    ASSERT_TRUE(values->Initialize());
    CcInstS inst;
    std::memset(&inst, 0, sizeof(inst));
    RenderAndMeasure(inst);
    // The measured colours become the reference.
    for (int i = 0; i < CC_PATCH_NUM; ++i) {
        // The image keeps 8 bits a channel, so the measured patches differ slightly from the
        // reference they were drawn from. Storing their own Lab values as the reference removes
        // that difference, and each error must come out as zero.
        float L = 0, a = 0, b = 0;
        CIEColor::Rgb2LabColor({inst.patch[i].r, inst.patch[i].g, inst.patch[i].b}, L, a, b, CC_MODE_SRGB);
        values->SetDefaultLAB(i, L, a, b, CC_MODE_SRGB);
    }
    ColorAlg::CalcCIEInstance(inst, CC_MODE_SRGB);
    EXPECT_FLOAT_EQ(inst.satRatio, 1.0f);
    for (int k = 0; k < 6; ++k) {
        const CcCieS *s = Series(inst, k);
        for (float v : s->value)
            EXPECT_NEAR(v, 0.0f, 1e-4) << "series " << k;
        EXPECT_NEAR(s->mean, 0.0f, 1e-4);
        EXPECT_NEAR(s->sigma, 0.0f, 1e-4);
    }
    EXPECT_FLOAT_EQ(inst.referenceLab[12][0], inst.measuredLab[12][0]);

    // The red value is capped at 1 to stay a valid colour. Together with the cut in blue, the
    // shift is large enough to make patch 7 the maximum of all six series.
    inst.patch[7].r = std::min(1.0f, inst.patch[7].r + 0.15f);
    inst.patch[7].b *= 0.7f;
    ColorAlg::CalcCIEInstance(inst, CC_MODE_SRGB);
    for (int k = 0; k < 6; ++k) {
        const CcCieS *s = Series(inst, k);
        EXPECT_EQ(s->maxIndex, 7) << "series " << k;
        EXPECT_GT(s->mean, 0.0f);
        EXPECT_NE(s->minIndex, 7);
    }
    // The full figure may not fall below the plain one, and 1e-4 only allows for float rounding.
    EXPECT_GT(inst.cie1976Full.value[7], inst.cie1976.value[7] - 1e-4f);
}

TEST_F(ChartStats, ExtremesMeanAndRms)
{
    CcInstS inst;
    std::memset(&inst, 0, sizeof(inst));
    // All zero: the smallest is patch 0 and the largest index keeps what the record held.
    inst.cie1976.maxIndex = 5;
    // Set by hand, because CalculateCIE1976 is called here without CalcCIEInstance, which
    // otherwise fills the ratio in.
    inst.satRatio = 1.0f;
    ColorAlg::CalculateCIE1976(inst);
    EXPECT_EQ(inst.cie1976.maxIndex, 5);
    EXPECT_EQ(inst.cie1976.minIndex, 0);

    // Two patches with the same largest error: the lower index.
    inst.measuredLab[4][1] = 3.0f;
    // Against a zero reference both patches have an error of 3, as the sign drops out. Only a
    // strictly larger value may replace the maximum, so patch 4 stays.
    inst.measuredLab[9][1] = -3.0f;
    ColorAlg::CalculateCIE1976(inst);
    EXPECT_EQ(inst.cie1976.maxIndex, 4);
    EXPECT_NEAR(inst.cie1976.mean, 6.0f / 24, 1e-6);
    // Sigma is the root of the mean square and not the spread around the mean: (9 + 9) / 24 =
    // 0.75, whose root is about 0.866.
    EXPECT_NEAR(inst.cie1976.sigma, std::sqrt(18.0f / 24), 1e-6);

    CcCieS s;
    for (float &v : s.value)
        v = 2.0f;
    // Twenty-four equal values tell the two definitions apart: the root mean square is 2, while a
    // standard deviation would be 0.
    ColorAlg::CalcSigma(s);
    ColorAlg::CalcMean(s);
    EXPECT_FLOAT_EQ(s.sigma, 2.0f);
    EXPECT_FLOAT_EQ(s.mean, 2.0f);
}

TEST_F(ChartStats, HslHsvAndSnr)
{
    // The starting values show which outputs a call writes. For black the lightness is set to 0,
    // but the saturation keeps its 42.
    float h = 0, s = 42, l = -1;
    ColorAlg::CalculateHSL({0, 0, 0}, h, s, l);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(s, 42.0f);
    ColorAlg::CalculateHSL({0.8f, 0.8f, 0.8f}, h, s, l);
    EXPECT_FLOAT_EQ(l, 0.8f);
    EXPECT_EQ(s, 0.0f);
    // White is an edge case of its own, as the usual divisor for light colours, 2 - max - min,
    // becomes 0.
    ColorAlg::CalculateHSL({1, 1, 1}, h, s, l);
    EXPECT_EQ(s, 0.0f);
    // Max 0.6 and min 0.2 give lightness 0.8 / 2 = 0.4 and saturation 0.4 / 0.8 = 0.5. Red is the
    // largest and the other two are equal, so the hue is 0.
    ColorAlg::CalculateHSL({0.6f, 0.2f, 0.2f}, h, s, l);
    EXPECT_FLOAT_EQ(l, 0.4f);
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_FLOAT_EQ(h, 0.0f);

    float v = -1;
    // Unlike the HSL call, this one does write a saturation of 0 for black.
    ColorAlg::CalculateHSV({0, 0, 0}, h, s, v);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(v, 0.0f);
    // Green is the largest: saturation is 0.6 / 0.8 = 0.75 and hue is 120 + 60 * (0.4 - 0.2) / 0.6
    // = 140 degrees.
    ColorAlg::CalculateHSV({0.2f, 0.8f, 0.4f}, h, s, v);
    EXPECT_FLOAT_EQ(v, 0.8f);
    EXPECT_FLOAT_EQ(s, 0.75f);
    EXPECT_NEAR(h, 140.0f, 1e-4);

    CcSnrS snr;
    std::memset(&snr, 0, sizeof(snr));
    // The ratio is 20 * log10((level - black) / sigma). Channel 0 gives 190 / 1.9 = 100, so 40 dB,
    // and channel 3 gives 80 / 8 = 10, so 20 dB. Channel 1 has no signal and channel 2 no noise,
    // and both must report 0 and not an infinity.
    const qint32 level[4] = {200, 50, 80, 90};
    const qint32 black[4] = {10, 50, 0, 10};
    const float sigma[4] = {1.9f, 1.0f, 0.0f, 8.0f};
    for (int k = 0; k < 4; ++k) {
        snr.level[k] = level[k];
        snr.black[k] = black[k];
        snr.sigma[k] = sigma[k];
    }
    ColorAlg::CalculateWBSNR(snr);
    EXPECT_NEAR(snr.snr[0], 40.0f, 1e-3);
    EXPECT_EQ(snr.snr[1], 0.0f);
    EXPECT_EQ(snr.snr[2], 0.0f);
    EXPECT_NEAR(snr.snr[3], 20.0f, 1e-3);
}

TEST_F(ChartStats, ColorCheckerSettingsOverridesAreClamped)
{
    struct Case {
        int patch;
        const char *text;
        float expected[3]; // NaN: the built-in value
    };
    const float builtin = std::numeric_limits<float>::quiet_NaN();
    // L is held to 0 to 100, a and b to -128 to 127, so 120,200,-300 becomes 100, 127, -128. A
    // text without exactly three finite numbers is dropped as a whole: its good pieces are not
    // used either.
    const Case cases[] = {
        {0, "120,200,-300", {100, 127, -128}},
        {1, "1,2", {builtin, builtin, builtin}},
        {2, "1,2,3,4", {builtin, builtin, builtin}},
        {3, "-5,-129,128", {0, -128, 127}},
        // A piece that is no finite number keeps the patch's built-in value.
        {4, "x,5.5,-6", {builtin, builtin, builtin}},
        {5, "1,,3", {builtin, builtin, builtin}},
        {6, "nan,1,2", {builtin, builtin, builtin}},
        {7, "50,inf,2", {builtin, builtin, builtin}},
        {8, "50,1,1e999", {builtin, builtin, builtin}},
        {9, "12abc,1,2", {builtin, builtin, builtin}},
        {10, "50,0x,2", {builtin, builtin, builtin}},
        {11, "50,1;5,2", {builtin, builtin, builtin}},
    };
    // Keys count from 1 while patches count from 0. The entries must be written before Initialize,
    // which reads them.
    for (const Case &c : cases)
        INIAgent::WriteIni(TBX_STD_LAB_GROUP, TBX_STD_LAB_KEY.arg(c.patch + 1), QString::fromLatin1(c.text), QString());

    QValueMan *values = QValueMan::GetInstance();
    ASSERT_TRUE(values->Initialize());
    for (const Case &c : cases) {
        float lab[3] = {0, 0, 0};
        values->GetDefaultLAB(c.patch, lab[0], lab[1], lab[2]);
        for (int k = 0; k < 3; ++k) {
            // NaN is unequal to itself, so the marker has to be tested with isnan.
            const float want = std::isnan(c.expected[k]) ? QValueMan::IMATEST_STD_LAB[c.patch][k] : c.expected[k];
            EXPECT_FLOAT_EQ(lab[k], want) << c.text;
        }
    }
    // Display RGB follows the Lab values in sRGB.
    float r = -1, g = -1, b = -1, rr = 0, gg = 0, bb = 0;
    // Patch 12 is the first one the cases above leave alone, so it still holds its built-in Lab
    // value.
    values->GetDefaultRGB(12, r, g, b);
    CIEColor::Lab2RgbColor({29.62f, 21.43f, -49.03f}, rr, gg, bb, CC_MODE_SRGB);
    EXPECT_FLOAT_EQ(r, rr);
    EXPECT_FLOAT_EQ(g, gg);
    EXPECT_FLOAT_EQ(b, bb);

    // Out-of-range indexes leave the outputs as they were.
    float L = 7, a = 8, bl = 9;
    // 24 is one past the last patch, and -1 is the nearest index below the first.
    values->GetDefaultLAB(24, L, a, bl);
    values->GetDefaultLAB(-1, L, a, bl);
    EXPECT_EQ(L, 7.0f);
    EXPECT_EQ(a, 8.0f);
    EXPECT_EQ(bl, 9.0f);

    // Saved values come back on the next start.
    values->SetDefaultLAB(10, 12.5f, -3.25f, 4.75f, CC_MODE_SRGB);
    values->SaveDefaultLAB();
    // Patch 10 is stored under number 11 with six decimals a value, replacing the unusable text
    // written for it above.
    EXPECT_EQ(INIAgent::ReadIni(TBX_STD_LAB_GROUP, QStringLiteral("StdLAB_11"), QString(), 64, QString()),
              QStringLiteral("12.500000,-3.250000,4.750000"));
    // The preset changes the values in memory but not the saved entry, so the Initialize below
    // brings 12.5 back.
    values->LoadPreset(QValueMan::STD_COLOR_SET_IMATEST);
    values->GetDefaultLAB(10, L, a, bl);
    EXPECT_FLOAT_EQ(L, 72.44f);
    ASSERT_TRUE(values->Initialize());
    values->GetDefaultLAB(10, L, a, bl);
    EXPECT_FLOAT_EQ(L, 12.5f);
    EXPECT_FLOAT_EQ(a, -3.25f);
    EXPECT_FLOAT_EQ(bl, 4.75f);
}

TEST_F(ChartStats, CalculationsOnEightThreadsGiveTheOneThreadExtremes)
{
    // Eight charts, each with another patch shifted furthest: its own maximum.
    std::vector<CcInstS> charts(8);
    for (size_t k = 0; k < charts.size(); ++k) {
        // The whole record is zeroed, padding included, because the records are later compared
        // byte by byte.
        std::memset(&charts[k], 0, sizeof(CcInstS));
        RenderAndMeasure(charts[k]);
        // Chart k has its largest shift at patch 3k and a smaller one at 3k + 1, at most patches
        // 21 and 22. The charts have different maxima, so scratch data shared between threads
        // would show as another chart's index.
        charts[k].patch[3 * k].r = std::min(1.0f, charts[k].patch[3 * k].r + 0.3f);
        charts[k].patch[3 * k + 1].b *= 0.8f;
    }
    // A copy is calculated on one thread to give the expected records, while charts keeps the
    // untouched inputs for the threads.
    std::vector<CcInstS> alone = charts;
    for (CcInstS &inst : alone)
        ColorAlg::CalcCIEInstance(inst, CC_MODE_SRGB);
    for (size_t k = 0; k < alone.size(); ++k)
        EXPECT_EQ(alone[k].cie1976.maxIndex, int(3 * k));

    std::atomic<int> differing{0};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < charts.size(); ++t) {
        // The thread number is captured by value, as the loop changes it while the threads already
        // run.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                // The start is offset by the thread number, so threads in the same round work on
                // different charts. In 200 rounds each thread goes through the eight charts 25
                // times.
                const size_t k = (t + size_t(round)) % charts.size();
                // The calculation writes into its record, so each round starts from a fresh copy
                // of the input.
                CcInstS inst = charts[k];
                ColorAlg::CalcCIEInstance(inst, CC_MODE_SRGB);
                // Equal bytes are required, with no tolerance: the same input must give the same
                // floats on whichever thread it runs.
                if (std::memcmp(&inst, &alone[k], sizeof(CcInstS)) != 0)
                    ++differing;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(differing.load(), 0) << "calculations unlike the one-thread ones";
}
