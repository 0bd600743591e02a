// The white balance manager: the curve geometry and CbCr limits on known numbers, zones of
// rendered 24-patch charts under known lights, the curve fit through the real library, the
// data file and the project element.

#include "IspCalibTestSupport.h"
#include "WbcaTestKit.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "wbca/AWBCalibManager.h"
#include "wbca/AWBCalibUnit.h"

#include "DialogAnswers.h"
#include "TestLog.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include <QFile>
#include <QSignalSpy>

#include <cstring>

#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The tests share one manager, because GetInstance returns a process-wide object. What a test
// writes into its public fields is still there for the next test unless TearDown resets it.
AWBCalibManager *Awb()
{
    return AWBCalibManager::GetInstance();
}

class AwbManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(work.IsValid()); }

    // GoogleTest runs this after each test, also when an ASSERT ended the body early, so tests
    // that change gains, curve, mode or units need no cleanup of their own.
    void TearDown() override
    {
        // Calibration and zone refresh report back by signal after their Start call returns.
        // Waiting first keeps a job still running from working on units that the lines below drop,
        // and processEvents then delivers queued signals while the units still exist.
        EXPECT_TRUE(Awb()->WaitIdle(30000));
        QCoreApplication::processEvents();
        AWBCalibManager *awb = Awb();
        awb->ClearUnits();
        awb->m_rGain = awb->m_bGain = 0;
        std::fill(std::begin(awb->m_curvePara), std::end(awb->m_curvePara), 0);
        awb->m_userGain = false;
        awb->m_mode = 0;
        awb->m_lastError.clear();
        // Reset last: units refer to their RAWs through GetRaw, so the units go before the RAW
        // list does.
        TbxCalibManager::GetInstance()->Reset();
    }

    // A unit without RAW with one zone of the given ratios.
    static AWBCalibUnit *AddRatioUnit(float rg, float bg, qint32 kelvin = 5000)
    {
        // The unit goes straight into m_units, as AddRaw needs a RAW. Its zone carries ratios but
        // no rectangle, so the unit can be placed, exported and saved but has no pixels to
        // measure.
        auto *unit = new AWBCalibUnit(nullptr);
        AWBWhiteZone zone;
        zone.rg = rg;
        zone.bg = bg;
        unit->AddZone(zone);
        unit->SetInputTemperature(kelvin);
        Awb()->m_units.append(unit);
        return unit;
    }

    // Fills the parameters from index 0 and leaves those beyond the list as they were, so three
    // values set the shape of the curve without touching the rest. The list must not be longer
    // than m_curvePara, since std::copy does not check the target.
    static void SetCurve(std::initializer_list<qint32> parameters)
    {
        std::copy(parameters.begin(), parameters.end(), Awb()->m_curvePara);
    }

    // Writes the bytes unchanged, as the file is not opened in text mode, so "\r\n" and NUL reach
    // the importer as given. Each call replaces the same awb.txt. The QFile closes on return, so
    // the content is on disk before the caller imports it.
    QString WriteText(const QByteArray &text)
    {
        const QString path = work.Path() + QStringLiteral("/awb.txt");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    WorkFolder work;
};

TEST_F(AwbManagerTest, CurveTableSamplesTheCurveWhereItsDenominatorIsPositive)
{
    // The curve is b = (256 * p1 + p0 * r) / (p2 + r), cut to a whole number. For r = 256 this is
    // (76800 + 16384) / 356 = 261.75, giving 261; for r = 0 it is 76800 / 100 = 768.
    SetCurve({64, 300, 100});
    Awb()->BuildPlanckianTable();
    ASSERT_EQ(Awb()->m_curveLength, 768);
    const std::pair<int, int> points[] = {{0, 768}, {256, 261}, {767, 145}};
    for (const auto &[r, b] : points) {
        EXPECT_EQ(Awb()->m_curveR[r], r);
        EXPECT_EQ(Awb()->m_curveB[r], b) << r;
    }
    // With p2 = -100 the denominator is positive only from r = 101. The table therefore starts
    // there and holds 767 - 101 + 1 = 667 entries, and an index into it is no longer the R value
    // itself.
    SetCurve({64, 300, -100});
    Awb()->BuildPlanckianTable();
    ASSERT_EQ(Awb()->m_curveLength, 667);
    EXPECT_EQ(Awb()->m_curveR[0], 101);
    EXPECT_EQ(Awb()->m_curveR[666], 767);
}

