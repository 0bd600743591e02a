/*
 * Resolves symbolic structure and member indices to register groups and items in two steps: the
 * map turns an index and platform into a name, and the lookup passes that name to the loaded
 * table. The results collect in a RegisterResolution that the caller hands to successive AddGroup
 * and AddMember calls. A missing group records an error, while a missing item is only listed as
 * skipped, so a partly known table can still be used.
 */
#include "boardmap/RegisterNameMap.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"

#include <algorithm>
#include <utility>

RegisterNameMap::RegisterNameMap(const QString &page, std::vector<Names> structures, std::vector<Names> members)
    : m_page(page)
    , m_structures(std::move(structures))
    , m_members(std::move(members))
{
}

std::vector<RegisterNameMap::Names> RegisterNameMap::MemberTable(const QString *table, int memberCount)
{
    std::vector<Names> members(size_t(std::max(memberCount, 0)));
    for (int k = 0; k < memberCount; ++k) {
        // The table is stored platform by platform, so it is transposed here: with five members,
        // member 2 on platform 1 comes from entry 7.
        for (int p = 0; p < PlatformCount; ++p)
            members[size_t(k)][size_t(p)] = table[p * memberCount + k];
    }
    return members;
}

RegisterNameMap::Names RegisterNameMap::Row(const QString *names)
{
    Names row;
    std::copy(names, names + PlatformCount, row.begin());
    return row;
}

// The pointer refers into the map's own storage and is valid only while the map lives. Null means
// no such entry, which callers can tell from an entry whose name is empty.
const QString *RegisterNameMap::At(const std::vector<Names> &rows, int index, int platform)
{
    if (index < 0 || index >= int(rows.size()) || platform < 0 || platform >= PlatformCount)
        return nullptr;
    return &rows[size_t(index)][size_t(platform)];
}

const QString *RegisterNameMap::StructureName(int structure, int platform) const
{
    return At(m_structures, structure, platform);
}

const QString *RegisterNameMap::MemberName(int member, int platform) const
{
    return At(m_members, member, platform);
}

QString RegisterNameMap::StructureLabel(int structure) const
{
    const QString *name = At(m_structures, structure, 0);
    return name ? *name : QString();
}

QString RegisterNameMap::MemberLabel(int member) const
{
    const QString *name = At(m_members, member, 0);
    return name ? *name : QString();
}

int RegisterResolution::ResolvedCount() const
{
    return int(std::count_if(items.begin(), items.end(), [](const TbxRegItem *item) { return item != nullptr; }));
}

// Only a reference to the map is kept, so the map must outlive the lookup.
RegisterNameLookup::RegisterNameLookup(const RegisterNameMap &map, int platform)
    : m_map(map)
    , m_platform(platform)
{
}

TbxRegGroup *RegisterNameLookup::Group(int structure) const
{
    const QString *name = m_map.StructureName(structure, m_platform);
    return name ? TbxDebugManager::getInstance()->QueryGroup(m_map.Page(), *name) : nullptr;
}

TbxRegGroup *RegisterNameLookup::AddGroup(RegisterResolution &resolution, int structure,
                                          const QString &missingText) const
{
    TbxRegGroup *group = Group(structure);
    // A null group is appended too, so positions in groups follow the order of the calls. Only the
    // first missing group sets the error; later ones leave it.
    resolution.groups.push_back(group);
    if (!group && resolution.error.isEmpty())
        resolution.error = missingText;
    return group;
}

QString RegisterNameLookup::MemberName(int member) const
{
    const QString *name = m_map.MemberName(member, m_platform);
    return name ? *name : QString();
}

bool RegisterNameLookup::AddItem(RegisterResolution &resolution, TbxRegGroup *group, const QString &name,
                                 const QString &label) const
{
    const bool known = m_platform >= 0 && m_platform < RegisterNameMap::PlatformCount;
    TbxRegItem *item = group && known ? group->QueryItem(name) : nullptr;
    // Both lists grow on success and on failure, which keeps items[i] and itemNames[i] paired.
    resolution.items.push_back(item);
    resolution.itemNames << name;
    if (!item)
        resolution.skipped << label;
    return item != nullptr;
}

bool RegisterNameLookup::AddMember(RegisterResolution &resolution, TbxRegGroup *group, int member) const
{
    return AddItem(resolution, group, MemberName(member), m_map.MemberLabel(member));
}
