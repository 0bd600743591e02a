// The statistics model on fixture tables: binding in both spellings, every statistic by its element,
// the AWB graph data and the gains.
#include "StatsTestSupport.h"

#include "model/Tbx3ADimensions.h"
#include "model/Tbx3AStatModel.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "TemplateTable.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using namespace TUNEBENCH;

namespace {

// Each test gets its own folder and model, but the loaded table sits in the TbxDebugManager
// singleton and the dimension macros in Tbx3ADimensions::Get(), both shared across tests. The
// usual order is load, bind, write registers through the groups, set source, pipe or stitch on the
// zone infos, then read a statistic.
class StatsModel : public ::testing::Test
{
protected:
    // The singleton outlives the fixture, so without this reset the next test would start with the
    // table of the previous one.
    void TearDown() override { TbxDebugManager::getInstance()->Reset(); }

    // Loads without binding, so that a test can look at a failing Bind(). The key style follows
    // the table's platform here; a test that needs the two to differ calls LoadStatsFixture
    // itself.
    bool Load(const StatsFixtureSpec &spec)
    {
        model.SetKeyStyle(spec.platform);
        return LoadStatsFixture(spec, dir.path());
    }
    // The && keeps Bind() from running on a table that failed to load.
    bool LoadAndBind(const StatsFixtureSpec &spec = StatsFixtureSpec()) { return Load(spec) && model.Bind(); }

    // The function receives the element index. Tests mostly return a base plus that index, so the
    // value read back tells which element the model picked: 1047 from a base of 1000 is element
    // 47.
    static void Fill(const char *name, const std::function<double(int)> &value)
    {
        FillStat(QString::fromLatin1(name), value);
    }
    static void Set(TbxRegGroup *group, const char *name, double value, int index = 0)
    {
        SetItem(group, QString::fromLatin1(name), value, index);
    }
    // The call inside needs the leading "::" because this member hides the free function of the
    // same name.
    static void SetStat(const char *name, double value, int index = 0)
    {
        ::SetStat(QString::fromLatin1(name), value, index);
    }
    // Comes from the model's binding, so it is only usable after a successful Bind().
    TbxRegGroup *AwbAttr() { return model.AwbAttrGroup(); }

    QTemporaryDir dir;
    Tbx3AStatModel model;
};

TEST_F(StatsModel, BindsTheTablesOfBothSpellingsAndNoOther)
{
    // tablePlatform chooses how the table is written and keyStyle how the model looks it up; the
    // two differ in the snake case row.
    struct Case {
        const char *what;
        int tablePlatform;
        int keyStyle;
        bool pipeOrder;
        bool bound;
    } cases[] = {
        {"platform 0", 0, 0, true, true},
        {"platform 1", 1, 1, true, true},
        {"platform 2 finds no key", 2, 2, true, false},
        {"platform 7 finds no key", 7, 7, true, false},
        {"snake case read with struct keys", 1, 0, true, false},
        {"without au8Pipe", 0, 0, false, false},
    };
    // The same model runs through the rows, so the failing ones also follow binds that succeeded.
    for (const Case &c : cases) {
        StatsFixtureSpec spec;
        spec.platform = c.tablePlatform;
        spec.pipeOrder = c.pipeOrder;
        ASSERT_TRUE(LoadStatsFixture(spec, dir.path())) << c.what;
        // Set after the load and apart from the spec: Load() would force the style to the table's
        // platform and make the mismatch row impossible.
        model.SetKeyStyle(c.keyStyle);
        EXPECT_EQ(model.Bind(), c.bound) << c.what;
        if (c.bound) {
            EXPECT_NE(model.WbInfoGroup(), nullptr) << c.what;
            EXPECT_NE(model.AfterDrcGroup(), nullptr) << c.what;
        }
    }
}

TEST_F(StatsModel, AFailedBindKeepsNothingOfTheTableBefore)
{
    ASSERT_TRUE(LoadAndBind());
    // A constant other than 0, so that a read through a stale binding would return 5 and not pass
    // for the empty result.
    Fill("stAfStat.stFEAFStat.stZoneMetrics", [](int) { return 5; });
    StatsFixtureSpec other;
    other.platform = 2;
    ASSERT_TRUE(Load(other));
    // After the failed bind the getters must stay callable and give their empty results: a null
    // group, 0 for a metric and -1 for an index.
    EXPECT_FALSE(model.Bind());
    EXPECT_EQ(model.WbAttrGroup(), nullptr);
    EXPECT_EQ(model.GetAfZoneMetric(0, 0, 0), 0);
    EXPECT_EQ(model.AwbZoneIndex(0, 0, 0), -1);
}

TEST_F(StatsModel, AFailedBindNamesWhatTheTableLacks)
{
    StatsFixtureSpec noPipeOrder;
    noPipeOrder.pipeOrder = false;
    StatsFixtureSpec noInformation;
    noInformation.wbInfo = false;
    const struct {
        StatsFixtureSpec spec;
        QString error;
    } cases[] = {
        {noPipeOrder, QStringLiteral("The group \"TBX_3A_STATISTICS_S\" has no item \"au8Pipe\" that the 3A analyser reads.")},
        {noInformation, QString()}, // optional
        {StatsFixtureSpec(), QString()},
    };
    // The order matters: the failing row comes first, so the rows after it also show that a
    // successful Bind() clears the earlier error text.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        ASSERT_TRUE(Load(c.spec));
        EXPECT_EQ(model.Bind(), c.error.isEmpty());
        EXPECT_EQ(model.BindError(), c.error);
    }
    // With no table loaded the first thing missing is the statistics group itself, which gives the
    // message about a group and page instead of the one about an item.
    TbxDebugManager::getInstance()->Reset();
    EXPECT_FALSE(model.Bind());
    EXPECT_EQ(model.BindError(),
              QStringLiteral("The table has no group \"TBX_3A_STATISTICS_S\" on page \"Bin\" that the 3A analyser reads."));
}

