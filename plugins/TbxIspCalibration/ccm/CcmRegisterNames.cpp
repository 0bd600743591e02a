/*
 * Holds the per-platform register names in one constant map and turns a list of matrix table
 * entries into the group and items to look up on one platform.
 */
#include "ccm/CcmRegisterNames.h"

#include "names/TbxNameTables.h"

namespace CcmRegisterNames {

const Row CcmAttrGroupNames = {QStringLiteral("ISP_COLORMATRIX_ATTR_S"), QStringLiteral("isp_color_matrix_attr"),
                               QString()};
const Row CcmTabNumNames = {QStringLiteral("stAuto.u16CCMTabNum"), QStringLiteral("auto_attr.ccm_tab_num"), QString()};
const Row CcmTabNames = {QStringLiteral("stAuto.astCCMTab"), QStringLiteral("auto_attr.ccm_tab"), QString()};
const Row CcmColorTempNames = {QStringLiteral("u16ColorTemp"), QStringLiteral("color_temp"), QString()};
const Row CcmMatrixNames = {QStringLiteral("au16CCM"), QStringLiteral("ccm"), QString()};

const QString MissingGroupText = QStringLiteral("Can not find ISP_COLORMATRIX_ATTR_S.");

namespace {

using R = RegisterNameMap;
// The member rows follow the order of enum Member, which indexes them. The map must stay below the
// rows, since objects in one source file are constructed in the order they are defined.
const RegisterNameMap kMap(TBX_PAGE_CCM, {R::Row(CcmAttrGroupNames)},
                           {R::Row(CcmTabNumNames), R::Row(CcmTabNames), R::Row(CcmColorTempNames),
                            R::Row(CcmMatrixNames)});

QString EntryItem(const QString &table, int entry, const QString &member)
{
    return QStringLiteral("%1[%2].%3").arg(table).arg(entry).arg(member);
}

} // namespace

const RegisterNameMap &Map()
{
    return kMap;
}

RegisterResolution Resolve(int platform, const std::vector<int> &entries)
{
    const RegisterNameLookup lookup(kMap, platform);
    RegisterResolution resolution;
    TbxRegGroup *group = lookup.AddGroup(resolution, 0, MissingGroupText);
    // Without the group there is nothing to attach items to, so the resolution goes back as
    // AddGroup left it.
    if (!group)
        return resolution;
    lookup.AddMember(resolution, group, TabNum);
    for (int entry : entries) {
        for (int member : {ColorTemp, Matrix}) {
            // Entry 2 on the second platform column asks for auto_attr.ccm_tab[2].color_temp, then
            // auto_attr.ccm_tab[2].ccm.
            lookup.AddItem(resolution, group, EntryItem(lookup.MemberName(Tab), entry, lookup.MemberName(member)),
                           EntryItem(kMap.MemberLabel(Tab), entry, kMap.MemberLabel(member)));
        }
    }
    return resolution;
}

} // namespace CcmRegisterNames