TEST_F(AwbManagerTest, UnitsArePlacedOnTheCurve)
{
    struct Case {
        quint16 rGain, bGain;
        float rg, bg;
        quint16 rv, bv;
        qint32 temperature, shift;
    };
    // Balanced values are gain times ratio, cut to whole numbers: 256 * 0.9 = 230.4 gives 230 and
    // 256 * 1.2 = 307.2 gives 307. Both placed points lie above the curve, the second one further
    // away, hence the larger shift.
    const Case cases[] = {
        {250, 270, 1.0f, 1.0f, 250, 270, 6101, 5},
        {256, 256, 0.9f, 1.2f, 230, 307, 6120, 24},
        // No zones: not placed.
        {256, 256, 0.0f, 0.0f, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        Awb()->ClearUnits();
        SetCurve({64, 300, 100, 2000, 128, 40000});
        Awb()->m_rGain = c.rGain;
        Awb()->m_bGain = c.bGain;
        // A ratio of 0 marks the case without zones. Its unit is appended by hand below, while
        // AddRatioUnit has already appended the other kind.
        AWBCalibUnit *unit = c.rg == 0.0f ? new AWBCalibUnit(nullptr) : AddRatioUnit(c.rg, c.bg);
        if (c.rg == 0.0f)
            Awb()->m_units.append(unit);
        Awb()->EstimateUnitTemperatures();
        EXPECT_EQ(unit->balancedR, c.rv);
        EXPECT_EQ(unit->balancedB, c.bv);
        EXPECT_EQ(unit->estimatedTemperature, c.temperature) << c.rg;
        EXPECT_EQ(unit->shift, c.shift) << c.rg;
    }
    // The first example's intermediate points.
    Awb()->ClearUnits();
    Awb()->m_rGain = 250;
    Awb()->m_bGain = 270;
    AddRatioUnit(1.0f, 1.0f);
    Awb()->EstimateUnitTemperatures();
    EXPECT_EQ(std::make_pair(Awb()->m_x, Awb()->m_y), std::make_pair(246, 265));
    // The point (246, 267) is on the curve, as (76800 + 64 * 246) / 346 = 267.5 is cut to 267.
    // From the balanced point (250, 270) it is 4 and 3 away, a distance of 5, which is the shift
    // expected in the table.
    EXPECT_EQ(std::make_pair(Awb()->m_xp, Awb()->m_yp), std::make_pair(246, 267));

    // A negative discriminant leaves the unit unplaced.
    Awb()->ClearUnits();
    // Here 256 * p1 - p0 * p2 = -768000 - 10000 is negative, so this curve rises with R where the
    // one above falls. Temperature and shift then stay 0, the same result as for a unit without
    // zones.
    SetCurve({100, -3000, 100, 2000, 128, 40000});
    AWBCalibUnit *unit = AddRatioUnit(1.0f, 1.0f);
    Awb()->EstimateUnitTemperatures();
    EXPECT_EQ(unit->estimatedTemperature, 0);
    EXPECT_EQ(unit->shift, 0);
}

TEST_F(AwbManagerTest, CbCrLimitsFollowGainAndSlope)
{
    AWBCalibManager *awb = Awb();
    awb->m_iso100Gain = 1.5;
    awb->m_slope = 6.0;
    awb->m_coolRg = 0.8;
    awb->m_coolBg = 0.35;
    awb->m_warmRg = 0.4;
    awb->m_warmBg = 0.9;
    awb->CalibrateCrCb();
    using M = AWBCalibManager;
    // At index 0 the maxima are 256 * ratio * gain and the minima 256 * ratio / gain, cut to whole
    // numbers. CrMax uses the cool R/G, 256 * 0.8 * 1.5 = 307.2, and CrMin the warm one, 256 * 0.4
    // / 1.5 = 68.3. Cb swaps the lights: warm B/G for the maximum, cool for the minimum.
    EXPECT_EQ(awb->m_cbcr[M::CrMax][0], 307);
    EXPECT_EQ(awb->m_cbcr[M::CrMin][0], 68);
    EXPECT_EQ(awb->m_cbcr[M::CbMax][0], 345);
    EXPECT_EQ(awb->m_cbcr[M::CbMin][0], 59);
    // Towards index 15 the slope widens the range on both sides. All four values fit one gain of
    // about 2.637: 204.8 * 2.637 = 540.1 and 102.4 / 2.637 = 38.8.
    EXPECT_EQ(awb->m_cbcr[M::CrMax][15], 540);
    EXPECT_EQ(awb->m_cbcr[M::CrMin][15], 38);
    EXPECT_EQ(awb->m_cbcr[M::CbMax][15], 607);
    EXPECT_EQ(awb->m_cbcr[M::CbMin][15], 33);
    // Large gains are capped.
    awb->m_iso100Gain = 256.0;
    // Uncapped, CrMax would be 256 * 0.8 * 256 = 52428, so it stops at 4095. CrMin needs no cap:
    // 102.4 / 256 = 0.4 is cut to 0.
    awb->CalibrateCrCb();
    EXPECT_EQ(awb->m_cbcr[M::CrMax][0], 4095);
    EXPECT_EQ(awb->m_cbcr[M::CbMax][15], 4095);
    EXPECT_EQ(awb->m_cbcr[M::CrMin][0], 0);

    // The spy must exist before the start, or a signal sent early would be missed. The same order
    // holds for the other spies on finished jobs below.
    QSignalSpy finished(awb, SIGNAL(AWBCalibCrCbFinished(bool)));
    awb->StartCrCbCalibration();
    ASSERT_TRUE(WaitUntil([&]() { return finished.count() == 1; }));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
}

TEST_F(AwbManagerTest, GreyPatchZonesMeasureTheRenderedRatios)
{
    for (const char *light : {"A", "TL84", "D65"}) {
        SCOPED_TRACE(light);
        for (int bits : {10, 12, 16}) {
            synthcap::Capture capture;
            // With the sensor's noise, which dithers the rounding of the darker greys.
            synthcap::SceneSpec scene = wbcakit::ChartScene(light, bits, 640, 480);
            scene.noise = synthcap::DefaultNoise(bits);
            TbxCalibRaw *raw = wbcakit::AddChartRaw(scene, work.Path(), &capture);
            ASSERT_TRUE(raw);
            AWBCalibUnit *unit = Awb()->AddRaw(raw);
            ASSERT_TRUE(unit);
            ASSERT_EQ(unit->GetZones().size(), 4);
            EXPECT_EQ(unit->GetInputTemperature(), raw->GetTemperature());
            // Zone z belongs to truth patch 19 + z, counted from 0. The last row of a 24-patch
            // chart is 18 to 23, so the four zones cover its inner greys and leave out both ends.
            for (int z = 0; z < 4; ++z) {
                const AWBWhiteZone &zone = *unit->GetZones().at(z);
                const double rg = wbcakit::TruthRg(capture.truth, 19 + z);
                const double bg = wbcakit::TruthBg(capture.truth, 19 + z);
                EXPECT_NEAR(zone.rg, rg, rg * 0.005) << bits << " zone " << z;
                EXPECT_NEAR(zone.bg, bg, bg * 0.005) << bits << " zone " << z;
            }
            // A RAW can have only one unit. The second AddRaw returns null and gives the reason in
            // m_lastError.
            EXPECT_EQ(Awb()->AddRaw(raw), nullptr);
            EXPECT_EQ(Awb()->m_lastError, QStringLiteral("'%1' is already imported.").arg(raw->GetName()));
        }
    }
    // A 140-patch chart, or a 24-patch one without its region, gets no zones.
    TbxCalibRaw *raw = wbcakit::AddChartRaw(wbcakit::ChartScene("D50"), work.Path(), nullptr);
    ASSERT_TRUE(raw);
    // The flag is cleared before AddRaw, because the zones are laid out while the RAW is added.
    // The RAW is still accepted as a unit, only with an empty zone list.
    raw->GetRoi().set = false;
    EXPECT_TRUE(Awb()->AddRaw(raw)->GetZones().isEmpty());
    raw = wbcakit::AddChartRaw(wbcakit::ChartScene("D75"), work.Path(), nullptr);
    raw->SetScene(TbxCalibRaw::SCENE_CHART140);
    EXPECT_TRUE(Awb()->AddRaw(raw)->GetZones().isEmpty());

    // A zone without pixels or outside the image.
    AWBCalibUnit *unit = Awb()->m_units.first();
    // The 7.0 is a marker that no measurement here yields, so the checks can tell ratios set to 0
    // from ratios left alone.
    float rg = 7.0f;
    float bg = 7.0f;
    AWBWhiteZone empty;
    // With left equal to right the zone is zero columns wide. MeasureZone then writes 0 to both
    // ratios.
    empty.left = empty.right = 10;
    empty.top = 10;
    empty.bottom = 20;
    unit->MeasureZone(empty, rg, bg);
    EXPECT_EQ(std::make_pair(rg, bg), std::make_pair(0.0f, 0.0f));
    rg = bg = 7.0f;
    AWBWhiteZone outside;
    // The image is 640 pixels wide, so the zone starts inside it at column 635 and runs past the
    // edge. It is not clipped to the part inside: both ratios keep their old values.
    outside.left = 635;
    outside.right = 650;
    outside.top = 0;
    outside.bottom = 4;
    unit->MeasureZone(outside, rg, bg);
    EXPECT_EQ(std::make_pair(rg, bg), std::make_pair(7.0f, 7.0f)) << "a pixel outside the image leaves the ratios";
}

// The grey zones of charts of a physical sensor at its extremes: lights of 2300 to 7500 K, ISO 100
// to 6400 with read noise of half the black level, 10 to 16 bits, dim and bright. Each zone's
// ratios lie within 0.5 % of the rendered ones plus four standard errors of the zone's means,
// also where the noise of a dim channel reaches below the black level.
TEST_F(AwbManagerTest, GreyZonesOfEverySensorExtremeMeasureTheirRatios)
{
    const struct {
        double cct;
        int bits;
        int iso;
        double exposure;
    } cases[] = {{2300, 12, 100, 0.9}, {2300, 12, 6400, 0.15}, {7500, 12, 6400, 0.15},
                 {4000, 10, 800, 0.6}, {5003, 16, 1600, 0.6},  {6504, 14, 3200, 0.3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.cct)) + " K, ISO " + std::to_string(c.iso) + ", " +
                     std::to_string(c.bits) + " bits");
        synthcap::SceneSpec scene = wbcakit::ChartScene("D65", c.bits, 640, 480);
        scene.name = "awb_" + std::to_string(int(c.cct)) + "K_iso" + std::to_string(c.iso);
        // The named light is cleared so that the scene is lit by the colour temperature of the
        // case, not by the D65 it was created with.
        scene.light.clear();
        scene.cct = c.cct;
        // Scales a black level of 64 at 12 bits to the bit depth: 16 at 10 bits, 256 at 14 and
        // 1024 at 16. The read noise below is half of it, so it stays equally strong against the
        // black level in each case.
        const double pedestal = 64.0 * std::ldexp(1.0, c.bits - 12);
        scene.black.levels = {pedestal, pedestal, pedestal, pedestal};
        scene.noise = synthcap::PhotonSensor::WithReadSigma(c.bits, 6400, pedestal / 2.0).Noise();
        scene.iso = c.iso;
        scene.exposure = c.exposure;
        synthcap::Capture capture;
        TbxCalibRaw *raw = wbcakit::AddChartRaw(scene, work.Path(), &capture);
        ASSERT_TRUE(raw);
        AWBCalibUnit *unit = Awb()->AddRaw(raw);
        ASSERT_TRUE(unit);
        ASSERT_EQ(unit->GetZones().size(), 4);
        for (int z = 0; z < 4; ++z) {
            const AWBWhiteZone &zone = *unit->GetZones().at(z);
            const synthcap::PatchTruth &patch = capture.truth.patches[static_cast<size_t>(19 + z)];
            // One pixel in four belongs to a given colour channel, so a patch of 40 by 40 pixels
            // gives 400 samples per channel.
            const double samples = patch.rect.Width() * patch.rect.Height() / 4.0;
            // The relative standard error of a channel's mean: the noise variance at the level
            // above black, divided by the sample count, as a root and then relative to that level.
            // A dim channel gets a wider tolerance this way.
            const auto relative = [&](int channel) {
                const double level = patch.means[channel] - capture.truth.black.levels[channel];
                return std::sqrt(capture.truth.Variance(level) / samples) / level;
            };
            const double rg = wbcakit::TruthRg(capture.truth, 19 + z);
            const double bg = wbcakit::TruthBg(capture.truth, 19 + z);
            // The relative errors of numerator and denominator add as squares in a ratio, hence
            // hypot. Channel 1 is the green of both ratios; 0 is red and 3 is blue.
            EXPECT_NEAR(zone.rg, rg, rg * (0.005 + 4.0 * std::hypot(relative(0), relative(1)))) << "zone " << z;
            EXPECT_NEAR(zone.bg, bg, bg * (0.005 + 4.0 * std::hypot(relative(3), relative(1)))) << "zone " << z;
        }
    }
}

