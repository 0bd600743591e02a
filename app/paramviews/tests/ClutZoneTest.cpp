/*
 * Checks how sampled colour zones reshape the HSV table. SetUp builds the grid and a table that
 * matches it, and keeps a second copy; a test then fills zones and applies them, and the
 * difference from that copy is what the zones did. ApplyClutZones also writes the node and region
 * it found back into the zones. Zones are applied in array order, which matters where their ranges
 * overlap.
 */
#include "paramviews/TbxClutZone.h"

#include "toolkit/HsvUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int N = 24;
constexpr int S = 12;

class ClutZones : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TUNEBENCH::ClutInitHsvTab(grid, N, S, 1.17);
        table = MakeFreshHsvTable(grid);
        fresh = table;
    }

    // A sampled zone at (hue, saturation, brightness) moved to the target.
    static TbxClutZone Zone(double hue, double sat, double bri, double toHue, double toSat, double toBri)
    {
        // Any one sample will do, as it just serves to mark the zone as sampled. The HSV values
        // are set after FinishSampling so that the wanted colours stand whatever the sampling
        // stored.
        TbxClutZone zone;
        zone.AddSample(0.5, 0.25, 0.25);
        EXPECT_TRUE(zone.FinishSampling());
        zone.origHsv = {hue, sat, bri};
        zone.targetHsv = {toHue, toSat, toBri};
        return zone;
    }

    void Apply(const std::vector<TbxClutZone> &list)
    {
        // The list must not be longer than ZONES. Slots past its end keep their default zone,
        // which is not sampled and so has no effect.
        for (size_t i = 0; i < list.size(); ++i)
            zones[i] = list[i];
        ApplyClutZones(zones, grid, table);
    }

    // Entries that differ from the fresh table.
    int Changed() const
    {
        int changed = 0;
        for (size_t b = 0; b < table.size(); ++b)
            for (size_t k = 0; k < table[b].size(); ++k)
                for (size_t i = 0; i < table[b][k].size(); ++i) {
                    const auto &e = table[b][k][i];
                    const auto &f = fresh[b][k][i];
                    changed += e.h != f.h || e.s != f.s || e.v != f.v ? 1 : 0;
                }
        return changed;
    }

    TUNEBENCH::HSVCalibGrid grid{};
    TbxHsvTable table;
    TbxHsvTable fresh;
    std::array<TbxClutZone, TbxClutZone::ZONES> zones;
};

} // namespace

TEST_F(ClutZones, AFreshTableHoldsTheGrid)
{
    ASSERT_EQ(table.size(), 9u);
    ASSERT_EQ(table[0].size(), size_t(S));
    ASSERT_EQ(table[0][0].size(), size_t(N + 1));
    EXPECT_DOUBLE_EQ(table[3][5][7].h, 7 * 15.0);
    EXPECT_DOUBLE_EQ(table[3][5][7].s, 5 * 1.17 / 11);
    EXPECT_EQ(table[3][5][7].v, 0.0);
}

TEST_F(ClutZones, ZonesThatChangeNothing)
{
    struct Case {
        const char *name;
        TbxClutZone zone;
    };
    TbxClutZone unsampled = Zone(60, 0.5, 0.5, 90, 0.7, 0.6);
    unsampled.sampled = false;
    // The first zone moves by 0.005, under 3/255 = 0.0118. The second has saturation 0.04, less
    // than half a ring step (1.17 / 11 / 2 = 0.053), so its nearest node is the centre, which is
    // not moved.
    const std::vector<Case> cases = {
        {"below 3/255", Zone(60, 0.5, 0.5, 60.005, 0.5 + 0.005, 0.5)},
        {"nearest the centre node", Zone(60, 0.04, 0.5, 100, 0.5, 0.5)},
        {"not sampled", unsampled},
    };
    for (const Case &c : cases) {
        table = fresh;
        Apply({c.zone});
        EXPECT_EQ(Changed(), 0) << c.name;
    }
}

TEST_F(ClutZones, AZonePullsItsNeighbourhoodTowardsItsTarget)
{
    // Hue 60 is node 4, saturation 0.53 node 5; 10 degrees and 0.1 more, 0.1 brighter.
    TbxClutZone zone = Zone(60, 0.53, 0.5, 70, 0.63, 0.6);
    zone.hueExp = 1;
    zone.satExp = 2;
    Apply({zone});
    const TbxClutZone &applied = zones[0];
    EXPECT_EQ(applied.hueIdx, 4);
    EXPECT_EQ(applied.satIdx, 5);
    EXPECT_EQ(applied.regionIdx, 1);
    // The lowest, middle and highest plane get the same hue and saturation change; just the
    // brightness depends on the plane. The hue weight fits 1 - distance / ((hueExp + 1) * 15): 0.5
    // at 15 degrees and 0 at 30.
    for (int b : {0, 4, 8}) {
        EXPECT_NEAR(table[b][5][4].h, 70, 1e-9) << b;
        EXPECT_NEAR(table[b][5][4].s, grid.satNodes[5] + 0.1, 1e-9) << b;
        // A neighbour: half the hue weight.
        EXPECT_NEAR(table[b][5][5].h, 75 + 10 * 0.5, 1e-9) << b;
        EXPECT_EQ(table[b][5][6].h, 90.0) << "outside the expansion";
        // The centre node never gets a saturation change.
        EXPECT_EQ(table[b][0][4].s, 0.0);
    }
    // The brightness change peaks at the zone's own node and plane.
    EXPECT_NEAR(table[4][5][4].v, 0.1, 1e-9);
    // With hueExp 1 the hue change reaches one node to either side, while brightness stays on the
    // zone's own node.
    EXPECT_EQ(table[4][5][5].v, 0.0) << "one position fewer than the hue and saturation";
    EXPECT_LT(table[0][5][4].v, 1e-9);
}

