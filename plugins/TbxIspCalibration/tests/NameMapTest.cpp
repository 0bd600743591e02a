// The register name maps and their resolvers against small fixture tables.

#include "NameMapTables.h"

#include "boardmap/RegisterNameMap.h"
#include "ccm/CcmRegisterNames.h"
#include "clut/ClutRegisterNames.h"
#include "sensor/RgbIrRegisterNames.h"
#include "shading/MlscRegisterNames.h"
#include "wbca/AwbRegisterNames.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Picks the resolver and its arguments. MlscApply and MlscRead share one resolver and differ in
// whether the BNR gains are asked for: on CHIP4 the first expects 15 items, the second 11.
enum class MapKind { Clut, RgbIr, AwbGains, AwbTrack, MlscApply, MlscRead, Ccm };

// What a manager resolves: the platform and chip are the loaded table's, as a page copies them.
RegisterResolution ResolveLoaded(MapKind kind)
{
    // The platform is read from whichever table is loaded at this moment, so a test has to load
    // its table before it resolves. A table with PLATFORM "V8" gives 1 and so the lower-case
    // names.
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    const int platform = manager->GetDevicePlatform();
    switch (kind) {
    case MapKind::Clut:
        return ClutRegisterNames::Resolve(platform);
    case MapKind::RgbIr:
        return RgbIrRegisterNames::Resolve(platform);
    case MapKind::AwbGains:
        return AwbRegisterNames::ResolveStaticGains(platform);
    case MapKind::AwbTrack:
        return AwbRegisterNames::ResolveCbCrTrack(platform);
    case MapKind::MlscApply:
        // The chip's code name decides whether the BNR gains are looked up too. Three grid members
        // and 2 gain tables of 4 channels make 11 items; the BNR table's 4 channels make 15.
        return MlscRegisterNames::Resolve(platform, MlscRegisterNames::HasBnrTable(manager->GetDeviceCodeName()));
    case MapKind::MlscRead:
        return MlscRegisterNames::Resolve(platform, false);
    case MapKind::Ccm:
        // The fixture's ccm_tab has 3 entries, so indices 0 and 2 exist and 5 does not. The table
        // count plus two entries of two members gives the 5 resolved items; the two members of
        // entry 5 are expected as skipped.
        return CcmRegisterNames::Resolve(platform, {0, 2, 5});
    }
    // Reached for a value that is none of the enumerators. Leaving out a default branch lets the
    // compiler warn when a new kind has no case.
    return RegisterResolution();
}

class NameMapTest : public ::testing::Test
{
protected:
    // The table manager is shared by the whole process, so a table left loaded here would be seen
    // by the next test.
    void TearDown() override { TbxDebugManager::getInstance()->Reset(); }

    bool Load(const NameMapTableSpec &spec)
    {
        // Each load writes a new file, table1.xml, then table2.xml and so on, so a test can load
        // many tables from the one folder.
        return LoadNameMapTable(m_dir.path(), QStringLiteral("table%1.xml").arg(++m_serial), spec);
    }

    // Deletes the folder and the tables in it when the fixture is destroyed.
    QTemporaryDir m_dir;
    int m_serial = 0;
};

NameMapTableSpec Spec(const std::string &platform, bool lower, const std::string &chip = "KV530",
                      std::set<std::string> dropped = {})
{
    NameMapTableSpec spec;
    spec.platform = platform;
    spec.lowerNames = lower;
    spec.codeName = chip;
    spec.dropped = std::move(dropped);
    return spec;
}