TEST_F(AwbManagerTest, ThreeKeyLightsThroughTheLibraryGiveTheirGainsAndCurve)
{
    const char *lights[] = {"A", "TL84", "D65"};
    QList<AWBCalibUnit *> keys;
    for (const char *light : lights) {
        TbxCalibRaw *raw = wbcakit::AddChartRaw(wbcakit::ChartScene(light), work.Path(), nullptr);
        ASSERT_TRUE(raw);
        AWBCalibUnit *unit = Awb()->AddRaw(raw);
        ASSERT_TRUE(unit);
        unit->SetKeyIlluminant(true);
        keys << unit;
    }
    QSignalSpy finished(Awb(), SIGNAL(AWBCalibFinished(bool)));
    Awb()->StartCurveCalibration();
    ASSERT_TRUE(WaitUntil([&]() { return finished.count() == 1; }, 30000));
    ASSERT_TRUE(finished.at(0).at(0).toBool()) << Awb()->m_lastError.toStdString();
    // TL84 (about 4000 K) is the middle light.
    AWBCalibUnit *middle = keys.at(1);
    // The middle light is the one balanced to grey: gain times its ratio is 256 in both channels.
    // The tolerance of 1 leaves room for the gains being whole numbers.
    EXPECT_NEAR(Awb()->m_rGain, 256.0 / middle->GetRG(), 1.0);
    EXPECT_NEAR(Awb()->m_bGain, 256.0 / middle->GetBG(), 1.0);
    const qint32 *p = Awb()->m_curvePara;
    // The fitted curve has to pass through all three key lights. Each unit's balanced R is put
    // into the curve formula and must give its balanced B within 2 steps, which allows for the
    // whole-number parameters.
    for (AWBCalibUnit *unit : keys) {
        const double r = Awb()->m_rGain * double(unit->GetRG());
        const double b = Awb()->m_bGain * double(unit->GetBG());
        EXPECT_NEAR((256.0 * p[1] + p[0] * r) / (p[2] + r), b, 2.0) << unit->GetName().toStdString();
        EXPECT_GT(unit->estimatedTemperature, 0);
    }
    EXPECT_EQ(p[4], 128);
    EXPECT_GT(Awb()->m_curveLength, 0);
    // Warmer lights are placed at lower temperatures.
    EXPECT_LT(keys.at(0)->estimatedTemperature, keys.at(1)->estimatedTemperature);
    EXPECT_LT(keys.at(1)->estimatedTemperature, keys.at(2)->estimatedTemperature);

    // Semi-automatic: the library keeps the given gains.
    Awb()->m_userGain = true;
    // Values well away from what a fit would be expected to return by chance, so gains overwritten
    // by the library would show.
    Awb()->m_rGain = 400;
    Awb()->m_bGain = 500;
    ASSERT_TRUE(Awb()->CalibrateCurve());
    EXPECT_EQ(Awb()->m_rGain, 400);
    EXPECT_EQ(Awb()->m_bGain, 500);

    // Two key lights: the library refuses, which is caught.
    keys.at(2)->SetKeyIlluminant(false);
    Awb()->m_userGain = false;
    // Kept to show that a refused fit leaves the earlier curve in place instead of a half-written
    // one.
    const qint32 before = Awb()->m_curvePara[0];
    EXPECT_FALSE(Awb()->CalibrateCurve());
    // The library's reason follows the text.
    EXPECT_TRUE(Awb()->m_lastError.startsWith(QStringLiteral("awb_auto_calibrate error: awb_auto_calibrate: ")))
        << qPrintable(Awb()->m_lastError);
    EXPECT_TRUE(Awb()->m_lastError.contains(QStringLiteral("key light"))) << qPrintable(Awb()->m_lastError);
    EXPECT_EQ(Awb()->m_curvePara[0], before);
}