TEST_F(StatsModel, EachBundledTemplateHoldsWhatTheAnalyserReads)
{
    for (const char *chip : {"KV530", "CHIP14"}) {
        SCOPED_TRACE(chip);
        ASSERT_TRUE(TemplateTable::Load(QLatin1String(chip)));
        // The key style comes from the platform the loaded template reports, so the loop needs no
        // table of chip and spelling.
        model.SetKeyStyle(TbxDebugManager::getInstance()->GetDevicePlatform());
        EXPECT_TRUE(model.Bind()) << model.BindError().toStdString();
        EXPECT_NE(model.AfterDrcGroup(), nullptr);
        EXPECT_NE(model.WbInfoGroup(), nullptr);
        EXPECT_EQ(model.AeInfo().rows, 15);
        EXPECT_EQ(model.AeInfo().columns, 17);
        EXPECT_EQ(model.AwbInfo().rows, 32);
        EXPECT_EQ(model.AwbInfo().columns, 32);
        for (const char *group : {"ISP_DEV_NUMBER_S"}) {
            TbxRegGroup *numbers = TbxDebugManager::getInstance()->QueryGroup(QStringLiteral("Top"), QLatin1String(group));
            // Stops here on a missing group, since the item checks below dereference the pointer.
            ASSERT_NE(numbers, nullptr);
            for (const char *item : {"s32ViPipe", "s32ViChn", "s32VpssGrp", "s32VpssChn"})
                EXPECT_NE(numbers->QueryItem(QLatin1String(item)), nullptr) << item;
        }
    }
    TbxDebugManager::getInstance()->Reset();
}

TEST_F(StatsModel, BindReadsTheDimensionsAndTheDescriptors)
{
    ASSERT_TRUE(LoadAndBind());
    const Tbx3ADimensions &d = Tbx3ADimensions::Get();
    EXPECT_EQ(d.bayerPatternNum, 4);
    EXPECT_EQ(d.chnMaxNum, 4);
    EXPECT_EQ(model.AeInfo().rows, 3);
    EXPECT_EQ(model.AeInfo().columns, 4);
    EXPECT_EQ(model.AeInfo().pipes, 2);
    EXPECT_EQ(model.AfInfo().rows, 2);
    EXPECT_EQ(model.AwbInfo().columns, 3);
    EXPECT_EQ(model.AwbInfo().bins, 2);
    // Detail grids are the base grid times the largest subdivision: AE 3 x 4 with 2 x 2 gives 6 x
    // 8, AWB 2 x 3 gives 4 x 6.
    EXPECT_EQ(model.DetailAeInfo().rows, 6);
    EXPECT_EQ(model.DetailAeInfo().columns, 8);
    EXPECT_EQ(model.DetailAwbInfo().rows, 4);
    EXPECT_EQ(model.DetailAwbInfo().columns, 6);
    // Six values per AF zone; this is the innermost stride of the AF indices checked in
    // AfMetricsOfFrontAndBackEnd.
    EXPECT_EQ(model.AfInfo().valueNames.size(), 6u);
    ASSERT_EQ(model.Histograms().size(), 8u);
    EXPECT_EQ(model.Histograms()[4]->GetName(), QStringLiteral("BE0 Est Histogram 1024"));
    EXPECT_EQ(model.Histograms()[7]->GetIndex(), 7);

    // A second bind starts the list again.
    ASSERT_TRUE(model.Bind());
    // Bind() must rebuild the list and not append to it; otherwise a second bind would show 16
    // histograms.
    EXPECT_EQ(model.Histograms().size(), 8u);
}

// The dimensions are one shared object that Bind() overwrites only where the table has the macro.
// The second spec describes 3 AE rows but writes no macros, so the 5 of the first table remains.
TEST_F(StatsModel, ADimensionTheNextTableLacksKeepsItsValue)
{
    StatsFixtureSpec first;
    first.aeRows = 5;
    ASSERT_TRUE(LoadAndBind(first));
    StatsFixtureSpec second;
    second.macros = false;
    ASSERT_TRUE(LoadAndBind(second));
    EXPECT_EQ(Tbx3ADimensions::Get().aeZoneRow, 5);
    EXPECT_EQ(model.AeInfo().rows, 5);
}