// Runs each resolver on tables whose names fit or do not fit the platform. Found items carry the
// names of the table's style, while skipped items and errors use the SDK names even for a
// lower-case table.
TEST_F(NameMapTest, ResolversFollowThePlatformAndNameMissingPartsByTheirSdkNames)
{
    struct Case {
        const char *what;
        MapKind map;
        NameMapTableSpec table;
        // Expects at least one group and no null among them; an empty group list counts as not
        // found.
        bool groupsFound;
        int resolved;
        // Exact and in order, so a case that leaves this empty also asserts that nothing was
        // skipped.
        QStringList skipped;
        // Empty means success, since Found() is expected to be true exactly when there is no error
        // text. Skipped parts may come with or without an error.
        QString error;
        QStringList someNames; // a prefix of the names looked up, when given
    };
    const QString clutMissing = QStringLiteral("Can not find ISP_CLUT_ATTR_S or ISP_CLUT_LUT_S.");
    // Begins with a small letter, unlike the CLUT and RGB-IR texts. The comparison is exact, so
    // the difference matters.
    const QString mlscMissing = QStringLiteral("can not find ISP_SHADING_LUT_ATTR_S.");
    const QString rgbirMissing = QStringLiteral("Can not find ISP_RGBIR_ATTR_S.");
    // Some missing members are errors and some are not: without the LUT the CLUT reports one,
    // without a gain it just skips it. For RGB-IR the mode's absence leaves 1 resolved item, not
    // 2, although the matrix is in the table, so nothing after the missing mode is counted. A mesh
    // channel dropped by name disappears from both gain tables and the BNR table: 15 - 3 = 12.
    const Case cases[] = {
        {"CLUT, SDK names on platform 0", MapKind::Clut, Spec("", false), true, 5, {}, {},
         {"bEnable", "u32GainR", "u32GainG", "u32GainB", "au32lut"}},
        {"CLUT, lower-case names on platform 1", MapKind::Clut, Spec("V8", true), true, 5, {}, {},
         {"en", "gain_r", "gain_g", "gain_b", "lut"}},
        {"CLUT, SDK names on platform 1", MapKind::Clut, Spec("V8", false), false, 0, {}, clutMissing, {}},
        {"CLUT, lower-case names on platform 0", MapKind::Clut, Spec("", true), false, 0, {}, clutMissing, {}},
        {"CLUT, platform 1 without the LUT", MapKind::Clut, Spec("V8", true, "KV530", {"lut"}), true, 4,
         {"au32lut"}, QStringLiteral("Can not find au32lut."), {}},
        {"CLUT, a missing gain is skipped", MapKind::Clut, Spec("", false, "KV530", {"u32GainR"}), true, 4,
         {"u32GainR"}, {}, {}},
        {"CLUT, platform 2", MapKind::Clut, Spec("UD", false), false, 0, {}, clutMissing, {}},
        {"RGB-IR, platform 0", MapKind::RgbIr, Spec("", false), true, 3, {}, {},
         {"enInPattern", "enIRCvtMatMode", "as16CvtMatrix"}},
        {"RGB-IR, platform 1", MapKind::RgbIr, Spec("V8", true), true, 3, {}, {},
         {"rgbir_cfg.in_rgbir_pattern", "ir_cvtmat_mode", "cvt_matrix"}},
        {"RGB-IR, platform 1 without the mode", MapKind::RgbIr, Spec("V8", true, "KV530", {"ir_cvtmat_mode"}), true,
         1, {"enIRCvtMatMode"}, QStringLiteral("Can not find enIRCvtMatMode."), {}},
        {"RGB-IR, platform 0 without the matrix", MapKind::RgbIr, Spec("", false, "KV530", {"as16CvtMatrix"}), true,
         2, {"as16CvtMatrix"}, QStringLiteral("Can not find as16CvtMatrix."), {}},
        {"RGB-IR, platform 2", MapKind::RgbIr, Spec("UD", true), false, 0, {}, rgbirMissing, {}},
        {"AWB gains, platform 1", MapKind::AwbGains, Spec("V8", true), true, 2, {}, {}, {"static_wb", "curve_para"}},
        {"AWB track, platform 1", MapKind::AwbTrack, Spec("V8", true), true, 4, {}, {},
         {"cb_cr_track.cr_max", "cb_cr_track.cr_min", "cb_cr_track.cb_max", "cb_cr_track.cb_min"}},
        {"AWB track, a missing member is skipped", MapKind::AwbTrack, Spec("", false, "KV530", {"au16CbMin"}), true,
         3, {"stCbCrTrack.au16CbMin"}, {}, {"stCbCrTrack.au16CrMax"}},
        {"AWB, platform 2", MapKind::AwbGains, Spec("UD", false), false, 0, {},
         QStringLiteral("Can not find ISP_AWB_ATTR_S."), {}},
        {"mesh shading on CHIP4", MapKind::MlscApply, Spec("", false, "CHIP4"), true, 15, {}, {},
         {"u8MeshScale", "au16XGridWidth", "au16YGridWidth", "astLscGainLut[0].au16RGain"}},
        {"mesh shading on CHIP2", MapKind::MlscApply, Spec("", false, "CHIP2"), true, 11, {}, {}, {}},
        {"mesh shading on KV530", MapKind::MlscApply, Spec("", false, "KV530"), true, 15, {}, {}, {}},
        {"mesh shading on CHIP14", MapKind::MlscApply, Spec("", false, "CHIP14"), true, 11, {}, {}, {}},
        {"mesh shading on KV520", MapKind::MlscApply, Spec("", false, "KV520"), true, 11, {}, {}, {}},
        {"mesh shading read", MapKind::MlscRead, Spec("", false, "CHIP4"), true, 11, {}, {}, {}},
        {"mesh shading, platform 1", MapKind::MlscApply, Spec("V8", true, "CHIP3"), true, 15, {}, {},
         {"mesh_scale", "x_grid_width", "y_grid_width", "lsc_gain_lut[0].r_gain", "lsc_gain_lut[0].gr_gain"}},
        {"mesh shading, a missing channel", MapKind::MlscApply, Spec("V8", true, "CHIP5", {"gb_gain"}), true, 12,
         {"astLscGainLut[0].au16GbGain", "astLscGainLut[1].au16GbGain", "stBNRLscGainLut.au16GbGain"}, {}, {}},
        {"mesh shading, platform 2", MapKind::MlscApply, Spec("UD", false, "CHIP4"), false, 0, {}, mlscMissing, {}},
        {"CCM, platform 1", MapKind::Ccm, Spec("V8", true), true, 5, {"stAuto.astCCMTab[5].u16ColorTemp",
                                                                      "stAuto.astCCMTab[5].au16CCM"},
         {}, {"auto_attr.ccm_tab_num", "auto_attr.ccm_tab[0].color_temp", "auto_attr.ccm_tab[0].ccm",
              "auto_attr.ccm_tab[2].color_temp"}},
        {"CCM, platform 2", MapKind::Ccm, Spec("UD", false), false, 0, {},
         QStringLiteral("Can not find ISP_COLORMATRIX_ATTR_S."), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Stops the whole test when a fixture table does not load, because the resolver would then
        // be judged against no table or a partial one.
        ASSERT_TRUE(Load(c.table)) << TbxDebugManager::getInstance()->lastError.toStdString();
        const RegisterResolution resolution = ResolveLoaded(c.map);
        // Starts from "not empty" and is cleared by the first null group, so one missing structure
        // out of several makes the result false.
        bool groupsFound = !resolution.groups.empty();
        for (TbxRegGroup *group : resolution.groups)
            groupsFound = groupsFound && group;
        EXPECT_EQ(groupsFound, c.groupsFound);
        EXPECT_EQ(resolution.ResolvedCount(), c.resolved);
        EXPECT_EQ(resolution.skipped, c.skipped);
        EXPECT_EQ(resolution.error, c.error);
        EXPECT_EQ(resolution.Found(), c.error.isEmpty());
        // Compares just as many names as the case gives. With an empty list both sides are empty
        // and the check passes, so such a case says nothing about the names.
        EXPECT_EQ(resolution.itemNames.mid(0, c.someNames.size()), c.someNames);
        // items and itemNames run in parallel, and a null item marks a name that was not found. A
        // found item's own name must be the whole path looked up, as "cb_cr_track.cr_max".
        for (int i = 0; i < int(resolution.items.size()); ++i) {
            if (resolution.items[size_t(i)]) {
                EXPECT_EQ(resolution.items[size_t(i)]->GetName(), resolution.itemNames.at(i));
            }
        }
    }
}

TEST_F(NameMapTest, WithoutATableNothingIsFound)
{
    // After a reset the platform reads 0, which is also a valid column of the maps. The failure
    // expected below therefore comes from the missing table, not from a refused platform.
    TbxDebugManager::getInstance()->Reset();
    ASSERT_EQ(TbxDebugManager::getInstance()->GetDevicePlatform(), 0);
    for (MapKind kind : {MapKind::Clut, MapKind::RgbIr, MapKind::AwbTrack, MapKind::MlscApply, MapKind::Ccm}) {
        const RegisterResolution resolution = ResolveLoaded(kind);
        EXPECT_FALSE(resolution.Found());
        EXPECT_EQ(resolution.ResolvedCount(), 0);
    }
}

TEST_F(NameMapTest, APlatformOutsideTheColumnsFindsNothing)
{
    ASSERT_TRUE(Load(Spec("", false)));
    // Shows that the loaded table can be resolved, so the failures that follow are due to the
    // platform number alone.
    ASSERT_TRUE(ClutRegisterNames::Resolve(0).Found());
    // The maps have columns 0 to 2; -1 and 3 lie just outside on either side and 7 lies further
    // off.
    for (int platform : {-1, 3, 7}) {
        EXPECT_EQ(ClutRegisterNames::Resolve(platform).error,
                  QStringLiteral("Can not find ISP_CLUT_ATTR_S or ISP_CLUT_LUT_S."));
        // A column out of range gives a null pointer, whereas platform 2 is a real column and
        // gives a pointer to an empty string. Callers have to tell the two apart before they
        // dereference.
        EXPECT_EQ(ClutRegisterNames::Map().StructureName(0, platform), nullptr);
        EXPECT_EQ(ClutRegisterNames::Map().MemberName(0, platform), nullptr);
    }
    EXPECT_EQ(ClutRegisterNames::Map().StructureName(2, 0), nullptr) << "no third structure";
}

// Reads the maps themselves without loading a table, so it needs no fixture. The first index is
// the row of the member or structure, the second the platform.
TEST(RegisterNameMap, MemberTablesAreReadRowByPlatform)
{
    const RegisterNameMap &map = MlscRegisterNames::Map();
    EXPECT_EQ(map.Page(), QStringLiteral("MeshShading"));
    EXPECT_EQ(map.MemberCount(), 5);
    EXPECT_EQ(*map.MemberName(3, 1), QStringLiteral("lsc_gain_lut"));
    EXPECT_EQ(*map.MemberName(4, 0), QStringLiteral("stBNRLscGainLut"));
    // Dereferenced without a check, because column 2 exists and its pointer is not null even
    // though the name is empty.
    EXPECT_TRUE(map.MemberName(4, 2)->isEmpty());
    EXPECT_EQ(map.MemberLabel(1), QStringLiteral("au16XGridWidth"));
    EXPECT_EQ(*RgbIrRegisterNames::Map().MemberName(0, 1), QStringLiteral("rgbir_cfg.in_rgbir_pattern"));
    EXPECT_EQ(*AwbRegisterNames::Map().MemberName(AwbRegisterNames::CrMax, 1), QStringLiteral("cb_cr_track.cr_max"));
    EXPECT_EQ(*CcmRegisterNames::Map().StructureName(0, 1), QStringLiteral("isp_color_matrix_attr"));
    EXPECT_EQ(ClutRegisterNames::Map().StructureLabel(1), QStringLiteral("ISP_CLUT_LUT_S"));
    // Platform 2 names are empty: only a group with an empty ID would match, and a table
    // cannot hold one.
    for (const RegisterNameMap *names : {&ClutRegisterNames::Map(), &RgbIrRegisterNames::Map(),
                                         &AwbRegisterNames::Map(), &MlscRegisterNames::Map(), &CcmRegisterNames::Map()}) {
        for (int s = 0; s < names->StructureCount(); ++s)
            EXPECT_TRUE(names->StructureName(s, 2)->isEmpty());
        for (int m = 0; m < names->MemberCount(); ++m)
            EXPECT_TRUE(names->MemberName(m, 2)->isEmpty());
    }
}

} // namespace