TEST_F(AwbManagerTest, DataRecordsFollowTheGrammar)
{
    // One record and what should come of it. The fields from name to bg count only when ok is
    // true, as a refused record leaves no unit to compare. The boxes field is the number of
    // messages shown during the import.
    struct Case {
        const char *line;
        bool ok;
        const char *error;
        const char *name;
        bool key;
        qint32 kelvin;
        float rg, bg;
        int boxes;
    };
    // Accepted records may have their keys in any order, and spaces are dropped even inside a
    // name. Values out of range are limited: Temp 800 becomes 1000 and R/G 20 becomes 16. A
    // missing Temp or KI takes 0 and shows one box each, so the record lacking both shows two. Of
    // two RawTag entries the first counts, and a trailing comma counts as a further parameter.
    const Case cases[] = {
        {"RawTag = D65,KI = 1,Temp = 6500,R/G = 0.512346,B/G = 0.723", true, "", "D65", true, 6500, 0.512346f, 0.723f, 0},
        {"RawTag = My Raw,KI=0,Temp=25000,R/G=20,B/G=0.01", true, "", "MyRaw", false, 20000, 16.0f, 0.01f, 0},
        {"B/G=0.5,R/G=0.25,\tTemp=800,RawTag=x,KI=3", true, "", "x", true, 1000, 0.25f, 0.5f, 0},
        {"RawTag=t,KI=0,Temp=2147483647,R/G=1,B/G=1", true, "", "t", false, 20000, 1.0f, 1.0f, 0},
        {"RawTag=a,RawTag=b,KI=1,R/G=1,B/G=2", true, "", "a", true, 0, 1.0f, 2.0f, 1},
        {"RawTag=a,KI=1,Temp=3000,R/G=1,B/G=1,", false, "The input AWB Data string contains too many parameters. (<file>, line 1)", "", false, 0, 0, 0, 0},
        {"rawtag=a,KI=1,Temp=3000,R/G=1,B/G=1", false, "The input AWB Data parameters is not complete. (<file>, line 1)", "", false, 0, 0, 0, 0},
        {"RawTag=q,R/G=0.5,B/G=0.6", true, "", "q", false, 0, 0.5f, 0.6f, 2},
        {"RawTag=a=b,KI=1,Temp=3000,R/G=1,B/G=2", false, "The input AWB Data parameters is not complete. (<file>, line 1)", "", false, 0, 0, 0, 0},
        // Numbers that are no finite number of their type are refused with the file, line and key.
        // Ratios only above 0 and normal, temperatures only above 0 K, as the calibration takes them.
        {"RawTag=n,KI=1,Temp=3000,R/G=-nan,B/G=1", false, "<file>, line 1, R/G: \"-nan\" <ratio>", "", false, 0, 0, 0, 0},
        {"RawTag=n,KI=1,Temp=3000,R/G=1,B/G=infinity", false, "<file>, line 1, B/G: \"infinity\" <ratio>", "", false, 0, 0, 0, 0},
        {"RawTag=n,KI=1,Temp=3000,R/G=1e39,B/G=1", false, "<file>, line 1, R/G: \"1e39\" <ratio>", "", false, 0, 0, 0, 0},
        {"RawTag=n,KI=1,Temp=3000,R/G=0,B/G=1", false, "<file>, line 1, R/G: \"0\" <ratio>", "", false, 0, 0, 0, 0},
        {"RawTag=n,KI=1,Temp=3000,R/G=1,B/G=-0.5", false, "<file>, line 1, B/G: \"-0.5\" <ratio>", "", false, 0, 0, 0, 0},
        {"RawTag=n,KI=1,Temp=3000,R/G=1e-40,B/G=1", false, "<file>, line 1, R/G: \"1e-40\" <ratio>", "", false, 0, 0, 0, 0},
        {"RawTag=n,KI=1,Temp=0,R/G=1,B/G=1", false, "<file>, line 1, Temp: \"0\" <kelvin>", "", false, 0, 0, 0, 0},
        {"RawTag=n,KI=1,Temp=-6500,R/G=1,B/G=1", false, "<file>, line 1, Temp: \"-6500\" <kelvin>", "", false, 0, 0, 0, 0},
        {"RawTag=n,KI=1,Temp=99999999999,R/G=1,B/G=1", false, "<file>, line 1, Temp: \"99999999999\" <kelvin>", "", false, 0, 0, 0, 0},
        {"RawTag=n,KI=1,Temp=abc,R/G=1,B/G=1", false, "<file>, line 1, Temp: \"abc\" <kelvin>", "", false, 0, 0, 0, 0},
        {"RawTag=n,KI=1.0,Temp=3000,R/G=1,B/G=1", false,
         "<file>, line 1, KI: \"1.0\" is not a whole number from -2147483648 to 2147483647.", "", false, 0, 0, 0, 0},
    };
    // The bound is the smallest normal float. That is why 1e-40, which a float can hold only as a
    // subnormal, is refused like 0, and why 1e39, beyond the largest float, gets the same text.
    const QString kNoRatio = QStringLiteral("is not a number of at least 1.175494351e-38.");
    const QString kNoKelvin = QStringLiteral("is not a whole number from 1 to 2147483647.");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        Awb()->ClearUnits();
        // Created anew for each record and before the import, so the count of messages starts at
        // zero and covers this import only.
        DialogAnswers answers;
        const QString path = WriteText(QByteArray(c.line) + "\r\n");
        ASSERT_EQ(Awb()->ImportDataFile(path), c.ok);
        EXPECT_EQ(answers.Messages().size(), c.boxes);
        if (!c.ok) {
            EXPECT_EQ(Awb()->m_lastError, QString::fromLatin1(c.error)
                                              .replace(QStringLiteral("<file>"), path)
                                              .replace(QStringLiteral("<ratio>"), kNoRatio)
                                              .replace(QStringLiteral("<kelvin>"), kNoKelvin));
            EXPECT_TRUE(Awb()->m_units.isEmpty());
            continue;
        }
        ASSERT_EQ(Awb()->m_units.size(), 1);
        AWBCalibUnit *unit = Awb()->m_units.first();
        EXPECT_EQ(unit->GetName(), QString::fromLatin1(c.name));
        EXPECT_EQ(unit->GetRaw(), nullptr);
        EXPECT_EQ(unit->IsKeyIlluminant(), c.key);
        EXPECT_EQ(unit->GetInputTemperature(), c.kelvin);
        EXPECT_EQ(unit->GetWeight(), 1);
        ASSERT_EQ(unit->GetZones().size(), 1);
        EXPECT_FLOAT_EQ(unit->GetZones().first()->rg, c.rg);
        EXPECT_FLOAT_EQ(unit->GetZones().first()->bg, c.bg);
        // A right edge of -1 marks a zone without a rectangle: a data record brings ratios but no
        // position in an image.
        EXPECT_EQ(unit->GetZones().first()->right, -1);
    }

    // A number followed by a NUL is no number.
    Awb()->ClearUnits();
    // The length of 38 is given because QByteArray would otherwise end the text at the NUL: 35
    // characters, the NUL, then "\r\n". The NUL must reach the number check and show up in the
    // quoted value.
    const QString nul = WriteText(QByteArray("RawTag=n,KI=1,Temp=3000,R/G=1,B/G=1\0\r\n", 38));
    EXPECT_FALSE(Awb()->ImportDataFile(nul));
    EXPECT_EQ(Awb()->m_lastError, QStringLiteral("%1, line 1, B/G: \"1%2\" %3").arg(nul, QChar(0), kNoRatio));
    EXPECT_TRUE(Awb()->m_units.isEmpty());
}

