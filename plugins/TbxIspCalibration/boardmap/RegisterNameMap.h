#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class TbxRegGroup;
class TbxRegItem;

// The names of the register structures and members that a calibration manager writes,
// in the naming style of each device platform (the column is the platform number of the
// loaded table, TbxDebugManager::GetDevicePlatform): 0 chip SDK names ("ISP_CLUT_ATTR_S",
// "u32GainR", "stCbCrTrack.au16CrMax"), 1 lower-case names ("isp_clut_attr", "gain_r"),
// 2 empty names. A structure names a register group on the map's page; a member names an
// item of such a group. Messages name them by their column-0 name whatever the platform.
class RegisterNameMap
{
public:
    static constexpr int PlatformCount = 3;
    using Names = std::array<QString, PlatformCount>;

    RegisterNameMap(const QString &page, std::vector<Names> structures, std::vector<Names> members);

    // Members given as a table of PlatformCount rows of memberCount names, row = platform:
    // member k of platform p is entry p * memberCount + k.
    static std::vector<Names> MemberTable(const QString *table, int memberCount);
    // One name per platform from an array of PlatformCount names.
    static Names Row(const QString *names);

    const QString &Page() const { return m_page; }
    int StructureCount() const { return int(m_structures.size()); }
    int MemberCount() const { return int(m_members.size()); }

    // The name on a platform; null for a platform outside 0 .. 2 or an index outside the map.
    const QString *StructureName(int structure, int platform) const;
    const QString *MemberName(int member, int platform) const;
    // The column-0 name, for messages; empty for an index outside the map.
    QString StructureLabel(int structure) const;
    QString MemberLabel(int member) const;

private:
    static const QString *At(const std::vector<Names> &rows, int index, int platform);

    QString m_page;
    std::vector<Names> m_structures;
    std::vector<Names> m_members;
};

// What a resolver found in the loaded table for one platform: the groups of the map's
// structures and the items a manager writes, each entry null when the table lacks it.
struct RegisterResolution
{
    // Empty when everything the manager needs was found; else the message that stops it.
    QString error;
    std::vector<TbxRegGroup *> groups;
    std::vector<TbxRegItem *> items;
    // The name looked up for each entry of items (on the platform), and the column-0 name
    // of each one that was not found and is skipped.
    QStringList itemNames;
    QStringList skipped;

    bool Found() const { return error.isEmpty(); }
    int ResolvedCount() const;
};

// Looks a map's names up in the loaded register table for one platform: groups with
// TbxDebugManager::QueryGroup(page, name), items with TbxRegGroup::QueryItem(name). A
// platform outside the map's columns finds nothing.
class RegisterNameLookup
{
public:
    RegisterNameLookup(const RegisterNameMap &map, int platform);

    const RegisterNameMap &Map() const { return m_map; }
    int Platform() const { return m_platform; }

    TbxRegGroup *Group(int structure) const;
    // Appends the group of structure to resolution; when the table lacks it, missingText
    // becomes the resolution's error. The group or null.
    TbxRegGroup *AddGroup(RegisterResolution &resolution, int structure, const QString &missingText) const;
    // The member's name on this platform; empty (and no item) outside the map.
    QString MemberName(int member) const;
    // Appends the item called name (label: its column-0 name) to resolution, counting it
    // as skipped when group is null or lacks it. True when found.
    bool AddItem(RegisterResolution &resolution, TbxRegGroup *group, const QString &name, const QString &label) const;
    // The same for a member of the map.
    bool AddMember(RegisterResolution &resolution, TbxRegGroup *group, int member) const;

private:
    const RegisterNameMap &m_map;
    int m_platform;
};
