/*
 * Builds one constant name map and resolves it into register items for a chosen gain table group.
 * Resolve needs the table structure first, then adds the fixed members by index and the gain
 * channels by names composed at run time.
 */
#include "shading/RlscRegisterNames.h"

#include "names/TbxNameTables.h"

namespace RlscRegisterNames {

namespace {

const QString kStructure = QStringLiteral("ISP_RADIAL_SHADING_LUT_ATTR_S");
const QString kGainTable = QStringLiteral("astRLscGainLut");
const char *const kMembers[RlscMemberCount] = {
    "enLightMode",    "u8LightType1",   "u8LightType2",   "u8RadialScale",  "u16CenterRX",    "u16CenterGrX",
    "u16CenterGbX",   "u16CenterBX",    "u16CenterRY",    "u16CenterGrY",   "u16CenterGbY",   "u16CenterBY",
    "u16OffCenterR",  "u16OffCenterGr", "u16OffCenterGb", "u16OffCenterB",
};
const char *const kGains[RlscGainCount] = {"au16RGain", "au16GrGain", "au16GbGain", "au16BGain"};

// Puts the same name in every slot, so a lookup gets that name whichever slot it reads.
RegisterNameMap::Names Everywhere(const QString &name)
{
    RegisterNameMap::Names names;
    names.fill(name);
    return names;
}

std::vector<RegisterNameMap::Names> Members()
{
    std::vector<RegisterNameMap::Names> members;
    for (const char *member : kMembers)
        members.push_back(Everywhere(QString::fromLatin1(member)));
    return members;
}

// Must stay below kStructure: objects of one source file are initialised in the order of their
// definitions, and the map copies that string while it is built.
const RegisterNameMap kMap(TBX_PAGE_RADIAL_SHADING, {Everywhere(kStructure)}, Members());

} // namespace

const QString MissingGroupText = QStringLiteral("Can not find ISP_RADIAL_SHADING_LUT_ATTR_S.");

const RegisterNameMap &Map()
{
    return kMap;
}

RegisterResolution Resolve(int group)
{
    const RegisterNameLookup lookup(kMap, 0);
    RegisterResolution resolution;
    TbxRegGroup *table = lookup.AddGroup(resolution, 0, MissingGroupText);
    // Members and gains are searched inside the table, so without it the result goes back as
    // AddGroup left it.
    if (!table)
        return resolution;
    for (int member = 0; member < RlscMemberCount; ++member)
        lookup.AddMember(resolution, table, member);
    // These names contain the group number and so cannot sit in the constant map: group 2 gives
    // "astRLscGainLut[2].au16RGain" for the first channel.
    for (const char *gain : kGains) {
        const QString name = QStringLiteral("%1[%2].%3").arg(kGainTable).arg(group).arg(QLatin1String(gain));
        lookup.AddItem(resolution, table, name, name);
    }
    return resolution;
}

} // namespace RlscRegisterNames