// Sources 0 to 3 are the front-end channels, 5 is the back end, 6 the back end after DRC and 7 the
// MG statistics. Sources 4 and -1 have no AE data and read as 0.
TEST_F(StatsModel, AeZoneAveragesOfEverySource)
{
    for (int platform : {0, 1}) {
        StatsFixtureSpec spec;
        spec.platform = platform;
        ASSERT_TRUE(LoadAndBind(spec));
        const char *fe = platform == 0 ? "stAeStat.au16FEZoneAvg" : "stAeStat.fe_zone_avg";
        const char *be = platform == 0 ? "stAeStat.au16BEZoneAvg" : "stAeStat.be_zone_avg";
        const char *drc = platform == 0 ? "stAeStatAfterDrc.au16BEZoneAvg" : "stAeStatAfterDrc.be_zone_avg";
        const char *mg = platform == 0 ? "stMgStat.au16ZoneAvg" : "stMgStat.zone_avg";
        const char *feGlobal = platform == 0 ? "stAeStat.au16FEGlobalAvg" : "stAeStat.fe_global_avg";
        const char *beGlobal = platform == 0 ? "stAeStat.au16BEGlobalAvg" : "stAeStat.be_global_avg";
        const char *drcGlobal = platform == 0 ? "stAeStatAfterDrc.au16BEGlobalAvg" : "stAeStatAfterDrc.be_global_avg";
        // Each item gets its own range, so a wrong item shows in the thousands or hundreds and a
        // wrong index in the low digits.
        Fill(fe, [](int i) { return 1000 + i; });
        Fill(be, [](int i) { return 2000 + i; });
        Fill(drc, [](int i) { return 3000 + i; });
        Fill(mg, [](int i) { return 4000 + i; });
        Fill(feGlobal, [](int i) { return 500 + i; });
        Fill(beGlobal, [](int i) { return 600 + i; });
        Fill(drcGlobal, [](int i) { return 700 + i; });

        // B 4, AE 3 x 4: FE k + 4 (c + 4 (r + 3 s)); BE k + 4 (c + 4 r); MG k + 4 c + 16 r.
        struct Case {
            // zone and global are the expected values. Source 3, row 1, column 2, channel 1 is
            // element 1 + 4 * (2 + 4 * (1 + 3 * 3)) = 169, hence 1169; its global average is
            // element 1 + 4 * 3 = 13, hence 513. Source 7 has zones but no global average.
            int source, row, column, channel, zone, global;
        } cases[] = {
            {0, 0, 0, 0, 1000, 500},  {0, 2, 3, 3, 1047, 503},  {1, 0, 0, 0, 1048, 504},
            {3, 1, 2, 1, 1169, 513},  {4, 1, 1, 1, 0, 0},       {5, 2, 1, 2, 2038, 602},
            {6, 1, 3, 0, 3028, 700},  {7, 2, 1, 3, 4039, 0},    {-1, 0, 0, 0, 0, 0},
        };
        for (const Case &c : cases) {
            // The getters look at the source on each call, so switching it needs no new bind.
            model.AeInfo().source = c.source;
            EXPECT_EQ(model.GetAeZoneAvg(c.row, c.column, c.channel), c.zone)
                << "platform " << platform << " source " << c.source;
            EXPECT_EQ(model.GetAeGlobalAvg(c.channel), c.global) << "platform " << platform << " source " << c.source;
        }
        model.AeInfo().source = 0;
        // A negative row or column must not slip into the index sum, where it could land on a
        // valid element of another zone.
        EXPECT_EQ(model.GetAeZoneAvg(-1, 0, 0), 0);
        EXPECT_EQ(model.GetAeZoneAvg(0, -1, 0), 0);
    }
}

TEST_F(StatsModel, StitchedAeReadsThePipeBlocks)
{
    ASSERT_TRUE(LoadAndBind());
    Fill("stAeStitchStat.au16FEZoneAvg", [](int i) { return 10000 + i; });
    Fill("stAeStitchStat.au16BEZoneAvg", [](int i) { return 20000 + i; });
    Fill("stAeStitchStatAfterDrc.au16BEGlobalAvg", [](int i) { return 30 + i; });
    Tbx3AZoneInfo &ae = model.AeInfo();
    ae.stitch = true;
    ae.pipe = 1;
    // With four front-end channels of 48 elements each, one pipe block is 192 elements long, and
    // the source still selects the channel inside the block.
    ae.source = 2;
    // k + 4 (c + 4 (r + 3 s)) + 4 * 4 * 3 * 4 * p = 1 + 4 (1 + 4 (2 + 6)) + 192 = 133 + 192
    EXPECT_EQ(model.AeFeZoneIndex(2, 1, 1), 325);
    EXPECT_EQ(model.GetAeZoneAvg(2, 1, 1), 10325);
    ae.source = 5; // k + 4 (c + 4 (r + 3 p))
    EXPECT_EQ(model.GetAeZoneAvg(1, 2, 3), 20000 + 3 + 4 * (2 + 4 * (1 + 3)));
    // Pipe 1 is still selected, yet the expected value is element 2: the pipe adds no offset to
    // this global average.
    ae.source = 6;
    EXPECT_EQ(model.GetAeGlobalAvg(2), 32);
}

TEST_F(StatsModel, AfMetricsOfFrontAndBackEnd)
{
    // The two chips differ only in where the back-end metrics begin, so the front-end expectation
    // is the same for both.
    for (const char *chip : {"CHIP6", "CHIP3"}) {
        StatsFixtureSpec spec;
        spec.codeName = QString::fromLatin1(chip);
        ASSERT_TRUE(LoadAndBind(spec));
        Fill("stAfStat.stFEAFStat.stZoneMetrics", [](int i) { return 100000 + i; });
        Fill("stAfStat.stBEAFStat.stZoneMetrics", [](int i) { return 200000 + i; });
        const bool chip6 = QLatin1String(chip) == QLatin1String("CHIP6");
        Tbx3AZoneInfo &af = model.AfInfo();
        // One channel holds 6 values for 2 x 2 zones, 24 elements, so channel 3 begins at 72 and
        // the value read is element 94.
        af.source = 3; // m + 6 c + 12 r + 24 s
        EXPECT_EQ(model.GetAfZoneMetric(1, 1, 4), 100000 + 4 + 6 + 12 + 72) << chip;
        // With 2 x 2 zones the CHIP6 offset is 30 * 2 * 2 = 120 elements; for CHIP3 the back end
        // starts at element 0.
        af.source = 5; // m + 6 c + 12 r, 30 * AFC * AFR further on for CHIP6
        EXPECT_EQ(model.GetAfZoneMetric(1, 0, 2), 200000 + 2 + 12 + (chip6 ? 120 : 0)) << chip;
        // GetAfSelectedMetric takes the metric number from here, while GetAfZoneMetric gets it as
        // an argument.
        af.item = 5;
        EXPECT_EQ(model.GetAfSelectedMetric(0, 1), 200000 + 5 + 6 + (chip6 ? 120 : 0)) << chip;
        // Metric numbers run from 0 to 5, so 6 is the first one out of range. Without the check it
        // would read the first metric of the next zone.
        EXPECT_EQ(model.GetAfZoneMetric(0, 0, 6), 0);
        EXPECT_EQ(model.GetAfZoneMetric(-1, 0, 0), 0);
        af.source = 4;
        EXPECT_EQ(model.GetAfZoneMetric(0, 0, 0), 0);
    }
}

