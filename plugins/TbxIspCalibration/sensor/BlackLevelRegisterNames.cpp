#include "sensor/BlackLevelRegisterNames.h"

#include "names/TbxNameTables.h"

namespace BlackLevelRegisterNames {

const QString MissingGroupText = QStringLiteral("not find isp_black_level_attr");
const QString MissingItemText = QStringLiteral("not find %1");

namespace {

// The boards name these structures alike on both named platforms.
const QString kGroupNames[RegisterNameMap::PlatformCount] = {
    QStringLiteral("isp_black_level_attr"), QStringLiteral("isp_black_level_attr"), QString()};
constexpr int kMemberCount = 2;
const QString kMemberNames[RegisterNameMap::PlatformCount * kMemberCount] = {
    QStringLiteral("dynamic_attr.offset"), QStringLiteral("dynamic_attr.calibration_black_level"),
    QStringLiteral("dynamic_attr.offset"), QStringLiteral("dynamic_attr.calibration_black_level"),
    QString(), QString(),
};

const RegisterNameMap kMap(TBX_PAGE_WB_ATTR, {RegisterNameMap::Row(kGroupNames)},
                           RegisterNameMap::MemberTable(kMemberNames, kMemberCount));

} // namespace

const RegisterNameMap &Map()
{
    return kMap;
}

RegisterResolution Resolve(int platform, Member member)
{
    const RegisterNameLookup lookup(kMap, platform);
    RegisterResolution resolution;
    TbxRegGroup *group = lookup.AddGroup(resolution, 0, MissingGroupText);
    if (group && !lookup.AddMember(resolution, group, member))
        resolution.error = MissingItemText.arg(kMap.MemberLabel(member));
    return resolution;
}

} // namespace BlackLevelRegisterNames