TEST_F(ClutZones, HueExpansionZeroTouchesOneHueNodeAndNoBrightness)
{
    TbxClutZone zone = Zone(90, 0.53, 0.5, 100, 0.6, 0.7);
    zone.hueExp = 0;
    // The target is 0.2 brighter, but the brightness range is one position shorter than the hue
    // range, so at expansion 0 nothing is left of it.
    Apply({zone});
    for (int i = 0; i <= N; ++i) {
        const bool own = i == 6;
        EXPECT_EQ(table[4][5][i].h != fresh[4][5][i].h, own) << i;
    }
    for (const auto &plane : table)
        for (const auto &ring : plane)
            for (const auto &entry : ring)
                EXPECT_EQ(entry.v, 0.0);
}

TEST_F(ClutZones, AZoneAtFiveDegreesWrapsAcrossNodeZero)
{
    TbxClutZone zone = Zone(5, 0.53, 0.5, 15, 0.53, 0.5);
    // Expansion 2 reaches nodes 22, 23, 0, 1 and 2, with node 24 as the twin of node 0; node 3 is
    // the first one outside.
    zone.hueExp = 2;
    Apply({zone});
    EXPECT_EQ(zones[0].regionIdx, 7);
    EXPECT_EQ(zones[0].hueIdx, 0);
    // Node 0 and node N move alike; the nodes below 0 are the last ones.
    EXPECT_NEAR(table[2][5][0].h, 10, 1e-9);
    EXPECT_NEAR(table[2][5][N].h, 370, 1e-9);
    EXPECT_GT(table[2][5][N - 1].h, fresh[2][5][N - 1].h);
    EXPECT_GT(table[2][5][1].h, fresh[2][5][1].h);
    EXPECT_EQ(table[2][5][3].h, fresh[2][5][3].h);
}

TEST_F(ClutZones, TheLaterZoneDecidesSharedNodes)
{
    TbxClutZone first = Zone(120, 0.53, 0.5, 130, 0.53, 0.5);
    TbxClutZone second = Zone(135, 0.53, 0.5, 125, 0.53, 0.5);
    // On node 8 the second zone has weight 1 - 15/45 = 2/3, which gives 120 - 6.67 = 113.33. The
    // changes are not added up: with the first zone's 10 degrees it would be 123.33.
    first.hueExp = second.hueExp = 2;
    Apply({first, second});
    // Node 8 (120) lies in both ranges; the second zone, one node away, gives it half its change.
    EXPECT_NEAR(table[4][5][8].h, 120 - 10 * (1 - 15.0 / 45), 1e-9);
}

TEST_F(ClutZones, SamplingTwiceReplacesTheColours)
{
    TbxClutZone zone;
    EXPECT_FALSE(zone.FinishSampling()) << "no pixel";
    EXPECT_FALSE(zone.sampled);
    zone.AddSample(1, 0, 0);
    zone.AddSample(0, 0, 1);
    ASSERT_TRUE(zone.FinishSampling());
    // The mean of both samples scaled to 255: (1 + 0) / 2 * 255 = 127.5 for red and for blue.
    EXPECT_EQ(zone.origRgb, (std::array<double, 3>{127.5, 0, 127.5}));
    zone.targetRgb = {1, 2, 3};
    // The first two samples must be gone by now, or they would mix into the pure green expected
    // next.
    zone.AddSample(0, 1, 0);
    ASSERT_TRUE(zone.FinishSampling());
    EXPECT_EQ(zone.origRgb, (std::array<double, 3>{0, 255, 0}));
    EXPECT_EQ(zone.targetRgb, zone.origRgb);
    EXPECT_TRUE(zone.samples.empty());
    zone.hueExp = 5;
    zone.hueWeights[3] = 0.5;
    zone.Reset();
    EXPECT_EQ(zone.hueExp, 1);
    EXPECT_EQ(zone.satExp, 8);
    EXPECT_EQ(zone.briExp, 4);
    EXPECT_FALSE(zone.sampled);
    EXPECT_EQ(zone.origRgb, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(zone.hueWeights[3], 0.5) << "the weights stay";
}
