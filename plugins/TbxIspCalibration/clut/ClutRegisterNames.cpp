/*
 * Holds the colour LUT's structure and member names per platform and resolves them to register
 * groups and items. The tables feed one map, and Resolve looks the names up through it for the
 * requested platform, collecting the outcome in a RegisterResolution.
 */
#include "clut/ClutRegisterNames.h"

#include "names/TbxNameTables.h"

namespace ClutRegisterNames {

const QString ClutAttrStructNames[RegisterNameMap::PlatformCount] = {
    QStringLiteral("ISP_CLUT_ATTR_S"), QStringLiteral("isp_clut_attr"), QString()};
const QString ClutLutStructNames[RegisterNameMap::PlatformCount] = {
    QStringLiteral("ISP_CLUT_LUT_S"), QStringLiteral("isp_clut_lut"), QString()};
// One block of ClutMemberCount names per platform, each in the order of enum Member: GainB (3) of
// the second platform is entry 1 * 5 + 3 = 8, "gain_b".
const QString ClutMemberNames[RegisterNameMap::PlatformCount * ClutMemberCount] = {
    QStringLiteral("bEnable"), QStringLiteral("u32GainR"), QStringLiteral("u32GainG"), QStringLiteral("u32GainB"),
    QStringLiteral("au32lut"),
    QStringLiteral("en"), QStringLiteral("gain_r"), QStringLiteral("gain_g"), QStringLiteral("gain_b"),
    QStringLiteral("lut"),
    QString(), QString(), QString(), QString(), QString(),
};

const QString MissingGroupText = QStringLiteral("Can not find ISP_CLUT_ATTR_S or ISP_CLUT_LUT_S.");
const QString MissingLutText = QStringLiteral("Can not find au32lut.");

namespace {

// Must stay below the tables: objects of one source file are initialised in the order of their
// definitions, and this one is built from them.
const RegisterNameMap kMap(TBX_PAGE_CLUT,
                           {RegisterNameMap::Row(ClutAttrStructNames), RegisterNameMap::Row(ClutLutStructNames)},
                           RegisterNameMap::MemberTable(ClutMemberNames, ClutMemberCount));

} // namespace

const RegisterNameMap &Map()
{
    return kMap;
}

RegisterResolution Resolve(int platform)
{
    const RegisterNameLookup lookup(kMap, platform);
    RegisterResolution resolution;
    TbxRegGroup *attr = lookup.AddGroup(resolution, AttrStruct, MissingGroupText);
    TbxRegGroup *lut = lookup.AddGroup(resolution, LutStruct, MissingGroupText);
    if (!attr || !lut)
        return resolution;
    for (int member : {Enable, GainR, GainG, GainB})
        lookup.AddMember(resolution, attr, member);
    if (!lookup.AddMember(resolution, lut, Lut))
        resolution.error = MissingLutText;
    return resolution;
}

} // namespace ClutRegisterNames