// Plain indices come from the bin and column registers, with the bin innermost. Stitched ones
// split the columns into one block per pipe and take the pipe of each block from au8Pipe.
TEST_F(StatsModel, AwbZoneIndexPlainStitchedAndOutOfRange)
{
    ASSERT_TRUE(LoadAndBind());
    SetStat("u16AwbBin", 2);
    SetStat("u16AwbColumn", 3);
    SetStat("u16AwbRow", 2);
    // Zone 2 + 1 * 3 = 5 with two bins each starts at element 10, so bin 1 is element 11.
    EXPECT_EQ(model.AwbZoneIndex(1, 2, 1), (2 + 1 * 3) * 2 + 1);
    EXPECT_EQ(model.AwbZoneIndex(0, 0, 2), -1) << "a bin at u16AwbBin";
    EXPECT_EQ(model.AwbZoneIndex(0, 0, -1), -1);

    // Stitched with pipes {1, 0} over 32 columns: each column block shows the other pipe.
    SetStat("u16AwbBin", 1);
    SetStat("u32PipeNum", 2);
    SetStat("u32BindNum", 2);
    SetStat("stWbStitchStat.u16ZoneCol", 32);
    SetStat("stWbStitchStat.u16ZoneRow", 2);
    SetStat("au8Pipe", 1, 0);
    SetStat("au8Pipe", 0, 1);
    model.AwbInfo().stitch = true;
    model.SetImageSource(0);
    EXPECT_EQ(model.AwbZoneIndex(0, 3, 0), 3) << "stitched statistics apply to source 2 only";
    model.SetImageSource(2);
    // 32 columns over two pipes make blocks of 16. Column 3 lies in block 0, which shows pipe 1,
    // so it reads 16 + 3 = 19. Column 20 is the fifth of block 1, which shows pipe 0, so it reads
    // 4; one row down adds 32.
    EXPECT_EQ(model.AwbZoneIndex(0, 3, 0), 19);
    EXPECT_EQ(model.AwbZoneIndex(0, 20, 0), 4);
    EXPECT_EQ(model.AwbZoneIndex(1, 20, 0), 36);

    // Different bases for the stitched and the plain item, so the value shows which one was read
    // as well as the index.
    Fill("stWbStitchStat.au16ZoneAvgG", [](int i) { return 300 + i; });
    Fill("stWbStat.au16ZoneAvgG", [](int i) { return 900 + i; });
    model.AwbInfo().bin = 0;
    EXPECT_EQ(model.GetAwbZoneValue(0, 3, 1), 319);
    int rows = 0, columns = 0;
    // The stitched width is 32 / 2 pipes * 2 bound = 32 columns; after the switch to source 1 the
    // plain registers give 3.
    model.GetAwbGridSize(rows, columns);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 32);
    model.SetImageSource(1);
    EXPECT_EQ(model.GetAwbZoneValue(0, 3, 1), 903) << "plain items for sources 0 and 1";
    model.GetAwbGridSize(rows, columns);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 3);

    // The pipe count divides the column count, so 0 must be caught before the division.
    SetStat("u32PipeNum", 0);
    model.SetImageSource(2);
    EXPECT_EQ(model.AwbZoneIndex(0, 20, 0), 0) << "no pipes";
}

TEST_F(StatsModel, AGridNoIntHoldsIsEmpty)
{
    // A bind count of 4e9 (a U32 register) makes 32 / 1 * 4e9 stitched columns: no zones, not a
    // conversion past the int range.
    ASSERT_TRUE(LoadAndBind());
    SetStat("u16AwbBin", 1);
    SetStat("u32PipeNum", 1);
    SetStat("u32BindNum", 4e9);
    SetStat("stWbStitchStat.u16ZoneCol", 32);
    SetStat("stWbStitchStat.u16ZoneRow", 2);
    model.AwbInfo().stitch = true;
    model.SetImageSource(2);
    // Neither -1 is a possible result, so the checks prove that both outputs were written. Only
    // the overflowing dimension becomes 0; the row count is kept.
    int rows = -1, columns = -1;
    model.GetAwbGridSize(rows, columns);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 0);

    EXPECT_EQ(model.AwbZoneIndex(0, 0, 0), 0) << "the first zone stays where it is";
}