TEST_F(AwbManagerTest, DataFilesEndAtAnEmptyLineAndReportTheirFaults)
{
    QSignalSpy refreshed(Awb(), SIGNAL(RefreshAllParams()));
    // The empty line ends the data, so record b after it is not read and one unit results.
    const QString path = WriteText("RawTag=a,KI=1,Temp=3000,R/G=1,B/G=1\n\nRawTag=b,KI=1,Temp=3000,R/G=1,B/G=1\n");
    ASSERT_TRUE(Awb()->ImportDataFile(path));
    EXPECT_EQ(Awb()->m_units.size(), 1);
    EXPECT_EQ(refreshed.count(), 1);

    // A failing line keeps none of the records before it, and the units held stay as they are;
    // the message names the file and the line.
    AWBCalibUnit *held = Awb()->m_units.first();
    const std::pair<QByteArray, QString> failing[] = {
        {"RawTag=a,KI=1,Temp=3000,R/G=1,B/G=1\nKI=1\n",
         QStringLiteral("The input AWB Data parameters is not complete. (<file>, line 2)")},
        {"RawTag=a,KI=1,Temp=3000,R/G=1,B/G=1\r\nRawTag=b,KI=1,Temp=3000,R/G=NaN(0x1),B/G=1\r\n",
         QStringLiteral("<file>, line 2, R/G: \"NaN(0x1)\" is not a number of at least 1.175494351e-38.")},
        {"RawTag=a,KI=1,Temp=3000,R/G=1,B/G=1\nRawTag=b,KI=1,Temp=3000,R/G=1,B/G=1\nRawTag=c,KI=1,Temp=1,R/G=1,B/G=1,\n",
         QStringLiteral("The input AWB Data string contains too many parameters. (<file>, line 3)")},
    };
    for (const auto &[text, error] : failing) {
        const QString failed = WriteText(text);
        ASSERT_FALSE(Awb()->ImportDataFile(failed));
        EXPECT_EQ(Awb()->m_lastError, QString(error).replace(QStringLiteral("<file>"), failed));
        ASSERT_EQ(Awb()->m_units.size(), 1);
        // Compares the pointer, not the content: after a failure the manager must still hold the
        // same unit object, as other code may refer to it. The refresh count stays at 1, since
        // nothing changed.
        EXPECT_EQ(Awb()->m_units.first(), held);
        EXPECT_EQ(refreshed.count(), 1);
    }

    // Two different faults: a file of zero bytes, and one whose first line is empty. In the second
    // the valid record comes after the end of the data and is not reached.
    const std::pair<QByteArray, const char *> faults[] = {
        {QByteArray(), "The input AWB file is empty! (<file>)"},
        {QByteArray("\r\nRawTag=a,KI=1,Temp=3000,R/G=1,B/G=1\r\n"), "The input AWB Data file don't have valid data. (<file>)"},
    };
    for (const auto &[text, error] : faults) {
        const QString faulty = WriteText(text);
        EXPECT_FALSE(Awb()->ImportDataFile(faulty));
        EXPECT_EQ(Awb()->m_lastError, QString::fromLatin1(error).replace(QStringLiteral("<file>"), faulty));
    }
    EXPECT_FALSE(Awb()->ImportDataFile(work.Path() + QStringLiteral("/none.txt")));
    EXPECT_EQ(Awb()->m_lastError, QStringLiteral("Failed to open the AWB data file for reading."));
    EXPECT_FALSE(Awb()->ExportDataFile(work.Path() + QStringLiteral("/no/such/folder/x.txt")));
    EXPECT_EQ(Awb()->m_lastError, QStringLiteral("Failed to write the AWB text file!"));
}

