#include "sensor/ExposureRegisterNames.h"

#include "names/TbxNameTables.h"

namespace ExposureRegisterNames {

const QString MissingGroupText = QStringLiteral("can not find .");
const QString MissingItemText = QStringLiteral("can not find item.");

namespace {

// Platform 1 has its lower-case names; every other platform the chip SDK's.
const QString kGroupNames[RegisterNameMap::PlatformCount] = {
    QStringLiteral("ISP_AE_ATTR_S"), QStringLiteral("isp_ae_attr"), QStringLiteral("ISP_AE_ATTR_S")};
const QString kMemberNames[RegisterNameMap::PlatformCount] = {
    QStringLiteral("stAGainRange.u32Max"), QStringLiteral("a_gain_range.u32Max"), QStringLiteral("stAGainRange.u32Max")};

const RegisterNameMap kMap(TBX_PAGE_EXPOSURE_ATTR, {RegisterNameMap::Row(kGroupNames)},
                           RegisterNameMap::MemberTable(kMemberNames, 1));

} // namespace

const RegisterNameMap &Map()
{
    return kMap;
}

RegisterResolution Resolve(int platform)
{
    // Any platform outside the named ones reads the chip SDK's names.
    const int column = platform == 1 ? 1 : 0;
    const RegisterNameLookup lookup(kMap, column);
    RegisterResolution resolution;
    TbxRegGroup *group = lookup.AddGroup(resolution, 0, MissingGroupText);
    if (group && !lookup.AddMember(resolution, group, AGainMax))
        resolution.error = MissingItemText;
    return resolution;
}

} // namespace ExposureRegisterNames
