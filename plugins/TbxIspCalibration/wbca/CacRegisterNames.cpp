/*
 * Keeps the table of board names for the CAC attributes and looks them up for a platform. Resolve
 * finds the group first and then its members, walking the rows by the Member values.
 */
#include "wbca/CacRegisterNames.h"

#include "names/TbxNameTables.h"

namespace CacRegisterNames {

const QString MissingGroupText = QStringLiteral("Can not find ISP_GLOBAL_CAC_ATTR_S.");

namespace {

RegisterNameMap::Names Same(const char *name)
{
    const QString text = QString::fromLatin1(name);
    return {text, text, text};
}

// Rows are found by position, so they must keep the order of Member: RedA is 2 and picks the third
// row, s16ParamRedA.
const RegisterNameMap kMap(TBX_PAGE_CAC, {Same("ISP_GLOBAL_CAC_ATTR_S")},
                           {Same("u16VerCoordinate"), Same("u16HorCoordinate"), Same("s16ParamRedA"),
                            Same("s16ParamRedB"), Same("s16ParamRedC"), Same("s16ParamBlueA"), Same("s16ParamBlueB"),
                            Same("s16ParamBlueC"), Same("u8VerNormShift"), Same("u8VerNormFactor"),
                            Same("u8HorNormShift"), Same("u8HorNormFactor")});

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
    // Members are looked up inside the group, so without it there is nothing to search.
    if (!group)
        return resolution;
    for (int member = 0; member < MemberCount; ++member)
        lookup.AddMember(resolution, group, member);
    return resolution;
}

} // namespace CacRegisterNames