TEST_F(AwbManagerTest, DataFileValuesLimitedToTheirRangeAreLogged)
{
    // Empties the log first, so that lines from earlier work do not count in the exact comparison
    // below.
    DrainLog();
    // Notes come in file order, and within a record Temp comes before R/G. B/G = 16 lies exactly
    // on the limit and so gives no note.
    const QString path = WriteText("RawTag=a,KI=1,Temp=25000,R/G=20,B/G=1\nRawTag=b,KI=1,Temp=1,R/G=1,B/G=16\n");
    ASSERT_TRUE(Awb()->ImportDataFile(path));
    EXPECT_EQ(DrainLog(), QStringList({path + QStringLiteral(", line 1, Temp: 25000 is limited to 20000.\n"),
                                       path + QStringLiteral(", line 1, R/G: 20 is limited to 16.\n"),
                                       path + QStringLiteral(", line 2, Temp: 1 is limited to 1000.\n")}));

    // A file refused on a later line logs nothing.
    const QString failed = WriteText("RawTag=a,KI=1,Temp=25000,R/G=1,B/G=1\nRawTag=b,KI=1,Temp=1,R/G=0,B/G=1\n");
    EXPECT_FALSE(Awb()->ImportDataFile(failed));
    EXPECT_TRUE(DrainLog().isEmpty());
    EXPECT_EQ(Awb()->m_units.size(), 2);
}