TEST_F(StatsModel, ZoneIndicesPastSixtyFourBitsNameNoZone)
{
    // Macros an int holds whose strides multiply past 64 bits: no zone rather than a wrapped one.
    ASSERT_TRUE(LoadAndBind());
    Tbx3ADimensions &d = Tbx3ADimensions::Get();
    // The dimensions are shared by the whole test program. The destructor puts them back on
    // leaving the scope, also when an assertion returns early, so the huge values do not reach
    // later tests.
    const struct Restore {
        Tbx3ADimensions &dimensions;
        const Tbx3ADimensions kept;
        ~Restore() { dimensions = kept; }
    } restore{d, d};
    // Three factors near 2^31 multiply to about 2^93. Source 1 or pipe 1 brings that product into
    // the index even for zone 0, 0, 0.
    d.bayerPatternNum = d.aeZoneColumn = d.aeZoneRow = std::numeric_limits<int>::max();
    model.AeInfo().source = 1;
    EXPECT_EQ(-1, model.AeFeZoneIndex(0, 0, 0));
    model.AeInfo().stitch = true;
    model.AeInfo().pipe = 1;
    EXPECT_EQ(-1, model.AeBeZoneIndex(0, 0, 0));
    EXPECT_EQ(-1, model.AeBeZoneIndex(1, 0, 0)) << "past int, within 64 bits";
    d.bayerPatternNum = 1;
    d.aeZoneColumn = 3;
    // Pipe 0 multiplies the still huge row count by 0, so the index is small again: 0 + 1 * (1 + 3
    // * 2) = 7.
    model.AeInfo().pipe = 0;
    EXPECT_EQ(7, model.AeBeZoneIndex(2, 1, 0)) << "row 2, column 1 of three in pipe 0";

    // A detail grid of 100000 x 100000 rows is no grid an int counts.
    d.detailMaxRow = d.awbZoneRow = 100000;
    d.detailMaxColumn = 2;
    d.awbZoneColumn = 3;
    // Derives the zone infos again from the changed dimensions; a Bind() would read the macros of
    // the table back over them.
    model.InitZoneInfos();
    EXPECT_EQ(0, model.DetailAwbInfo().rows);
    EXPECT_EQ(6, model.DetailAwbInfo().columns);
}

