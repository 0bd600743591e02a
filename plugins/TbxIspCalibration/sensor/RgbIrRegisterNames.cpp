/*
 * Holds the RGB-IR attribute names per platform and resolves them for one platform: the structure
 * is looked up first, then its three members inside it.
 */
#include "sensor/RgbIrRegisterNames.h"

#include "names/TbxNameTables.h"

namespace RgbIrRegisterNames {

const QString RgbIrAttrStructNames[RegisterNameMap::PlatformCount] = {
    QStringLiteral("ISP_RGBIR_ATTR_S"), QStringLiteral("isp_rgbir_attr"), QString()};
// One row of RgbIrMemberCount names per platform, in the order of the enum Member: CvtMatrix of
// the second platform is entry 1 * 3 + 2 = 5, "cvt_matrix".
const QString RgbIrMemberNames[RegisterNameMap::PlatformCount * RgbIrMemberCount] = {
    QStringLiteral("enInPattern"), QStringLiteral("enIRCvtMatMode"), QStringLiteral("as16CvtMatrix"),
    QStringLiteral("rgbir_cfg.in_rgbir_pattern"), QStringLiteral("ir_cvtmat_mode"), QStringLiteral("cvt_matrix"),
    QString(), QString(), QString(),
};

const QString MissingGroupText = QStringLiteral("Can not find ISP_RGBIR_ATTR_S.");

namespace {

// Has to stay below the tables it is built from, because globals of one file are initialised from
// top to bottom.
const RegisterNameMap kMap(TBX_PAGE_RGBIR, {RegisterNameMap::Row(RgbIrAttrStructNames)},
                           RegisterNameMap::MemberTable(RgbIrMemberNames, RgbIrMemberCount));

} // namespace

const RegisterNameMap &Map()
{
    return kMap;
}

RegisterResolution Resolve(int platform)
{
    const RegisterNameLookup lookup(kMap, platform);
    RegisterResolution resolution;
    TbxRegGroup *group = lookup.AddGroup(resolution, 0, MissingGroupText);
    if (!group)
        return resolution;
    for (int member : {InPattern, CvtMatMode, CvtMatrix}) {
        if (!lookup.AddMember(resolution, group, member)) {
            resolution.error = QStringLiteral("Can not find %1.").arg(kMap.MemberLabel(member));
            break;
        }
    }
    return resolution;
}

} // namespace RgbIrRegisterNames