TEST_F(AwbManagerTest, ExportedUnitsComeBackWithoutRaw)
{
    TbxCalibRaw *raw = wbcakit::AddChartRaw(wbcakit::ChartScene("D50"), work.Path(), nullptr);
    ASSERT_TRUE(raw);
    AWBCalibUnit *unit = Awb()->AddRaw(raw);
    unit->SetKeyIlluminant(true);
    // The ratio has more digits than the file keeps, and 800 K lies below the import range. The
    // setter does not limit it, so the export writes 800 as it is.
    AWBCalibUnit *plain = AddRatioUnit(1.23456789f, 0.5f, 800);
    plain->SetName(QStringLiteral("plain"));
    const QString path = work.Path() + QStringLiteral("/out.txt");
    ASSERT_TRUE(Awb()->ExportDataFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QList<QByteArray> lines = bytes.split('\n');
    // Two records and the empty piece after the last newline. Splitting at '\n' leaves the '\r' on
    // each record, which the next check expects.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(1), QByteArray("RawTag = plain,KI = 0,Temp = 800,R/G = 1.23457,B/G = 0.5\r"));
    EXPECT_TRUE(lines.at(0).startsWith("RawTag = " + raw->GetName().toLatin1() + ",KI = 1,Temp = "));

    // Taken before ClearUnits, as the unit is dropped there and the values are needed for the
    // comparison afterwards.
    const float rg = unit->GetRG();
    const float bg = unit->GetBG();
    const qint32 kelvin = unit->GetInputTemperature();
    Awb()->ClearUnits();
    ASSERT_TRUE(Awb()->ImportDataFile(path));
    ASSERT_EQ(Awb()->m_units.size(), 2);
    AWBCalibUnit *back = Awb()->m_units.first();
    EXPECT_EQ(back->GetRaw(), nullptr);
    EXPECT_EQ(back->GetName(), raw->GetName());
    EXPECT_TRUE(back->IsKeyIlluminant());
    EXPECT_EQ(back->GetInputTemperature(), kelvin);
    // The file keeps six significant digits, which is off by at most 5e-6 of the value, so 1e-5 is
    // enough.
    EXPECT_NEAR(back->GetRG(), rg, rg * 1e-5);
    EXPECT_NEAR(back->GetBG(), bg, bg * 1e-5);
    // The round trip is not exact for values out of range: the 800 written above is limited to
    // 1000 when read.
    EXPECT_EQ(Awb()->m_units.at(1)->GetInputTemperature(), 1000);
}

TEST_F(AwbManagerTest, ProjectElementKeepsUnitsAndNormalisesItsKeys)
{
    TbxCalibRaw *raw = wbcakit::AddChartRaw(wbcakit::ChartScene("D65"), work.Path(), nullptr);
    TbxCalibRaw *lost = wbcakit::AddChartRaw(wbcakit::ChartScene("A"), work.Path(), nullptr);
    ASSERT_TRUE(raw && lost);
    AWBCalibUnit *unit = Awb()->AddRaw(raw);
    unit->SetWeight(7);
    unit->SetKeyIlluminant(true);
    Awb()->AddRaw(lost);
    AddRatioUnit(0.75f, 0.5f, 4000);
    Awb()->m_rGain = 300;
    Awb()->m_bGain = 400;
    Awb()->m_mode = 1;

    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement *element = doc.NewElement("AWB");
    doc.InsertEndChild(element);
    Awb()->SaveToXml(element);
    EXPECT_EQ(element->IntAttribute("RGain"), 300);
    EXPECT_EQ(element->IntAttribute("Mode"), 1);
    tinyxml2::XMLElement *first = element->FirstChildElement("AWBCalibUnit");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->IntAttribute("RawID"), raw->GetRawID());
    EXPECT_EQ(first->IntAttribute("Weight"), 7);
    ASSERT_TRUE(first->FirstChildElement("WZ"));
    EXPECT_TRUE(first->FirstChildElement("WZ")->Attribute("Left"));
    const tinyxml2::XMLElement *third = first->NextSiblingElement()->NextSiblingElement();
    // What a unit does not have is left out of the element instead of being written with a filler
    // value: no RawID without a RAW, and no Left for a zone that has only ratios.
    EXPECT_FALSE(third->Attribute("RawID"));
    EXPECT_FALSE(third->FirstChildElement("WZ")->Attribute("Left"));

    // Stored values outside their ranges, and a RAW that is gone.
    element->SetAttribute("Mode", 7);
    tinyxml2::XMLElement *second = first->NextSiblingElement();
    second->SetAttribute("Weight", 20);
    second->SetAttribute("InputTemp", 500);
    // No RAW has this number, so the unit loads without one. It keeps the ratios stored in its
    // zones, which is why lostRg is read before the load replaces the units.
    second->SetAttribute("RawID", 999);
    const float lostRg = Awb()->m_units.at(1)->GetRG();
    QSignalSpy refreshed(Awb(), SIGNAL(RefreshAllParams()));
    // Set to values other than the stored ones, so the checks below see what the load restored and
    // not what was left from before the save.
    Awb()->m_mode = 0;
    Awb()->m_rGain = 0;
    ASSERT_TRUE(Awb()->LoadFromXml(element));
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_EQ(Awb()->m_mode, 1);
    // Not set by this test: loading mode 1 switches the user gain on, so the stored gains count as
    // given by the user.
    EXPECT_TRUE(Awb()->m_userGain);
    EXPECT_EQ(Awb()->m_rGain, 300);
    ASSERT_EQ(Awb()->m_units.size(), 3);
    EXPECT_EQ(Awb()->m_units.at(0)->GetRaw(), raw);
    EXPECT_EQ(Awb()->m_units.at(0)->GetWeight(), 7);
    EXPECT_TRUE(Awb()->m_units.at(0)->IsKeyIlluminant());
    EXPECT_EQ(Awb()->m_units.at(0)->GetZones().size(), 4);
    AWBCalibUnit *orphan = Awb()->m_units.at(1);
    EXPECT_EQ(orphan->GetRaw(), nullptr);
    EXPECT_EQ(orphan->GetWeight(), 15);
    EXPECT_EQ(orphan->GetInputTemperature(), 1000);
    EXPECT_FLOAT_EQ(orphan->GetRG(), lostRg);
    EXPECT_EQ(orphan->GetName(), QString());
    EXPECT_FLOAT_EQ(Awb()->m_units.at(2)->GetRG(), 0.75f);

    // The mode is limited at both ends: 7 became 1 above, and -3 becomes 0 here.
    element->SetAttribute("Mode", -3);
    ASSERT_TRUE(Awb()->LoadFromXml(element));
    EXPECT_EQ(Awb()->m_mode, 0);
    EXPECT_FALSE(Awb()->LoadFromXml(nullptr));
    EXPECT_EQ(Awb()->m_units.size(), 3);
}