TEST_F(StatsModel, AnAwbBinBeyondTheBinsReadsNothing)
{
    ASSERT_TRUE(LoadAndBind());
    SetStat("u16AwbBin", 2);
    SetStat("u16AwbColumn", 3);
    Fill("stWbStat.au16ZoneAvgR", [](int) { return 100; });
    Fill("stWbStat.au16ZoneAvgG", [](int) { return 200; });
    Fill("stWbStat.au16ZoneAvgB", [](int) { return 50; });
    // Element 0 scales R, element 3 scales B and element 1 belongs to the G divisor. With 256 in
    // each they cancel out and leave the plain ratios R / G and B / G.
    Set(AwbAttr(), "au16StaticWB", 256, 0);
    Set(AwbAttr(), "au16StaticWB", 256, 1);
    Set(AwbAttr(), "au16StaticWB", 256, 3);
    model.AwbInfo().bin = 2;
    EXPECT_EQ(model.GetAwbZoneValue(0, 0, 0), 0);
    // Values no result here produces: for a bin out of range GetAwbZoneGains leaves its outputs
    // untouched, it does not zero them.
    quint16 x = 7, y = 9;
    model.GetAwbZoneGains(0, 0, 2, x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
    model.GetAwbZoneGains(0, 0, 1, x, y);
    EXPECT_EQ(x, 128); // 100 * 256 * 256 / (200 * 256)
    EXPECT_EQ(y, 64);
}

TEST_F(StatsModel, DetailValuesInBothSpellings)
{
    for (int platform : {0, 1}) {
        StatsFixtureSpec spec;
        spec.platform = platform;
        ASSERT_TRUE(LoadAndBind(spec));
        // The detail items have the same names in both spellings, so one Fill serves both
        // platforms.
        Fill("detailStats.ae_stats.be_zone_avg", [](int i) { return 40000 + i; });
        Fill("detailStats.awb_stats.zone_avg_b", [](int i) { return 50000 + i; });
        // The detail AWB row stride is the column register times the detail column setting, 3 * 2
        // = 6, so row 2, column 1 is element 13. The detail AE stride of 8 comes from the table's
        // dimensions.
        SetStat("u16AwbColumn", 3);
        SetStat("detailStatsCfg.col", 2);
        SetStat("detailStatsCfg.row", 2);
        // Detail AE: k + 4 (c + r * 8).
        EXPECT_EQ(model.GetDetailAeZoneAvg(1, 2, 3), 40000 + 3 + 4 * (2 + 8)) << platform;
        // Detail AWB: r * ac * detailCol + c, only where the table is read with snake-case keys.
        EXPECT_EQ(model.GetDetailAwbZoneValue(2, 1, 2), platform == 1 ? 50000 + 2 * 3 * 2 + 1 : 0) << platform;
        EXPECT_EQ(model.GetDetailAwbZoneValue(0, 0, 4), 0);
        int rows = 2, columns = 3;
        // Takes the plain grid in its arguments and multiplies it in place by the configured
        // detail rows and columns.
        model.ScaleDetailGrid(rows, columns);
        EXPECT_EQ(rows, 4);
        EXPECT_EQ(columns, 6);
        SetStat("detailStatsCfg.enable", 1);
        // With enable set, key 2 switches on the AWB detail alone.
        SetStat("detailStatsCfg.ctrl_key", 2);
        EXPECT_FALSE(model.IsDetailAeEnabled());
        EXPECT_TRUE(model.IsDetailAwbEnabled());
    }
}

// The first argument selects the grid: 0 AE, 2 AWB, 3 detail AE, 4 detail AWB. The second is the
// axis, 1 for X and 0 for Y, and the third the position's index. For AE the current source decides
// between the front-end and the back-end grid.
TEST_F(StatsModel, GridPositionsFollowTheSource)
{
    ASSERT_TRUE(LoadAndBind());
    Fill("stAeStat.stFEGridInfo.au16GridXPos", [](int i) { return 10 + i; });
    Fill("stAeStat.stBEGridInfo.au16GridXPos", [](int i) { return 20 + i; });
    Fill("stWbStat.stGridInfo.au16GridYPos", [](int i) { return 30 + i; });
    Fill("detailStats.ae_stats.ae_grid_info.au16GridYPos", [](int i) { return 40 + i; });
    int value = -1;
    model.AeInfo().source = 3;
    model.GetGridPos(0, 1, 2, value);
    EXPECT_EQ(value, 12);
    model.AeInfo().source = 5;
    model.GetGridPos(0, 1, 2, value);
    EXPECT_EQ(value, 22);
    model.GetGridPos(2, 0, 1, value);
    EXPECT_EQ(value, 31);
    model.GetGridPos(3, 0, 3, value);
    EXPECT_EQ(value, 43);
    // value still holds 43 from the call before, so the 0 shows that a missing grid overwrites the
    // output.
    model.GetGridPos(4, 1, 0, value);
    EXPECT_EQ(value, 0) << "detail AWB grids are not in the struct spelling";
}

TEST_F(StatsModel, GainPointsGuardTheirDivisors)
{
    ASSERT_TRUE(LoadAndBind());
    TbxRegGroup *info = model.WbInfoGroup();
    Set(AwbAttr(), "au16StaticWB", 300, 0);
    Set(AwbAttr(), "au16StaticWB", 256, 1);
    Set(AwbAttr(), "au16StaticWB", 200, 3);
    SetStat("stWbStat.u16GlobalR", 100);
    SetStat("stWbStat.u16GlobalG", 200);
    SetStat("stWbStat.u16GlobalB", 150);
    quint16 x = 1, y = 1;
    model.GetGlobalWbGains(x, y);
    EXPECT_EQ(x, 150); // 100 * 300 * 256 / (200 * 256)
    EXPECT_EQ(y, 150); // 150 * 200 * 256 / (200 * 256)
    // A zero G sets both gains to 0. This differs from stitched statistics at the end of the test,
    // where the outputs keep what the caller put in.
    SetStat("stWbStat.u16GlobalG", 0);
    model.GetGlobalWbGains(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    Set(info, "u16Rgain", 512);
    // The two green gains are averaged in integers: 256 and 257 give g = 256, and 0 and 1 further
    // down give 0.
    Set(info, "u16Grgain", 256);
    Set(info, "u16Gbgain", 257);
    // The divisors are guarded one by one: a zero B gain zeroes y only, and x is still computed.
    Set(info, "u16Bgain", 0);
    x = y = 1;
    model.GetWbInfoGains(x, y);
    EXPECT_EQ(x, 150); // 300 * 256 * 256 / (256 * 512)
    EXPECT_EQ(y, 0) << "a zero B divisor";
    Set(info, "u16Grgain", 0);
    Set(info, "u16Gbgain", 1);
    x = y = 1;
    model.GetWbInfoGains(x, y);
    EXPECT_EQ(x, 0) << "g truncates to 0";
    EXPECT_EQ(y, 0);

    model.AwbInfo().stitch = true;
    x = y = 5;
    model.GetGlobalWbGains(x, y);
    EXPECT_EQ(x, 5) << "no global gains of stitched statistics";
}

// AWB graph data

class AwbGraph : public StatsModel
{
protected:
    // Starts each graph test with a bound table, a known curve and static gains of 256, which
    // cancel out of the ratios. A failed assertion here skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(LoadAndBind());
        // The curve is y = (p0 * x + p1 * 256) / (x + p2). With these values x = 80 gives (20480 +
        // 25600) / 100 = 460.
        Curve({256, 100, 20, 0, 0, 0});
        Set(AwbAttr(), "au16StaticWB", 256, 0);
        Set(AwbAttr(), "au16StaticWB", 256, 1);
        Set(AwbAttr(), "au16StaticWB", 256, 3);
    }
    // Writes exactly six parameters, so the vector must hold at least six entries.
    void Curve(const std::vector<int> &p)
    {
        for (int i = 0; i < 6; ++i)
            Set(AwbAttr(), "as32CurvePara", p[size_t(i)], i);
    }
};

TEST_F(AwbGraph, CurveRunsFrom80Or1MinusP2To512)
{
    ASSERT_TRUE(model.UpdateCurve());
    ASSERT_EQ(model.CurvePoints().size(), 433u);
    EXPECT_EQ(model.CurvePoints().front(), QPoint(80, (256 * 80 + 100 * 256) / 100));
    EXPECT_EQ(model.CurvePoints().back().x(), 512);

    // With p2 = -100 the divisor x + p2 would be zero at x = 100 and negative before it. The curve
    // therefore starts at 1 - p2 = 101, where the divisor is 1, and has 512 - 101 + 1 = 412
    // points.
    Curve({256, 100, -100, 0, 0, 0});
    ASSERT_TRUE(model.UpdateCurve());
    EXPECT_EQ(model.CurvePoints().front(), QPoint(101, (256 * 101 + 100 * 256) / 1));
    EXPECT_EQ(model.CurvePoints().size(), 412u);

    // The start would be 601, right of the end at 512. An empty curve is a valid result, so
    // UpdateCurve() still returns true.
    Curve({256, 100, -600, 0, 0, 0});
    EXPECT_TRUE(model.UpdateCurve());
    EXPECT_TRUE(model.CurvePoints().empty());
}

TEST_F(AwbGraph, WhiteZoneWithoutTheLimitOperationIsTheWidenedDefault)
{
    Set(AwbAttr(), "stCTLimit.enOpType", 1);
    ASSERT_TRUE(model.UpdateWhiteZone());
    const Tbx3AAwbGraphData &g = model.AwbGraphData();
    // 115 and 422 match the limits 128 and 384 moved outwards by a tenth and truncated, 115.2 and
    // 422.4.
    EXPECT_EQ(g.xMin, 115);
    EXPECT_EQ(g.yMax, 422);
    EXPECT_EQ(g.xMax, 422);
    EXPECT_EQ(g.yMin, 115);
}

TEST_F(AwbGraph, WhiteZoneFromTheColourTemperatureLimits)
{
    // p0 256, p1 100, p2 20, p3 64, p5 20000.
    Curve({256, 100, 20, 64, 0, 20000});
    Set(AwbAttr(), "stCTLimit.enOpType", 0);
    // Repeats the model's arithmetic for one edge, including the integer division and the detour
    // through float, because the rounding affects the expected value. For x = 12800, t is -28800
    // and the result 829440000 / 256 = 3240000.
    auto edge = [](long long x) {
        const float t = float(((x - 20000) * 256) / 64);
        return static_cast<long long>(std::floor(double(t) * double(t))) >> 8;
    };
    // xh and xl are 2560000 divided by the temperature in whole hundreds, with limits. A high of
    // 10999 counts as 110 hundreds, giving 23272 and not 23486, and a low of 2400 counts as 23. A
    // low of 50 has no whole hundred, so the divisor becomes 1 instead of 0.
    struct Case {
        int high, low;
        long long xh, xl;
    } cases[] = {
        {10999, 2400, 23272, 111304},
        {11000, 2399, 2560000 / 110, 2560000 / 23},
        {20000, 1000, 2560000 / 200, 2560000 / 10},
        {20000, 50, 2560000 / 200, 2560000},
    };
    for (const Case &c : cases) {
        Set(AwbAttr(), "u16HighColorTemp", c.high);
        Set(AwbAttr(), "u16LowColorTemp", c.low);
        int xMin = 128, yMax = 384, xMax = 384, yMin = 128;
        int p[6] = {256, 100, 20, 64, 0, 20000};
        model.CalcWhiteZoneLimits(p, xMin, yMax, xMax, yMin);
        long long lo = edge(c.xh);
        if (lo < -20)
            lo = -19;
        long long top = std::min<long long>((lo * 256 + 100 * 256) / (20 + lo), 512);
        long long hi = std::min<long long>(edge(c.xl), 512);
        // The right edge is capped at 512 in these rows, where the curve gives (512 * 256 + 100 *
        // 256) / 532 = 294. The floor of 256 is p0, as the case after the loop shows.
        long long bottom = std::max<long long>((hi * 256 + 100 * 256) / (20 + hi), 256);
        EXPECT_EQ(xMin, lo) << c.high;
        EXPECT_EQ(yMax, top) << c.high;
        EXPECT_EQ(xMax, hi) << c.low;
        EXPECT_EQ(yMin, bottom) << c.low;
    }
    // 32-bit curve parameters: the left edge 41943040000 times p0 is past 64 bits.
    Set(AwbAttr(), "u16HighColorTemp", 20000);
    Set(AwbAttr(), "u16LowColorTemp", 1000);
    int xMin = 128, yMax = 384, xMax = 384, yMin = 128;
    const int p[6] = {2000000000, 100, 20, 1, 0, 0};
    model.CalcWhiteZoneLimits(p, xMin, yMax, xMax, yMin);
    // xMin saturates at the int maximum instead of wrapping. The curve at x = 512 gives about
    // 1.92e9, below p0, so yMin is raised to p0 itself.
    EXPECT_EQ(std::numeric_limits<int>::max(), xMin);
    EXPECT_EQ(512, yMax);
    EXPECT_EQ(512, xMax);
    EXPECT_EQ(2000000000, yMin);
}

TEST_F(AwbGraph, BandNeedsThreeCentrePoints)
{
    Tbx3AAwbGraphData &g = model.AwbGraphData();
    // Wide y limits leave the x range alone to decide how many centre points there are: 100 to 101
    // gives two, 100 to 102 three.
    g.yMin = 0;
    g.yMax = 1000;
    g.xMin = 100;
    g.xMax = 101;
    model.CalcCurveBand(256, 100, 20, 8);
    EXPECT_EQ(g.centreCount, 2);
    EXPECT_EQ(g.lowerCount, 0);
    EXPECT_EQ(g.upperCount, 0);

    g.centreCount = 0;
    g.xMax = 102;
    model.CalcCurveBand(256, 100, 20, 8);
    ASSERT_EQ(g.centreCount, 3);
    ASSERT_EQ(g.lowerCount, 1);
    ASSERT_EQ(g.upperCount, 0) << "the upper point lies right of xMax";
    // Slope -dy of the last two points, r = sqrt(s^2 / (m^2 + 1)).
    const float dy = g.centreCurve[2].y - g.centreCurve[1].y;
    const float m = 1.0f / (-1.0f / dy);
    // The band point lies at distance 8 from the centre point, at right angles to the curve: its
    // offsets r * m and r satisfy r^2 * (m^2 + 1) = 64. As the curve falls, m is positive, so the
    // lower point moves left and the upper one right, past xMax.
    const double r = std::sqrt(64.0 / (double(m) * m + 1.0));
    EXPECT_FLOAT_EQ(g.lowerBand[0].x, float(102 - r * m));
    EXPECT_FLOAT_EQ(g.lowerBand[0].y, float(g.centreCurve[2].y - r));
}

TEST_F(AwbGraph, UpdateNeedsTheAttributesButNotTheInformationGroup)
{
    Set(AwbAttr(), "stCTLimit.enOpType", 1);
    Set(model.WbInfoGroup(), "u16ActiveShift", 10);
    ASSERT_TRUE(model.UpdateAwbGraph());
    EXPECT_GT(model.AwbGraphData().centreCount, 2);
    EXPECT_GT(model.AwbGraphData().lowerCount, 0);

    StatsFixtureSpec spec;
    spec.wbInfo = false;
    ASSERT_TRUE(LoadAndBind(spec));
    // The table was loaded anew, so the curve that SetUp wrote is gone and p2 has to be set again.
    Set(AwbAttr(), "as32CurvePara", 20, 2);
    ASSERT_TRUE(model.UpdateAwbGraph()) << "a table without the information group still resolves";
    // Without the information group the update succeeds but draws no centre line or band.
    EXPECT_EQ(model.AwbGraphData().centreCount, 0);
    EXPECT_EQ(model.AwbGraphData().lowerCount, 0);
}

TEST_F(AwbGraph, ExtraLightSources)
{
    TbxRegGroup *ex = model.AwbAttrExGroup();
    Set(ex, "bExtraLightEn", 1);
    Set(ex, "u16CurveLLimit", 90);
    Set(ex, "u16CurveRLimit", 400);
    // Source 1 is active and source 2 idle with the same R gain and radius, so only the status can
    // explain why source 2 comes out as zeros.
    Set(ex, "stLightInfo[1].u8LightStatus", 1);
    Set(ex, "stLightInfo[1].u16WhiteRgain", 512);
    Set(ex, "stLightInfo[1].u16WhiteBgain", 128);
    Set(ex, "stLightInfo[1].u8Radius", 9);
    Set(ex, "stLightInfo[2].u8LightStatus", 0);
    Set(ex, "stLightInfo[2].u16WhiteRgain", 512);
    Set(ex, "stLightInfo[2].u8Radius", 9);
    ASSERT_TRUE(model.LoadExtraLightSources());
    const Tbx3AAwbGraphData &g = model.AwbGraphData();
    EXPECT_TRUE(g.extraLightEnable);
    EXPECT_EQ(g.curveLeftLimit, 90);
    EXPECT_EQ(g.lightSources[1].x, 128); // 65536 * 256 / 512 / 256
    EXPECT_EQ(g.lightSources[1].y, 512);
    EXPECT_EQ(g.lightSources[1].radius, 9);
    EXPECT_EQ(g.lightSources[2].x, 0) << "an idle light source";
    EXPECT_EQ(g.lightSources[2].radius, 0);

    // Starts from -5 because -1 has a meaning of its own in SetLightSource.
    int wr = -5, wb = -5, status = -5, radius = -5;
    model.SetLightSource(1, -1, -1, 2, 4);
    model.GetLightSource(1, wr, wb, status, radius);
    EXPECT_EQ(wr, 512) << "-1 keeps a value";
    EXPECT_EQ(status, 2);
    EXPECT_EQ(radius, 4);
}

TEST_F(AwbGraph, ZonesGiveManualWhiteBalanceAndLightSources)
{
    SetStat("u16AwbBin", 2);
    SetStat("u16AwbColumn", 3);
    // Element 3 is row 0, column 1, bin 1: (1 + 0 * 3) * 2 + 1. Only that zone gets R = 0, which
    // would be a divisor in the manual gain.
    Fill("stWbStat.au16ZoneAvgR", [](int i) { return i == 3 ? 0 : 128; });
    Fill("stWbStat.au16ZoneAvgG", [](int) { return 256; });
    Fill("stWbStat.au16ZoneAvgB", [](int) { return 512; });
    Fill("stWbStat.au16ZoneCountAll", [](int) { return 10; });
    model.AwbInfo().bin = 1;
    EXPECT_FALSE(model.ApplyZoneToManualWb(0, 1)) << "R of zone element 3 is 0";
    // The gains are the inverse ratios times 256: R 256 * 256 / 128 = 512 and B 256 * 256 / 512 =
    // 128. Applying them also switches enOpType of the white-balance group to 1.
    ASSERT_TRUE(model.ApplyZoneToManualWb(0, 0));
    EXPECT_EQ(model.MwbAttrGroup()->QueryItem(QStringLiteral("u16Rgain"))->GetValue(0), 512.0);
    EXPECT_EQ(model.MwbAttrGroup()->QueryItem(QStringLiteral("u16Bgain"))->GetValue(0), 128.0);
    EXPECT_EQ(model.WbAttrGroup()->QueryItem(QStringLiteral("enOpType"))->GetValue(0), 1.0);

    model.AwbInfo().source = 0;
    // The third argument is the light source, the flag sets its status, 1 for true and 2 for
    // false, and the last argument is the radius.
    model.SetLightSourceFromZone(1, 1, 3, true, 7);
    int wr = 0, wb = 0, status = 0, radius = 0;
    model.GetLightSource(3, wr, wb, status, radius);
    EXPECT_EQ(wr, 512); // rg = 128 * 256 * 256 / (256 * 256) = 128, 256 * 65536 / 128 / 256
    EXPECT_EQ(wb, 128);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(radius, 7);

    model.AwbInfo().source = 2; // every bin: no zone
    // With no single bin to read, the white gains are overwritten with 0, but the status is still
    // stored.
    model.SetLightSourceFromZone(1, 1, 3, false, 7);
    model.GetLightSource(3, wr, wb, status, radius);
    EXPECT_EQ(wr, 0);
    EXPECT_EQ(wb, 0);
    EXPECT_EQ(status, 2);
}

} // namespace
