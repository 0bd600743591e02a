/*
 * Translates the mesh shading table's structure, member and channel names into a list of register
 * items for one platform. The name arrays feed two maps, one for the group with its members and
 * one for the gain channels; Resolve combines names from both into item paths.
 */
#include "shading/MlscRegisterNames.h"

#include "names/TbxNameTables.h"

namespace MlscRegisterNames {

// One name per platform; the third platform has none, here and in the tables below.
const QString MlscGroupNames[RegisterNameMap::PlatformCount] = {
    QStringLiteral("ISP_SHADING_LUT_ATTR_S"), QStringLiteral("isp_shading_lut_attr"), QString()};
// Five names per platform in the order of enum Member: platform 1 with GainLut (3) is entry 1 * 5
// + 3 = 8, "lsc_gain_lut".
const QString MlscMemberNames[RegisterNameMap::PlatformCount * MlscMemberCount] = {
    QStringLiteral("u8MeshScale"), QStringLiteral("au16XGridWidth"), QStringLiteral("au16YGridWidth"),
    QStringLiteral("astLscGainLut"), QStringLiteral("stBNRLscGainLut"),
    QStringLiteral("mesh_scale"), QStringLiteral("x_grid_width"), QStringLiteral("y_grid_width"),
    QStringLiteral("lsc_gain_lut"), QStringLiteral("bnr_lsc_gain_lut"),
    QString(), QString(), QString(), QString(), QString(),
};
// Four names per platform, in the channel order R, Gr, Gb, B.
const QString MlscGainNames[RegisterNameMap::PlatformCount * MlscGainCount] = {
    QStringLiteral("au16RGain"), QStringLiteral("au16GrGain"), QStringLiteral("au16GbGain"), QStringLiteral("au16BGain"),
    QStringLiteral("r_gain"), QStringLiteral("gr_gain"), QStringLiteral("gb_gain"), QStringLiteral("b_gain"),
    QString(), QString(), QString(), QString(),
};

const QString MissingGroupText = QStringLiteral("can not find ISP_SHADING_LUT_ATTR_S.");

namespace {

// Objects in one source file are initialised from top to bottom, so the arrays above are filled
// before the maps are built from them.
const RegisterNameMap kMap(TBX_PAGE_MESH_SHADING, {RegisterNameMap::Row(MlscGroupNames)},
                           RegisterNameMap::MemberTable(MlscMemberNames, MlscMemberCount));
// Has no group of its own: it only supplies channel names for the group found through kMap.
const RegisterNameMap kGains(TBX_PAGE_MESH_SHADING, {}, RegisterNameMap::MemberTable(MlscGainNames, MlscGainCount));

// Builds for example "astLscGainLut[1].au16RGain".
QString GainTableItem(const QString &table, int index, const QString &channel)
{
    return QStringLiteral("%1[%2].%3").arg(table).arg(index).arg(channel);
}

// There is a single table here, hence no index: "stBNRLscGainLut.au16RGain".
QString BnrTableItem(const QString &table, const QString &channel)
{
    return QStringLiteral("%1.%2").arg(table, channel);
}

} // namespace

const RegisterNameMap &Map()
{
    return kMap;
}

bool HasBnrTable(const QString &codeName)
{
    return codeName == TBX_CHIP_CHIP3 || codeName == TBX_CHIP_CHIP4 || codeName == TBX_CHIP_CHIP5
           || codeName == TBX_CHIP_KV530;
}

RegisterResolution Resolve(int platform, bool withBnr)
{
    const RegisterNameLookup lookup(kMap, platform);
    const RegisterNameLookup gains(kGains, platform);
    RegisterResolution resolution;
    TbxRegGroup *group = lookup.AddGroup(resolution, 0, MissingGroupText);
    // Every item hangs on the group, so without it the resolution is returned with no items added.
    if (!group)
        return resolution;
    for (int member : {MeshScale, XGridWidth, YGridWidth})
        lookup.AddMember(resolution, group, member);
    // The table loop is the outer one, which keeps the four channels of a table together; with the
    // three members this makes 3 + 2 * 4 = 11 requested items, or 15 with withBnr.
    for (int table = 0; table < GainTableCount; ++table) {
        for (int channel = 0; channel < MlscGainCount; ++channel) {
            lookup.AddItem(resolution, group,
                           GainTableItem(lookup.MemberName(GainLut), table, gains.MemberName(channel)),
                           GainTableItem(kMap.MemberLabel(GainLut), table, kGains.MemberLabel(channel)));
        }
    }
    if (!withBnr)
        return resolution;
    for (int channel = 0; channel < MlscGainCount; ++channel) {
        lookup.AddItem(resolution, group, BnrTableItem(lookup.MemberName(BnrGainLut), gains.MemberName(channel)),
                       BnrTableItem(kMap.MemberLabel(BnrGainLut), kGains.MemberLabel(channel)));
    }
    return resolution;
}

} // namespace MlscRegisterNames