TEST_F(AwbManagerTest, ProjectValuesLimitedAreLoggedOnlyForAProjectThatIsTaken)
{
    AddRatioUnit(1.0f, 1.0f);
    AddRatioUnit(0.5f, 0.5f);
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement *element = doc.NewElement("AWB");
    doc.InsertEndChild(element);
    Awb()->SaveToXml(element);
    tinyxml2::XMLElement *first = element->FirstChildElement();
    first->SetAttribute("Weight", 20);
    first->SetAttribute("InputTemp", 500);
    first->FirstChildElement("WZ")->SetAttribute("Rg", "20");
    const QList<AWBCalibUnit *> held = Awb()->m_units;

    // Refused on the later unit, then on the manager's own setting: no note of the first unit.
    const std::pair<const char *, bool> faults[] = {{"Bg", false}, {"RGain", true}};
    for (const auto &[attribute, onManager] : faults) {
        SCOPED_TRACE(attribute);
        tinyxml2::XMLDocument copy;
        // A tinyxml2 node belongs to one document, so the clone is made for the copy before it is
        // inserted there. Each fault thus starts from an element without the previous one.
        copy.InsertEndChild(element->DeepClone(&copy));
        tinyxml2::XMLElement *owner = onManager ? copy.FirstChildElement()
                                                : copy.FirstChildElement()->LastChildElement()->FirstChildElement("WZ");
        owner->SetAttribute(attribute, "abc");
        DrainLog();
        ASSERT_FALSE(Awb()->LoadFromXml(copy.FirstChildElement()));
        EXPECT_TRUE(DrainLog().isEmpty());
        EXPECT_EQ(Awb()->m_units, held);
    }

    DrainLog();
    ASSERT_TRUE(Awb()->LoadFromXml(element));
    // The notes follow the reading order of the unit: its own attributes first, then those of its
    // zone.
    EXPECT_EQ(DrainLog(), QStringList({QStringLiteral("The project's AWBCalibUnit Weight 20 is limited to 15.\n"),
                                       QStringLiteral("The project's AWBCalibUnit InputTemp 500 is limited to 1000.\n"),
                                       QStringLiteral("The project's WZ/Rg 20 is limited to 16.\n")}));
}

TEST_F(AwbManagerTest, ProjectNumbersThatAreNoneFailTheLoadAndChangeNothing)
{
    TbxCalibRaw *raw = wbcakit::AddChartRaw(wbcakit::ChartScene("D65"), work.Path(), nullptr);
    ASSERT_TRUE(raw);
    Awb()->AddRaw(raw);
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement *element = doc.NewElement("AWB");
    doc.InsertEndChild(element);
    Awb()->SaveToXml(element);
    const QList<AWBCalibUnit *> held = Awb()->m_units;
    // Kept as values besides the pointers in held, because a load that wrote into the existing
    // zones would leave the list of units equal.
    const float rg = held.first()->GetZones().first()->rg;
    const qint32 left = held.first()->GetZones().first()->left;
    const struct {
        const char *attribute;
        const char *field;
    } targets[] = {{"RawID", "AWBCalibUnit/RawID"}, {"Left", "WZ/Left"}, {"Bottom", "WZ/Bottom"},
                   {"Rg", "WZ/Rg"},         {"Bg", "WZ/Bg"}};
    // Each text fails in its own way: no number at all, empty, not finite, too large, a number
    // with a tail, a prefix without digits, and a decimal comma. A parser that stops at the first
    // odd character would take "12abc" as 12.
    const char *const bad[] = {"abc", "", "nan", "inf", "1e999", "12abc", "0x", "1,5"};
    QSignalSpy refreshed(Awb(), SIGNAL(RefreshAllParams()));
    for (const auto &target : targets) {
        for (const char *text : bad) {
            SCOPED_TRACE(std::string(target.attribute) + " = " + text);
            tinyxml2::XMLDocument copy;
            copy.InsertEndChild(element->DeepClone(&copy));
            tinyxml2::XMLElement *unit = copy.FirstChildElement()->FirstChildElement();
            // RawID sits on the unit, the other attributes on a zone. The last zone is used, so
            // the ones before it have been read without fault when the load fails.
            tinyxml2::XMLElement *owner = std::strcmp(target.attribute, "RawID") == 0 ? unit : unit->LastChildElement();
            owner->SetAttribute(target.attribute, text);
            // Differs from the gain saved in the element, so a load that took the manager's
            // settings before finding the bad number would be noticed.
            Awb()->m_rGain = 77;
            ASSERT_FALSE(Awb()->LoadFromXml(copy.FirstChildElement()));
            EXPECT_TRUE(Awb()->GetLoadError().startsWith(
                QStringLiteral("%1: \"%2\" is not a").arg(QLatin1String(target.field), QLatin1String(text))))
                << qPrintable(Awb()->GetLoadError());
            EXPECT_EQ(Awb()->m_units, held);
            EXPECT_EQ(held.first()->GetZones().first()->rg, rg);
            EXPECT_EQ(held.first()->GetZones().first()->left, left);
            EXPECT_EQ(Awb()->m_rGain, 77);
            EXPECT_EQ(refreshed.count(), 0);
        }
    }
}

TEST_F(AwbManagerTest, RemovingARawAsksForItsUnitAndTheRefreshMeasuresAgain)
{
    TbxCalibRaw *raw = wbcakit::AddChartRaw(wbcakit::ChartScene("D65"), work.Path(), nullptr);
    ASSERT_TRUE(raw);
    // Added first to put the chart's unit at index 1. The signal must carry that position, which
    // an index of 0 could not tell from a default.
    AddRatioUnit(1.0f, 1.0f);
    AWBCalibUnit *unit = Awb()->AddRaw(raw);
    const float rg = unit->GetZones().first()->rg;
    // Spoils the stored ratio, so that only a new measurement from the RAW can bring the old value
    // back.
    unit->GetZones().first()->rg = 0.0f;
    QSignalSpy refreshed(Awb(), SIGNAL(RefreshWhiteZoneFinished()));
    Awb()->StartWhiteZoneRefresh();
    ASSERT_TRUE(WaitUntil([&]() { return refreshed.count() == 1; }));
    EXPECT_FLOAT_EQ(unit->GetZones().first()->rg, rg);

    QSignalSpy removal(Awb(), SIGNAL(RemoveUnit(int)));
    // The manager only asks for the removal, by a signal with the unit's index, and leaves the
    // removing to the receiver.
    Awb()->RemoveRaw(raw);
    ASSERT_EQ(removal.count(), 1);
    EXPECT_EQ(removal.at(0).at(0).toInt(), 1);
    // The ratio unit has no RAW, so a plain pointer comparison would match it here. A null RAW
    // must not ask for its removal.
    Awb()->RemoveRaw(nullptr);
    EXPECT_EQ(removal.count(), 1);
}

} // namespace
