/*
 * Finds the white balance attribute group and chosen items of it for one platform. Both public
 * functions hand a list of members to ResolveMembers, which looks up the group first and then the
 * items inside it. The members index the item rows of kMap, so the order of the enum and the order
 * of those rows must agree.
 */
#include "wbca/AwbRegisterNames.h"

#include "names/TbxNameTables.h"

#include <initializer_list>

namespace AwbRegisterNames {

const Row AwbAttrGroupNames = {QStringLiteral("ISP_AWB_ATTR_S"), QStringLiteral("isp_awb_attr"), QString()};
const Row AwbStaticWbNames = {QStringLiteral("au16StaticWB"), QStringLiteral("static_wb"), QString()};
const Row AwbCurveParaNames = {QStringLiteral("as32CurvePara"), QStringLiteral("curve_para"), QString()};
const Row AwbCrMaxNames = {QStringLiteral("stCbCrTrack.au16CrMax"), QStringLiteral("cb_cr_track.cr_max"), QString()};
const Row AwbCrMinNames = {QStringLiteral("stCbCrTrack.au16CrMin"), QStringLiteral("cb_cr_track.cr_min"), QString()};
const Row AwbCbMaxNames = {QStringLiteral("stCbCrTrack.au16CbMax"), QStringLiteral("cb_cr_track.cb_max"), QString()};
const Row AwbCbMinNames = {QStringLiteral("stCbCrTrack.au16CbMin"), QStringLiteral("cb_cr_track.cb_min"), QString()};

const QString MissingGroupText = QStringLiteral("Can not find ISP_AWB_ATTR_S.");

namespace {

using R = RegisterNameMap;
// Built from the name rows above and so must stay below them: objects of one source file are
// initialised from top to bottom.
const RegisterNameMap kMap(TBX_PAGE_WB_ATTR, {R::Row(AwbAttrGroupNames)},
                           {R::Row(AwbStaticWbNames), R::Row(AwbCurveParaNames), R::Row(AwbCrMaxNames),
                            R::Row(AwbCrMinNames), R::Row(AwbCbMaxNames), R::Row(AwbCbMinNames)});

RegisterResolution ResolveMembers(int platform, std::initializer_list<int> members)
{
    const RegisterNameLookup lookup(kMap, platform);
    RegisterResolution resolution;
    TbxRegGroup *group = lookup.AddGroup(resolution, 0, MissingGroupText);
    // Items are searched inside the group, so without it the resolution goes back with no items
    // added.
    if (!group)
        return resolution;
    for (int member : members)
        lookup.AddMember(resolution, group, member);
    return resolution;
}

} // namespace

const RegisterNameMap &Map()
{
    return kMap;
}

RegisterResolution ResolveStaticGains(int platform)
{
    return ResolveMembers(platform, {StaticWb, CurvePara});
}

RegisterResolution ResolveCbCrTrack(int platform)
{
    return ResolveMembers(platform, {CrMax, CrMin, CbMax, CbMin});
}

} // namespace AwbRegisterNames
